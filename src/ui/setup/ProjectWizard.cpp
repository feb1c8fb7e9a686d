/*
 * Lays out a page with one button, whose click runs createEmptyProject. Both ways out, that and
 * close, clear the active flag before emitting done but leave the widget visible, so hiding it
 * falls to the receiver.
 */
#include "ui/setup/ProjectWizard.h"

#include "model/Project.h"
#include "project/ProjectController.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ProjectWizard::ProjectWizard(QWidget* parent, ProjectController* controller, ProjectUiActions* actions)
    : QWidget(parent)
    , m_controller(controller)
    , m_actions(actions)
    , m_emptyProjectButton(new QPushButton(tr("Create an empty project"), this))
{
    setObjectName("projectWizard");
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    auto* title = new QLabel(tr("<h2>New project</h2>"), this);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto* hint = new QLabel(tr("Open a project with File > Open project..., or start an empty one and add "
                               "its languages."),
                            this);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    layout->addWidget(m_emptyProjectButton, 0, Qt::AlignCenter);
    // Spare height is shared 1:2 with the stretch above the title: of 300 spare pixels, 100 go
    // above and 200 below.
    layout->addStretch(2);
    connect(m_emptyProjectButton, &QPushButton::clicked, this, &ProjectWizard::createEmptyProject);
}

ProjectWizard::~ProjectWizard() = default;

void ProjectWizard::start()
{
    m_active = true;
    show();
}

void ProjectWizard::close()
{
    m_active = false;
    emit done(false);
}

void ProjectWizard::createEmptyProject()
{
    // On null no signal goes out and the wizard stays active, so the button can be clicked again.
    const ProjectPtr project = m_controller->newProject(QString());
    if (!project)
        return;
    // Directly connected slots still see isActive true here, and false in done.
    emit newProject(project);
    m_active = false;
    emit done(true);
}
