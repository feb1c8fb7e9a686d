#include "ui/mainwindow/ProjectWorkProgress.h"

#include "project/ProjectController.h"
#include "widgets/GProgressDialog.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>

#include <algorithm>

namespace {

int s_openDelayMs = 150;
int s_saveDelayMs = 150;
int s_reloadDelayMs = 500;
int s_inspectDelayMs = 150;
int s_changeDelayMs = 150;
// Past this, work under a longer delay lets the window repaint before its
// dialog shows.
const int s_quietMs = 150;
// How often a beat runs the pulse: the dialog repaints at that rate.
const int s_pulseMs = 40;
// At most this much of the time since the event loop last woke counts
// towards the delay: far more means it has not run yet (work before the
// first exec), not a window that waited.
const qint64 s_heldBeforeMaxMs = 100;

// Since the GUI thread's event loop last ran; invalid until it has been
// watched.
QElapsedTimer s_sinceAwake;

// How long the window has waited already: the delay counts from the last
// time it handled events, so work that follows other work in the same event
// (a dropped folder's detection, then the reading of its files) shows its
// dialog no later than one piece of work would.
qint64 heldBeforeMs()
{
    ProjectWorkProgress::watchEventLoop();
    return s_sinceAwake.isValid() ? std::min(s_sinceAwake.elapsed(), s_heldBeforeMaxMs) : 0;
}

int delayOf(ProjectWorkProgress::Kind kind)
{
    switch (kind) {
    case ProjectWorkProgress::Kind::Open:
        return s_openDelayMs;
    case ProjectWorkProgress::Kind::Save:
        return s_saveDelayMs;
    case ProjectWorkProgress::Kind::Inspect:
        return s_inspectDelayMs;
    case ProjectWorkProgress::Kind::Files:
    case ProjectWorkProgress::Kind::Languages:
    case ProjectWorkProgress::Kind::Close:
        return s_changeDelayMs;
    case ProjectWorkProgress::Kind::Reload:
        break;
    }
    return s_reloadDelayMs;
}

QString textOf(ProjectWorkProgress::Kind kind)
{
    switch (kind) {
    case ProjectWorkProgress::Kind::Open:
        return QCoreApplication::translate("ProjectWorkProgress", "Opening project...");
    case ProjectWorkProgress::Kind::Save:
        return QCoreApplication::translate("ProjectWorkProgress", "Saving project...");
    case ProjectWorkProgress::Kind::Inspect:
        return QCoreApplication::translate("ProjectWorkProgress", "Reading translation files...");
    case ProjectWorkProgress::Kind::Files:
        return QCoreApplication::translate("ProjectWorkProgress", "Adding translation files...");
    case ProjectWorkProgress::Kind::Languages:
        return QCoreApplication::translate("ProjectWorkProgress", "Changing languages...");
    case ProjectWorkProgress::Kind::Close:
        return QCoreApplication::translate("ProjectWorkProgress", "Closing project...");
    case ProjectWorkProgress::Kind::Reload:
        break;
    }
    return QCoreApplication::translate("ProjectUiActions", "Reloading translation files...");
}

} // namespace

int ProjectWorkProgress::s_active = 0;

ProjectWorkProgress::ProjectWorkProgress(QWidget* parent, ProjectController* controller, Kind kind)
    : m_parent(parent)
    , m_controller(controller)
    , m_kind(kind)
    , m_cancellable(kind == Kind::Open || kind == Kind::Inspect || kind == Kind::Files || kind == Kind::Languages)
    // A delay shorter than the pulse's interval (0 shows at the first beat)
    // shortens the interval too, or short work would end unseen.
    , m_pulse([this] { pulse(); }, std::min(delayOf(kind), s_pulseMs))
{
    ++s_active;
    m_heldBeforeMs = heldBeforeMs();
    m_timer.start();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (m_controller)
        m_controller->setLoadProgress([this](int done, int total) { step(done, total); });
}

