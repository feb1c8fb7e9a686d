#pragma once

#include <QDialog>
#include <QSharedPointer>

class GSimpleFilePathEdit;
class Project;
class QLabel;
class QObject;
class QPushButton;
class QString;

// The settings of the open project. exec runs the dialog inside one undo
// step "change settings": OK stores what changed (no step when nothing did),
// Cancel takes everything back. Shows the source root for now. GUI thread
// only.
class ProjectConfigurationDialog : public QDialog
{
    Q_OBJECT

public:
    ProjectConfigurationDialog(QWidget* parent, const QSharedPointer<Project>& project);
    ~ProjectConfigurationDialog() override;

    // 1 when the settings were stored, else 0.
    int exec() override;

    GSimpleFilePathEdit* sourceRoot() const { return m_sourceRoot; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

private:
    void loadSettings();
    void storeSettings();

    const QSharedPointer<Project> m_project;
    QLabel* m_sourceRootLabel;
    GSimpleFilePathEdit* m_sourceRoot;
    QPushButton* m_cancelButton;
    QPushButton* m_okButton;
};
