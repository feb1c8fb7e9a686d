/*
 * Carries a document window from construction to close. Save and Save As write through the
 * subclass's saveFile and decide from its answers whether to stop, offer another name or give up;
 * maybeSave builds the close question on them. The file path links the parts: it sets the title,
 * picks the settings group for the window state and feeds the recent files. Closing runs in a
 * fixed order: question, window state, aboutToClose, acceptance.
 */
#include "app/GMainWindow.h"

#include "app/GApplication.h"
#include "app/WindowTypeRegistry.h"
#include "core/GSettings.h"
#include "widgets/FileTypeFilter.h"
#include "widgets/GAction.h"
#include "widgets/GFileDialog.h"
#include "widgets/GRecentFileProvider.h"
#include "widgets/IconTools.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

GApplication* frameworkApplication()
{
    return qobject_cast<GApplication*>(QCoreApplication::instance());
}

} // namespace

GMainWindow::GMainWindow(QWidget* parent)
    : QMainWindow(parent, Qt::WindowFlags())
{
    setAttribute(Qt::WA_DeleteOnClose);
    setContextMenuPolicy(Qt::NoContextMenu);

    m_saveAction = new GAction(svgIcon(QStringLiteral(":fnw_icons/toolbar/save.svg")), tr("&Save project"), this);
    m_saveAction->setShortcuts(QKeySequence::Save);
    m_saveAction->setStatusTip(tr("Save the project to disk"));
    connect(m_saveAction, &QAction::triggered, this, [this] { save(); });

    m_saveAsAction = new GAction(svgIcon(QStringLiteral(":fnw_icons/toolbar/save.svg")), tr("Save &As..."), this);
    m_saveAsAction->setShortcuts(QKeySequence::SaveAs);
    m_saveAsAction->setStatusTip(tr("Save the project under a new name"));
    connect(m_saveAsAction, &QAction::triggered, this, [this] { saveAs(); });

    m_closeAction = new GAction(tr("Close"), this);
    m_closeAction->setShortcuts(QKeySequence::Close);
    m_closeAction->setStatusTip(tr("Close project"));
    connect(m_closeAction, &QAction::triggered, this, [this] { closeWindow(); });

    // The object is still only a GMainWindow here, before the subclass's constructor has run, so
    // addWindow must not call methods that are pure virtual, such as isModified.
    if (GApplication* application = frameworkApplication())
        application->addWindow(this);
}

GMainWindow::~GMainWindow()
{
    if (GApplication* application = frameworkApplication())
        application->removeWindow(this);
    delete m_saveAction;
    delete m_saveAsAction;
    delete m_closeAction;
}

void GMainWindow::setFilePath(const QString& path)
{
    // The delayed title reads m_filePath when the timer fires, so it shows the path that holds
    // then, not necessarily the one passed here.
    m_filePath = path;
    // The title follows from the event loop: a subclass may still be
    // setting up its own title in the same call.
    QTimer::singleShot(0, this, [this] { setWindowFilePath(m_filePath); });
    if (WindowTypeRegistry::instance()->typeForFile(path))
        GRecentFileProvider::instance()->addFile(path);
}

QString GMainWindow::exporterName() const
{
    return QString();
}

QString GMainWindow::windowKey(const QString& name) const
{
    if (!name.isEmpty())
        return name;
    static const QRegularExpression notAlphanumeric(QStringLiteral("[^a-zA-Z0-9]"));
    return QString(m_filePath).remove(notAlphanumeric);
}

void GMainWindow::saveWindowState(const QString& name)
{
    // A hidden window must not replace the stored place. closeEvent calls this before it accepts
    // the event, while the window is still visible.
    if (!isVisible())
        return;
    GSettings settings;
    settings.beginGroup(QStringLiteral("windowSettings"));
    settings.beginGroup(windowKey(name));
    settings.setValue(QStringLiteral("geometry"), saveGeometry());
    settings.setValue(QStringLiteral("windowState"), saveState(0));
    // Named splitters share one group with "geometry", "windowState" and the subclass's entries,
    // so their object names must differ from all of these. Unnamed ones have no key.
    for (const QSplitter* splitter : findChildren<QSplitter*>()) {
        if (!splitter->objectName().isEmpty())
            settings.setValue(splitter->objectName(), splitter->saveState());
    }
    // The subclass writes into the group opened above and must close any group it opens itself, or
    // the two endGroup calls would end the wrong ones.
    saveSettings(settings);
    settings.endGroup();
    settings.endGroup();
}

