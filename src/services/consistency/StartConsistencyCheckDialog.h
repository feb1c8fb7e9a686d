#pragma once

#include "model/Project.h"

#include <QDialog>
#include <QList>

class ConceptNode;
class LanguageSelectionWidget;
class QCheckBox;
class QLabel;
class QPushButton;
class QTextEdit;

// The options of one consistency check: the language to check against the
// project's source language, the selected IDs or the whole project, and
// optional instructions (Ctrl+I shows their field). The dialog never starts a
// check; after Accepted the caller reads the three answers. The selected
// concepts are the current selection with folders expanded; they must
// outlive the dialog.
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

private:
    ProjectPtr m_project;
    QList<ConceptNode*> m_selectedConcepts;
    QLabel* m_sourceLanguage;
    LanguageSelectionWidget* m_languages;
    QLabel* m_instructionsLabel;
    QTextEdit* m_instructions;
    QCheckBox* m_checkSelectedOnly;
    QPushButton* m_cancelButton;
    QPushButton* m_checkButton;
};
