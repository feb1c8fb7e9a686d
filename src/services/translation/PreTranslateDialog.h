#pragma once

#include "services/translation/AccountInfo.h"
#include "services/translation/Translators.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

class ConceptNode;
class GLinkDispatcher;
class ItemSelectionModel;
class LanguageSelectionWidget;
class Project;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class TranslationService;

// The options of a pre-translation run: the service, the target languages
// (never the source language), and whether to touch only the selection, to
// overwrite filled texts and to reset approved flags; it shows the account's
// credits left beside an estimate of the characters the run would send.
// Translate stays disabled until the account says credits are left. The
// dialog owns its TranslationService; the project must outlive it. Texts
// from the service and the project file are escaped before they enter the
// status line, and its links only reach the desktop through
// GLinkDispatcher::contentLinkActivated. GUI thread only.
class PreTranslateDialog : public QDialog
{
    Q_OBJECT

public:
    // Runs the dialog over the selected IDs (all IDs when nothing is
    // selected) and, when accepted, the run behind a progress dialog with
    // Cancel, as one undo step "pre-translate"; errors come in one error
    // dialog afterwards. True when the user chose Translate, also when the
    // run was then cancelled.
    static bool run(QWidget* parent, const QSharedPointer<Project>& project,
                    const QSharedPointer<ItemSelectionModel>& selectionModel);

    // The error dialog's text for the messages a run collected: escaped,
    // repeats folded, with their total when something was folded.
    static QString foldErrors(const QStringList& errors);

    PreTranslateDialog(QWidget* parent, const QSharedPointer<Project>& project,
                       const QList<ConceptNode*>& selectedConcepts);
    ~PreTranslateDialog() override;

    void setAvailableTranslators(const Translators& translators);
    void setAccountInfo(const AccountInfo& info);
    void showError(const QString& message);
    void setTranslationService(const QString& serviceId);
    void updateCreditEstimate();
    void showConfigurationDialog();

    QString translationService() const { return m_serviceId; }
    int maxParallelRequests() const { return m_maxParallelRequests; }
    bool resetApproved() const;
    bool overwriteExisting() const;
    // The IDs the run covers with the current options.
    QList<ConceptNode*> conceptsToTranslate() const;
    QStringList languagesToTranslate() const;
    QHash<QString, QString> machineTranslationCodeMap() const { return m_machineTranslationCodes; }
    qint64 estimateCharacters() const;

private:
    void setupForm(const QStringList& languages);
    void machineTranslationCodes();
    QString machineTranslationCode(const QString& code) const;

    QSharedPointer<Project> m_project;
    QHash<QString, QString> m_machineTranslationCodes;
    QList<ConceptNode*> m_selectedConcepts;
    TranslationService* m_service = nullptr;
    GLinkDispatcher* m_linkDispatcher = nullptr;
    QString m_serviceId;
    bool m_waiting = true;
    int m_maxParallelRequests = 2;
    qint64 m_remainingCredits = -1;
    QHash<QString, QStringList> m_serviceLanguages;

    QLabel* m_googleLabel = nullptr;
    QLabel* m_descriptionLabel = nullptr;
    QFrame* m_translatorsBox = nullptr;
    QRadioButton* m_google = nullptr;
    QRadioButton* m_deepL = nullptr;
    QRadioButton* m_microsoft = nullptr;
    QRadioButton* m_openAI = nullptr;
    QPushButton* m_configureButton = nullptr;
    LanguageSelectionWidget* m_languages = nullptr;
    QCheckBox* m_resetApproved = nullptr;
    QCheckBox* m_translateSelectedOnly = nullptr;
    QCheckBox* m_overwriteExisting = nullptr;
    QLabel* m_statusLabel = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_translateButton = nullptr;
};
