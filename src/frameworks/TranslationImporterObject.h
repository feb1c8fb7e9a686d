#pragma once

#include "model/VerbaError.h"
#include "model/VerbaWarning.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class ITranslationsConsumer;

// What a loader script sees as `verbatrix` while it imports one translation
// file; the built-in loaders call the same slots directly. Every ID, text and
// note goes on to the consumer; problems in the file are collected as
// VerbaError code 10 naming filePath. Nothing here throws for script input.
//
// Created without a parent by the consumer's load step, which deletes it; it
// lives for the files of one language. Scripts never own it (the loader hands
// it over with C++ ownership). GUI thread only.
class TranslationImporterObject : public QObject
{
    Q_OBJECT

public:
    // consumer is not owned and must outlive the object.
    explicit TranslationImporterObject(ITranslationsConsumer* consumer);
    ~TranslationImporterObject() override;

    // Program side: set before each file and once per language.
    void setFilePath(const QString& path);
    QString filePath() const { return m_filePath; }
    void setLanguage(const QString& language, bool isPrimaryLanguage);
    QString language() const { return m_language; }
    // Whether the files read are other languages' files, read for the
    // source texts they repeat (IFileLoader::languageFilesHoldSourceTexts),
    // not the source language's own file.
    void setReadsLanguageFilesForSource(bool standIn) { m_readsLanguageFilesForSource = standIn; }
    bool readsLanguageFilesForSource() const { return m_readsLanguageFilesForSource; }
    void setPendingUpgrade(const QString& step);
    QString pendingUpgrade() const { return m_pendingUpgrade; }
    QList<VerbaError> errors() const { return m_errors; }

    // Notices that do not fail the file (bytes the encoding could not decode).
    void addWarning(const VerbaWarning& warning);
    // The notices so far; the list is empty afterwards.
    QList<VerbaWarning> takeWarnings();

    // "JSON parse error: <reason>" at the 1-based line of the parse error,
    // counted from lineOffset. True when jsonData is no valid JSON.
    Q_INVOKABLE bool checkAndReportJsonError(const QString& jsonData, int lineOffset = 0);

public slots:
    void setFileFormat(const QString& format);
    void addTranslation(const QStringList& path, const QString& translation, const QString& pluralForm = QString());
    // About how many addTranslation calls (plural forms included) follow.
    void expectTranslations(qsizetype count);
    // The 1-based line of the text delivered last.
    void setEntryLine(int line);
    // Folds plural ID and context into the last segment (joinIdSegment) and
    // returns the path the text was stored under. An empty path is recorded as
    // an error and comes back unchanged.
    QStringList addTranslationWithContextAndPluralization(const QStringList& path, const QString& context,
                                                          const QString& pluralId, const QString& translation,
                                                          const QString& pluralForm = QString());
    void setSourceText(const QStringList& path, const QString& language, const QString& text,
                       const QString& pluralForm);
    void setSourceChanged(const QStringList& path);
    void setDescription(const QStringList& path, const QString& description);
    void setComment(const QStringList& path, const QString& comment);
    // One parameter per name of orderedParamNames whose value in params is an
    // object; other names are skipped.
    void setParameters(const QStringList& path, const QJsonObject& params, const QStringList& orderedParamNames);
    void addError(const QString& error, int lineNumber = -1);
    // A notice about the file that does not stop its load: "file:line: text"
    // (line 1-based, -1 for none), shown as a warning.
    void addFileWarning(const QString& warning, int lineNumber = -1);
    bool isSourceLanguage() const;
    void proposeAsSourceLanguage();

private:
    QString m_filePath;
    QString m_language;
    QString m_pendingUpgrade;
    ITranslationsConsumer* m_consumer = nullptr;
    QList<VerbaError> m_errors;
    bool m_isPrimaryLanguage = false;
    bool m_readsLanguageFilesForSource = false;
    QList<VerbaWarning> m_warnings;
};

// The importer a loader was handed, as its class. Throws Error "Cannot load
// <path>: no translation importer was given" for null or another class, so a
// wrong caller fails loudly instead of loading nothing.
TranslationImporterObject* requireTranslationImporter(QObject* importer, const QString& path);
