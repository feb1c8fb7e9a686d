#pragma once

#include "services/translation/TranslationRequest.h"
#include "services/translation/TranslationResult.h"
#include "services/translation/TranslationService.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class ConceptNode;

// The UTF-16 code units of the source texts that AutoTranslator::start would
// send for the same IDs, languages and options (an empty sourceLanguage
// means each ID's project primary language). A plain walk over the model,
// for the pre-translation dialog's estimate on every click: it builds no
// service client. GUI thread.
qint64 preTranslationCharacters(const QList<ConceptNode*>& nodes, const QStringList& targetLanguages,
                                const QString& sourceLanguage, bool overwriteExisting);

// One pre-translation run: fills the empty (or, with overwriteExisting, all)
// translations of the given IDs and languages with machine translations, one
// request per translation and plural form, sent as one batch through a
// service of its own. Each received text is written as an undoable change
// "pre-translate"; the caller opens the undo macro around the whole run and
// keeps the event loop running until isFinished. The concepts and their
// translations must outlive the run. Errors are collected, not thrown. GUI
// thread only; lives for one run.
class AutoTranslator : public QObject
{
    Q_OBJECT

public:
    // languageCodeMap: project language code to the code the machine
    // translator knows, for the languages that need another one.
    AutoTranslator(const QString& sourceLanguage, const QString& origin, const QString& formality,
                   const QString& context, const QHash<QString, QString>& languageCodeMap);
    ~AutoTranslator() override;

    void setResetApproved(bool resetApproved) { m_resetApproved = resetApproved; }
    void setOverwriteExisting(bool overwriteExisting) { m_overwriteExisting = overwriteExisting; }
    // Values below 1 count as 1: a failed account reports 0, and a run that
    // may send nothing would never end.
    void setMaxParallelBatches(int maxParallelBatches);

    // translationFinished may come before this returns (nothing to send).
    void start(const QList<ConceptNode*>& nodes, const QStringList& targetLanguages);

    bool isFinished() const { return m_queuedRequests.isEmpty() && m_pendingBatches == 0; }
    bool isCanceled() const { return m_canceled; }
    bool hasErrors() const { return !m_errorMessages.isEmpty(); }
    // In arrival order, duplicates kept.
    QStringList errors() const { return m_errorMessages; }

public slots:
    void cancel();

signals:
    void progress(int value);
    void translationFinished();

private slots:
    void translationAvailable(const TranslationResult& result);
    void translationBatchAvailable(const QList<TranslationResult>& results);
    void translationError(const QString& errorMessage, void* userData);

private:
    QString mappedCode(const QString& code) const;
    void sendBatches();
    void writeResults(const QList<TranslationResult>& results);

    QString m_sourceLanguage;
    TranslationService m_service;
    QString m_origin;
    QString m_formality;
    QString m_context;
    QHash<QString, QString> m_languageCodeMap;
    QList<TranslationRequest> m_queuedRequests;
    int m_pendingBatches = 0;
    int m_completed = 0;
    QStringList m_errorMessages;
    bool m_resetApproved = false;
    bool m_canceled = false;
    bool m_overwriteExisting = false;
    int m_maxParallelBatches = 2;
    int m_totalRequests = 0;
};
