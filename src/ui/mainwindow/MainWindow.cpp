#include "ui/mainwindow/MainWindow.h"

#include "app/GApplication.h"
#include "model/Project.h"
#include "project/ProjectController.h"
#include "project/ProjectUpgrades.h"
#include "ui/mainwindow/ErrorReporter.h"
#include "widgets/GAction.h"
#include "widgets/GMessageBox.h"
#include "widgets/GUndoStack.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>

MainWindow::MainWindow()
    : m_errorReporter(std::make_unique<ErrorReporter>(this))
    , m_controller(std::make_unique<ProjectController>(m_errorReporter.get()))
    , m_projectLabel(new QLabel(this))
{
    m_projectLabel->setTextFormat(Qt::PlainText);
    m_projectLabel->setAlignment(Qt::AlignCenter);
    setCentralFrame(m_projectLabel, true);
    createMenus();
    updateProjectLabel();
    resize(900, 600);
}

MainWindow::~MainWindow()
{
    // The controller first: it still reports while its project goes.
    m_controller.reset();
}

void MainWindow::createMenus()
{
    QMenu* fileMenu = menuBar()->addMenu(tr("&File"));
    if (auto* application = qobject_cast<GApplication*>(QCoreApplication::instance()))
        fileMenu->addActions(application->fileMenuActions());
    createRecentFileMenu(fileMenu);
    fileMenu->addSeparator();
    fileMenu->addAction(saveAction());
    fileMenu->addAction(saveAsAction());
    fileMenu->addAction(closeAction());
    QMenu* helpMenu = menuBar()->addMenu(tr("&Help"));
    if (auto* application = qobject_cast<GApplication*>(QCoreApplication::instance()))
        helpMenu->addActions(application->helpMenuActions());
    mergeApplicationActions(fileMenu, helpMenu);
    if (auto* application = qobject_cast<GApplication*>(QCoreApplication::instance())) {
        if (application->windowMenu())
            menuBar()->insertMenu(helpMenu->menuAction(), application->windowMenu());
    }
}

bool MainWindow::openFile(const QString& path)
{
    // Older project files are upgraded only when the user agrees.
    setUpgradeConfirmationCallback([this](const QString& message) {
        return GMessageBox::question(message, QString()) == QMessageBox::Yes;
    });
    if (!m_controller->openProject(path))
        return false;
    setFilePath(path);
    updateProjectLabel();
    return true;
}

bool MainWindow::saveFile(const QString& path)
{
    if (!m_controller->saveAs(path))
        return false;
    setFilePath(path);
    updateProjectLabel();
    return true;
}

bool MainWindow::isModified() const
{
    const ProjectPtr project = m_controller->project();
    return project && !undoStackIsEffectivelyClean(project->undoStack());
}

void MainWindow::saveSettings(GSettings&)
{
}

void MainWindow::restoreSettings(GSettings&)
{
}

void MainWindow::updateProjectLabel()
{
    m_projectLabel->setText(filePath().isEmpty() ? tr("No project open")
                                                 : QFileInfo(filePath()).fileName());
}
