#pragma once

#include <QHash>
#include <QSharedPointer>
#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <QVariant>

class Project;
class ProjectController;
class ProjectUiActions;
class ProjectWizardPage;

// The stack of pages a window shows until the user has chosen what to work
// on: the start page, the framework choice, the React question and the
// summary. The wizard owns its pages; the controller and the UI actions are
// not owned and must outlive it (the actions may be null, then dropped files
// go nowhere). A run ends exactly once, with newProject (when a page made one)
// before done, and leaves the summary current; but when the files a page
// handed over added no language (the user cancelled "Add languages"), the
// run goes on at the start page over a new empty project. GUI thread only.
class ProjectWizard : public QStackedWidget
{
    Q_OBJECT

public:
    ProjectWizard(QWidget* parent, ProjectController* controller, ProjectUiActions* uiActions);
    ~ProjectWizard() override;

    // Starts a run on the start page; also after an ended run.
    void start();
    bool isActive() const { return m_active; }
    // Ends a run without a project: done(false); nothing when not running.
    void close();

    // Null for a name no page has.
    ProjectWizardPage* page(const QString& name) const { return m_pages.value(name); }
    ProjectWizardPage* currentPage() const;
    const QStringList& history() const { return m_history; }

signals:
    void newProject(const QSharedPointer<Project>& prj);
    void done(bool emptyProject);

private slots:
    void nextPage(const QString& name, const QVariant& parameter = QVariant());
    void previousPage();
    void wizardDone(bool emptyProject);

private:
    void addPage(ProjectWizardPage* page);

    QHash<QString, ProjectWizardPage*> m_pages;
    QStringList m_history;
    bool m_active = false;
    // The files a page handed over added no language: the run does not end.
    bool m_dropTookNothing = false;
    ProjectController* const m_controller;
    ProjectUiActions* const m_uiActions;
};
