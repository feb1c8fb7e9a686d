#pragma once

#include <QDialog>
#include <QSharedPointer>

class ItemSelectionModel;
class Project;
class QLabel;
class QPushButton;

// Batch machine translation of the project or the selected IDs. Until an
// online translation service is configured for this program, the dialog
// only explains that the service is not available and changes nothing.
// GUI thread only.
class PreTranslateDialog : public QDialog
{
    Q_OBJECT

public:
    // Builds the dialog for the project, runs it modally and destroys it.
    static void run(QWidget* parent, const QSharedPointer<Project>& project,
                    const QSharedPointer<ItemSelectionModel>& selectionModel);

    PreTranslateDialog(QWidget* parent, const QSharedPointer<Project>& project);
    ~PreTranslateDialog() override;

    QLabel* message() const { return m_message; }
    QPushButton* closeButton() const { return m_closeButton; }

private:
    QSharedPointer<Project> m_project;
    QLabel* m_message;
    QPushButton* m_closeButton;
};
