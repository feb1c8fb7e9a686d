#pragma once

#include <QSharedPointer>
#include <QWidget>

class Project;
class ProjectController;
class ProjectUiActions;
class QPushButton;

// The new-project page a window shows until a project is set up: it creates
// the project through the controller and hands it on with newProject, then
// ends with done. Neither the controller nor the actions are owned.
// GUI thread only.
class ProjectWizard : public QWidget
{
    Q_OBJECT

public:
    ProjectWizard(QWidget* parent, ProjectController* controller, ProjectUiActions* actions);
    ~ProjectWizard() override;

    // Marks the wizard active and shows its first page.
    void start();
    bool isActive() const { return m_active; }
    // Leaves the wizard without creating a project: done(false).
    void close();

    QPushButton* emptyProjectButton() const { return m_emptyProjectButton; }

signals:
    void done(bool emptyProject);
    void newProject(const QSharedPointer<Project>& prj);

private:
    void createEmptyProject();

    ProjectController* const m_controller;
    ProjectUiActions* const m_actions;
    bool m_active = false;
    QPushButton* m_emptyProjectButton;
};
