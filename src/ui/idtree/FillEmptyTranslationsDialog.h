#pragma once

#include <QDialog>
#include <QSharedPointer>

class LanguageSelectionWidget;
class Project;
class ProjectController;
class QCheckBox;
class QPushButton;

// Copies the texts of one language into the empty translations of others,
// for the selected IDs or all of them, as one undo step. GUI thread only.
class FillEmptyTranslationsDialog : public QDialog
{
    Q_OBJECT

public:
    // Builds the dialog for the controller's project, runs it and, when it
    // is accepted, lets the controller fill.
    static void run(QWidget* parent, ProjectController* controller);

    FillEmptyTranslationsDialog(QWidget* parent, const QSharedPointer<Project>& project);
    ~FillEmptyTranslationsDialog() override;

    LanguageSelectionWidget* copySource() const { return m_copySource; }
    LanguageSelectionWidget* copyDestination() const { return m_copyDestination; }
    QCheckBox* fillSelectedOnly() const { return m_fillSelectedOnly; }
    QPushButton* fillButton() const { return m_fillButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

private:
    LanguageSelectionWidget* m_copySource;
    LanguageSelectionWidget* m_copyDestination;
    QCheckBox* m_fillSelectedOnly;
    QPushButton* m_cancelButton;
    QPushButton* m_fillButton;
};
