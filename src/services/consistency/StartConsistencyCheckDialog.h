#pragma once

#include "model/Project.h"

#include <QDialog>
#include <QList>

class ConceptNode;
class ConsistencyCheckService;
class GLinkDispatcher;
class LanguageSelectionWidget;
class QCheckBox;
class QLabel;
class QPushButton;
class QTextEdit;
class TranslationService;
struct AccountInfo;

// The options of one consistency check: the language to check against the
// project's source language, the selected IDs or the whole project, and
// optional instructions (Ctrl+I shows their field). While open it shows the
// account's credits left and the service's estimate of what the check costs;
// it never starts a check: after Accepted the caller reads the three answers.
// The dialog owns a TranslationService (the account, asked once) and a
// ConsistencyCheckService (the estimates, one per change of the language or
// the scope, only the answer to the latest one shown); replies after it
// closed only update the hidden dialog, and destroying it drops the pending
// ones. "Run checks" is enabled only while a language is chosen and the
// account's reply left credits. Texts from the server are escaped or shown
// as plain text, and the status line's links only reach the desktop through
// GLinkDispatcher::contentLinkActivated. The selected concepts are the
// current selection with folders expanded; they and the project must outlive
// the dialog. GUI thread only.
class StartConsistencyCheckDialog : public QDialog
{
    Q_OBJECT

public:
    StartConsistencyCheckDialog(QWidget* parent, const ProjectPtr& project, const QList<ConceptNode*>& selectedConcepts);
    ~StartConsistencyCheckDialog() override;

    // The selection when "Check selected items only" is ticked, else every ID
    // of the project in tree order.
    QList<ConceptNode*> conceptsToCheck() const;
    // Empty when none is chosen.
    QString languageToCheck() const;
    // Plain text, empty unless the user typed some.
    QString instructions() const;

private slots:
    void scopeChanged();
    void accountInfoReceived(const AccountInfo& info);
    void showServiceError(const QString& message);
    void costEstimated(int credits, const QString& warning, int estimate);

private:
    void setupUi();
    void requestCostEstimate();
    void showCostEstimate();

    ProjectPtr m_project;
    QList<ConceptNode*> m_selectedConcepts;
    TranslationService* m_translationService = nullptr;
    ConsistencyCheckService* m_checkService = nullptr;
    // -1 until the account's reply, then 0 .. INT_MAX.
    int m_remainingCredits = -1;
    // -1 until the first estimate arrives.
    int m_estimatedCredits = -1;
    // The number of the estimate asked for last: only its answer is shown,
    // so a slow answer for an earlier scope never overwrites it.
    int m_latestEstimate = 0;
    bool m_creditsLeft = false;
    GLinkDispatcher* m_linkDispatcher = nullptr;

    QLabel* m_descriptionLabel = nullptr;
    QLabel* m_sourceLanguage = nullptr;
    LanguageSelectionWidget* m_languages = nullptr;
    QLabel* m_instructionsLabel = nullptr;
    QTextEdit* m_instructions = nullptr;
    QCheckBox* m_checkSelectedOnly = nullptr;
    QLabel* m_statusLabel = nullptr;
    QLabel* m_warningLabel = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_checkButton = nullptr;
};