ProjectWorkProgress::~ProjectWorkProgress()
{
    if (m_controller)
        m_controller->setLoadProgress({});
    // The dialog took the activation from the window. A desktop's window
    // manager hands it back when the dialog goes; without one (and on the
    // offscreen platform) the window stayed inactive and its shortcuts
    // matched nothing. Only while the dialog still has it: a user who went
    // to another application meanwhile stays there.
    if (m_dialog) {
        const bool hadActivation = m_dialog->isActiveWindow();
        m_dialog.reset();
        QWidget* window = m_parent ? m_parent->window() : nullptr;
        if (hadActivation && window && window->isVisible())
            window->activateWindow();
    }
    QApplication::restoreOverrideCursor();
    --s_active;
}

void ProjectWorkProgress::watchEventLoop()
{
    static bool watching = false;
    if (watching)
        return;
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
        // A loop that may wait says so before it blocks, one that may not as
        // it starts.
        const auto woke = [] { s_sinceAwake.start(); };
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, woke);
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, dispatcher, woke);
        watching = true;
    }
}

void ProjectWorkProgress::setDelay(Kind kind, int milliseconds)
{
    switch (kind) {
    case Kind::Open:
        s_openDelayMs = milliseconds;
        break;
    case Kind::Save:
        s_saveDelayMs = milliseconds;
        break;
    case Kind::Reload:
        s_reloadDelayMs = milliseconds;
        break;
    case Kind::Inspect:
        s_inspectDelayMs = milliseconds;
        break;
    case Kind::Files:
    case Kind::Languages:
    case Kind::Close:
        s_changeDelayMs = milliseconds;
        break;
    }
}

void ProjectWorkProgress::endCancellation()
{
    m_cancellable = false;
    m_cancelled = false;
    if (m_dialog)
        m_dialog->setCancelEnabled(false);
}

void ProjectWorkProgress::setProgress(int done, int total)
{
    m_done = done;
    m_total = total;
}

void ProjectWorkProgress::step(int done, int total)
{
    m_done = done;
    m_total = total;
    pulse();
}

void ProjectWorkProgress::pulse()
{
    if (!m_dialog) {
        const qint64 elapsed = m_timer.elapsed() + m_heldBeforeMs;
        const int delay = delayOf(m_kind);
        if (elapsed < delay) {
            // The next run at the delay, not up to an interval past it: the
            // window handles nothing until the dialog shows.
            m_pulse.setInterval(int(std::clamp<qint64>(delay - elapsed, 1, s_pulseMs)));
            // A longer delay must not freeze the window meanwhile: it repaints
            // and keeps the user's input for later.
            if (elapsed >= s_quietMs)
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return;
        }
        m_pulse.setInterval(std::min(delay, s_pulseMs));
        showDialog();
    }
    if (m_total > 0) {
        m_dialog->setMaximum(m_total);
        m_dialog->setValue(m_done);
    }
    // Only cancellable work takes input: the Cancel click. The modal dialog keeps it
    // from every other window.
    QCoreApplication::processEvents(m_cancellable ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    if (m_cancelled)
        throw WorkPulse::Cancelled();
}

void ProjectWorkProgress::showDialog()
{
    // Busy until the controller names its steps.
    m_dialog = std::make_unique<GProgressDialog>(textOf(m_kind), 0, 0, m_parent);
    m_dialog->setWindowTitle(textOf(m_kind).remove(QStringLiteral("...")));
    if (m_cancellable) {
        QObject::connect(m_dialog.get(), &GProgressDialog::cancelClicked, m_dialog.get(), [this] {
            m_cancelled = true;
            m_dialog->setCancelEnabled(false);
        });
    } else {
        m_dialog->setCancelEnabled(false);
    }
    // The reload keeps its window-modal sheet: it runs from the window's own
    // check for changed files, with nothing else of the application at stake.
    m_dialog->setWindowModality(m_kind == Kind::Reload ? Qt::WindowModal : Qt::ApplicationModal);
    m_dialog->show();
    m_shown = true;
}
