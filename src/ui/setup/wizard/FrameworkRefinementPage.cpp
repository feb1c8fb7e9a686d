/*
 * Shows a row of framework buttons for an ambiguous drop and turns the chosen one into a project.
 * The constructor builds the fixed parts of the page, and activate stores the dropped paths and
 * has setFrameworks fill the row. A selection then runs createNewProject, which announces the
 * project first and hands over the stored paths after it.
 */
#include "ui/setup/wizard/FrameworkRefinementPage.h"

#include "model/Project.h"
#include "project/ProjectController.h"
#include "ui/setup/wizard/FrameworkButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FrameworkRefinementPage::FrameworkRefinementPage(QWidget* parent)
    : ProjectWizardPage(parent, QStringLiteral("FrameworkRefinement"))
{
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(100);
    auto* title = new QLabel(tr("Please select a framework type"), this);
    title->setAlignment(Qt::AlignCenter);
    title->setProperty("type", QStringLiteral("title"));
    layout->addWidget(title);
    auto* hint = new QLabel(tr("Verbatrix is not sure which files you want to translate"), this);
    hint->setAlignment(Qt::AlignCenter);
    layout->addWidget(hint);
    layout->addSpacing(30);
    m_buttonRow = new QHBoxLayout();
    m_buttonRow->setSpacing(20);
    m_buttonRow->addStretch(100);
    m_buttonRow->addStretch(100);
    layout->addLayout(m_buttonRow);
    layout->addStretch(100);
    auto* back = new QPushButton(tr("<< back"), this);
    back->setObjectName(QStringLiteral("backButton"));
    back->setProperty("type", QStringLiteral("noBorder"));
    layout->addWidget(back, 0, Qt::AlignCenter);
    layout->addSpacing(30);
    connect(back, &QPushButton::clicked, this, &ProjectWizardPage::previousPage);
    applyWizardStyleToChildren();
}

FrameworkRefinementPage::~FrameworkRefinementPage() = default;

void FrameworkRefinementPage::activate(ProjectController* controller, const QVariant& parameter)
{
    ProjectWizardPage::activate(controller, parameter);
    // A missing key, or a parameter that is no hash, gives empty lists and so a page without
    // framework buttons.
    const QVariantHash hash = parameter.toHash();
    m_files = hash.value(QStringLiteral("files")).toStringList();
    setFrameworks(hash.value(QStringLiteral("frameworks")).toStringList());
    // The constructor's call ran before these buttons existed, so they need styling after each
    // rebuild.
    applyWizardStyleToChildren();
}

void FrameworkRefinementPage::setFrameworks(const QStringList& frameworks)
{
    // Deletes the old buttons at once, so this must not run from within a signal of one of them.
    // Their layout items go with them, and the loop below removes what is left, such as the
    // stretches.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    // Counts down because takeAt moves the later items forward; the caller owns the taken item and
    // must delete it.
    for (int i = m_buttonRow->count() - 1; i >= 0; --i)
        delete m_buttonRow->takeAt(i);
    m_buttonRow->addStretch(100);
    for (const QString& id : frameworks) {
        auto* button = new FrameworkButton(this, id);
        m_buttonRow->addWidget(button, 0, Qt::AlignTop);
        connect(button, &FrameworkButton::frameworkSelected, this, &FrameworkRefinementPage::createNewProject);
        m_buttons.append(button);
    }
    m_buttonRow->addStretch(100);
}

void FrameworkRefinementPage::createNewProject(const QString& framework)
{
    if (!m_controller)
        return;
    const ProjectPtr project = m_controller->newProject(framework);
    // Without a project nothing is emitted, and the user can choose again or go back.
    if (!project)
        return;
    emit newProject(project);
    emit filesDropped(m_files);
    emit done(false);
}