void GMainWindow::restoreWindowState(const QString& name)
{
    GSettings settings;
    settings.beginGroup(QStringLiteral("windowSettings"));
    settings.beginGroup(windowKey(name));
    if (settings.contains(QStringLiteral("geometry")))
        restoreGeometry(settings.value(QStringLiteral("geometry")).toByteArray());
    if (settings.contains(QStringLiteral("windowState")))
        restoreState(settings.value(QStringLiteral("windowState")).toByteArray(), 0);
    // Runs before the splitters are looked up, so splitters the subclass creates while restoring
    // are found too and get their stored sizes.
    restoreSettings(settings);
    for (QSplitter* splitter : findChildren<QSplitter*>()) {
        if (!splitter->objectName().isEmpty() && settings.contains(splitter->objectName()))
            splitter->restoreState(settings.value(splitter->objectName()).toByteArray());
    }
    settings.endGroup();
    settings.endGroup();
    // A hidden window takes its restored geometry when it shows.
    if (isVisible())
        cascadeOverOtherWindows();
    else
        m_cascadePending = true;
}

void GMainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_cascadePending) {
        m_cascadePending = false;
        cascadeOverOtherWindows();
    }
}

void GMainWindow::cascadeOverOtherWindows()
{
    auto* app = qobject_cast<GApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    // Windows restored from one stored place would open exactly over each
    // other: the new one steps down and right from the active one instead.
    const auto covers = [this](const GMainWindow* other) {
        // The distance is the sum of both axes: windows at (100, 100) and (104, 103) are 7 apart
        // and count as covering, while (105, 105) is 10 apart and does not.
        return other != this && other->isVisible() && (other->pos() - pos()).manhattanLength() < 10;
    };
    const QList<GMainWindow*>& windows = app->windows();
    if (std::none_of(windows.cbegin(), windows.cend(), covers))
        return;
    // The active document window is the anchor even if it does not cover this one. Failing that, a
    // covering window is taken; find_if does find one, because the none_of test above has passed.
    const GMainWindow* anchor = qobject_cast<GMainWindow*>(QApplication::activeWindow());
    if (!anchor || anchor == this || !anchor->isVisible())
        anchor = *std::find_if(windows.cbegin(), windows.cend(), covers);
    QPoint place = anchor->pos() + QPoint(s_cascadeStep, s_cascadeStep);
    if (const QScreen* screen = anchor->screen()) {
        const QRect room = screen->availableGeometry();
        // At least 100 pixels must remain to the right and below. On an area 1920 wide from 0,
        // right() is 1919: an anchor at x 1800 gives 1830, and 1930 exceeds it, so the window goes
        // to the top left.
        if (place.x() + 100 > room.right() || place.y() + 100 > room.bottom())
            place = room.topLeft();
    }
    move(place);
}

void GMainWindow::createRecentFileMenu(QMenu* fileMenu)
{
    QMenu* recent = fileMenu->addMenu(tr("Open recent"));
    GRecentFileProvider::instance()->addActionsToMenu(recent);
}

void GMainWindow::mergeApplicationActions(QMenu* fileMenu, QMenu* helpMenu)
{
    fileMenu->addSeparator();
    GApplication* application = frameworkApplication();
    if (!application)
        return;
    // Becomes the separator ahead of the first Quit action, so actions that come later in the list
    // still land above it: Preferences, Quit, New gives Preferences, New, separator, Quit.
    QAction* insertionPoint = nullptr;
    for (QAction* action : application->applicationActions()) {
        switch (action->menuRole()) {
        case QAction::AboutRole: {
            const QList<QAction*> entries = helpMenu->actions();
            if (entries.isEmpty())
                helpMenu->addAction(action);
            else
                helpMenu->insertAction(entries.first(), action);
            break;
        }
        case QAction::QuitRole: {
            QAction* separator = fileMenu->addSeparator();
            if (!insertionPoint)
                insertionPoint = separator;
            fileMenu->addAction(action);
            break;
        }
        default:
            if (insertionPoint)
                fileMenu->insertAction(insertionPoint, action);
            else
                fileMenu->addAction(action);
            break;
        }
    }
}

void GMainWindow::setCentralFrame(QWidget* widget, bool framed)
{
    if (!framed) {
        setCentralWidget(widget);
        return;
    }
    auto* frame = new QFrame;
    frame->setProperty("border-top", true);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(widget);
    setCentralWidget(frame);
}

