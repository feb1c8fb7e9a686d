#include "ui/setup/wizard/ProjectWizard.h"

#include "model/Project.h"
#include "project/ProjectController.h"
#include "ui/mainwindow/ProjectUiActions.h"
#include "ui/setup/wizard/FrameworkRefinementPage.h"
#include "ui/setup/wizard/NewProjectPage.h"
#include "ui/setup/wizard/ProjectInfoPage.h"
#include "ui/setup/wizard/ReactRefinementPage.h"

ProjectWizard::ProjectWizard(QWidget* parent, ProjectController* controller, ProjectUiActions* uiActions)
    : QStackedWidget(parent)
    , m_controller(controller)
    , m_uiActions(uiActions)
{
    setObjectName(QStringLiteral("projectWizard"));
    addPage(new NewProjectPage(this));
    addPage(new FrameworkRefinementPage(this));
    addPage(new ProjectInfoPage(this));
    addPage(new ReactRefinementPage(this));
}

ProjectWizard::~ProjectWizard() = default;

ProjectWizardPage* ProjectWizard::currentPage() const
{
    return qobject_cast<ProjectWizardPage*>(currentWidget());
}

void ProjectWizard::start()
{
    m_active = true;
    m_dropTookNothing = false;
    nextPage(QStringLiteral("NewProject"));
}

void ProjectWizard::close()
{
    wizardDone(false);
}

void ProjectWizard::addPage(ProjectWizardPage* page)
{
    m_pages.insert(page->pageName(), page);
    addWidget(page);
    // Direct connections: the window installs the project before the files
    // are added to it, and both happen before the wizard reports its end.
    connect(page, &ProjectWizardPage::newProject, this, &ProjectWizard::newProject, Qt::DirectConnection);
    connect(page, &ProjectWizardPage::nextPage, this, &ProjectWizard::nextPage, Qt::DirectConnection);
    connect(page, &ProjectWizardPage::previousPage, this, &ProjectWizard::previousPage, Qt::DirectConnection);
    connect(page, &ProjectWizardPage::done, this, &ProjectWizard::wizardDone, Qt::DirectConnection);
    if (m_uiActions) {
        connect(
            page, &ProjectWizardPage::filesDropped, this,
            [this](const QStringList& files) {
                m_uiActions->addDroppedFiles(files);
                // "Add languages" cancelled, or nothing in the drop it could
                // take: the run goes on at the start page (see wizardDone).
                const QSharedPointer<Project> project = m_controller->project();
                m_dropTookNothing = project && !project->hasLanguages();
            },
            Qt::DirectConnection);
    }
}

void ProjectWizard::nextPage(const QString& name, const QVariant& parameter)
{
    ProjectWizardPage* page = m_pages.value(name);
    if (!page)
        return;
    setCurrentWidget(page);
    m_history.append(name);
    page->activate(m_controller, parameter);
}

void ProjectWizard::previousPage()
{
    if (m_history.size() < 2)
        return;
    m_history.removeLast();
    // nextPage appends the name again and activates the page anew.
    const QString name = m_history.takeLast();
    nextPage(name);
}

void ProjectWizard::wizardDone(bool emptyProject)
{
    if (!m_active)
        return;
    if (m_dropTookNothing) {
        // Back where the drop was made, over the empty project a run starts
        // from, not in a project without languages nobody asked for.
        m_dropTookNothing = false;
        emit newProject(m_controller->newProject(QString()));
        m_history.clear();
        nextPage(QStringLiteral("NewProject"));
        return;
    }
    m_active = false;
    nextPage(QStringLiteral("ProjectInfo"));
    emit done(emptyProject);
}
