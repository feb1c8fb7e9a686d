/*
 * Gives the wizard's pages their shared name, style sheet and drop handling. Drag and drop events
 * go to the helper, whose filesDropped signal then calls the virtual dropFiles, so a derived page
 * reacts to drops by overriding that alone.
 */
#include "ui/setup/wizard/ProjectWizardPage.h"

#include "widgets/ApplicationStyleSheets.h"
#include "widgets/Theme.h"

#include <QDragEnterEvent>
#include <QDropEvent>

ProjectWizardPage::ProjectWizardPage(QWidget* parent, const QString& pageName)
    : QFrame(parent)
    , m_pageName(pageName)
    , m_dropHelper(this, DragDropHelper::ExistingPaths)
{
    // The sheet selects the page by this name; the derived pages' forms keep it.
    setObjectName(QStringLiteral("wizardpage"));
    setThemedStyleSheet(this, wizardPageStyleSheet);
    connect(&m_dropHelper, &DragDropHelper::filesDropped, this, &ProjectWizardPage::dropFiles);
}

ProjectWizardPage::~ProjectWizardPage() = default;

// An override that skips this version leaves m_controller at its previous value.
void ProjectWizardPage::activate(ProjectController* controller, const QVariant& parameter)
{
    Q_UNUSED(parameter)
    m_controller = controller;
}

void ProjectWizardPage::applyWizardStyleToChildren()
{
    for (QWidget* child : findChildren<QWidget*>())
        setThemedStyleSheet(child, wizardPageStyleSheet);
}

// Drops end here without effect unless a derived page overrides this.
void ProjectWizardPage::dropFiles(const QStringList& fileNames)
{
    Q_UNUSED(fileNames)
}

void ProjectWizardPage::dragEnterEvent(QDragEnterEvent* event)
{
    m_dropHelper.handleDragEnter(event);
}

void ProjectWizardPage::dropEvent(QDropEvent* event)
{
    m_dropHelper.handleDrop(event);
}