void GMainWindow::showRaiseActivateWindow()
{
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

bool GMainWindow::isInUse() const
{
    return !m_filePath.isEmpty() || isModified();
}

bool GMainWindow::handlesFile(const QString& path) const
{
    const WindowType* type = WindowTypeRegistry::instance()->typeForFile(path);
    // Compares exact class names through the meta object, so a subclass needs its own Q_OBJECT, or
    // it reports its base class's name.
    return type && type->className() == QString::fromLatin1(metaObject()->className());
}

bool GMainWindow::maybeSave()
{
    if (!isModified())
        return true;
    // The question is about this window: it comes to the front, and the box
    // is its own and names its project, whichever window was active.
    showRaiseActivateWindow();
    const QString name = QFileInfo(m_filePath).fileName();
    for (;;) {
        QMessageBox box(this);
        box.setIcon(QMessageBox::Warning);
        box.setText(name.isEmpty() ? tr("Save changes to the new project?") : tr("Save changes to %1?").arg(name));
        box.setInformativeText(tr("The document has been modified.") + QLatin1Char(' ')
                               + tr("Do you want to save your changes?"));
        box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Save);
        box.setEscapeButton(QMessageBox::Cancel);
        switch (box.exec()) {
        case QMessageBox::Save:
            save();
            // A save that failed (or was cancelled) asks again: the edits
            // are still only in memory.
            if (!isModified())
                return true;
            // The edits are still unsaved here. A cancelled save ends the close, a failure no name
            // can cure moves to the box without Save, and anything else, such as a dismissed Save
            // As dialog, repeats the question.
            if (saveCancelled())
                return false;
            if (m_saveFailedBeyondTheDocument)
                return askDiscardAfterFailedSave(name);
            continue;
        case QMessageBox::Discard:
            return true;
        default:
            return false;
        }
    }
}

bool GMainWindow::askDiscardAfterFailedSave(const QString& name)
{
    // Saving again or under another name would fail the same way: the files
    // that failed stay where they are.
    QMessageBox box(this);
    box.setIcon(QMessageBox::Warning);
    box.setText(name.isEmpty() ? tr("The new project could not be saved completely.")
                               : tr("%1 could not be saved completely.").arg(name));
    box.setInformativeText(tr("Another file name would not help: Save As moves only the project file. Discard "
                              "the unsaved changes, or cancel to keep them in memory and fix the files first."));
    box.setStandardButtons(QMessageBox::Discard | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Discard;
}

void GMainWindow::closeEvent(QCloseEvent* event)
{
    // closeWindow asks first and sets the flag before close(), so the question is not repeated; a
    // close from the title bar asks here.
    if (!m_closeConfirmed && !maybeSave()) {
        event->ignore();
        return;
    }
    saveWindowState(QString());
    aboutToClose();
    event->accept();
}

bool GMainWindow::closeWindow()
{
    m_closeConfirmed = maybeSave();
    if (!m_closeConfirmed)
        return false;
    // close() runs closeEvent at once, but delete-on-close only schedules the deletion, so
    // returning from this method is still valid.
    close();
    return true;
}

void GMainWindow::save()
{
    // Cleared for each attempt, because maybeSave reads it after save() and would otherwise see
    // the result of an earlier one.
    m_saveFailedBeyondTheDocument = false;
    if (m_filePath.isEmpty()) {
        saveAs();
        return;
    }
    saveWindowState(QString());
    if (saveFile(m_filePath) || saveCancelled())
        return;
    if (!anotherNameCouldHelp()) {
        m_saveFailedBeyondTheDocument = true;
        return;
    }
    saveAs();
}

void GMainWindow::saveAs()
{
    m_saveFailedBeyondTheDocument = false;
    for (;;) {
        // The dialog starts at the current file, else in the subclass's folder, else in the most
        // recent file's folder; each round works this out anew.
        QString start = m_filePath;
        if (start.isEmpty())
            start = proposedSaveFolder();
        if (start.isEmpty()) {
            const QString recent = GRecentFileProvider::instance()->mostRecentFile();
            if (!recent.isEmpty())
                start = QFileInfo(recent).absolutePath();
        }
        const QString path = GFileDialog::getSaveFileName(this, tr("Save project"), start,
                                                          WindowTypeRegistry::instance()->saveFilters(this), false,
                                                          false);
        if (path.isEmpty())
            return;
        const QString previous = m_filePath;
        // The path changes before the write, so a saveFile that reads filePath() already sees the
        // new name; previous is kept for the way back.
        setFilePath(path);
        if (saveFile(path)) {
            GRecentFileProvider::instance()->addFile(path);
            // The settings key comes from the path, so the state is stored under the new name,
            // where a later restore of this file looks.
            saveWindowState(QString());
            return;
        }
        // Nothing was written under the new name: the window keeps its own.
        if (!documentWrittenDespiteFailure())
            setFilePath(previous);
        if (saveCancelled())
            return;
        // Without this stop the loop would show the file dialog again although no other name can
        // help.
        if (!anotherNameCouldHelp()) {
            m_saveFailedBeyondTheDocument = true;
            return;
        }
    }
}

// Empty, so a subclass with nothing to do at closing needs no override.
void GMainWindow::aboutToClose()
{
}
