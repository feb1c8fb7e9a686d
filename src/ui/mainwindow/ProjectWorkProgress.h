#pragma once

#include "core/WorkPulse.h"

#include <QElapsedTimer>
#include <QString>

#include <memory>

class GProgressDialog;
class ProjectController;
class QWidget;

// Keeps the window alive while the controller opens, saves or reloads a
// project on this thread: a wait cursor at once, and the kit's progress
// dialog once the work has run longer than the delay of its kind. From then
// on the dialog repaints (and so do the windows behind it) at every load step
// and every beat of the work (WorkPulse), a few times a second at least.
// Before the dialog shows no event is handled at all, so nothing can reach the
// half-made project; once it shows it is application-modal, so input reaches
// only the dialog, and what waits for no modal window (a file opened from
// outside, the check for changed files) leaves the project alone.
//
// An open, an inspection and a change of the project's files or languages
// can be cancelled, an open until endCancellation: Cancel makes the next beat
// (or load step) throw WorkPulse::Cancelled, which the controller turns into a
// failed open that restores the previous project, or into a change it drops
// (its undo step reverted), and which the caller of an inspection (the
// reading of dropped or offered files before they join a project) catches to
// drop what it read. A save, reload or close shows Cancel disabled: a save
// stopped halfway would leave some files written and others not, and a
// closing window has nothing to go back to.
// Lives on the stack around one controller call or one inspection; neither
// the parent nor the controller is owned, and both outlive it; an inspection
// needs no controller (null). GUI thread only.
class ProjectWorkProgress
{
public:
    // Files: translation files joining the project (read and merged), the
    // source language set from them. Languages: a language, package or the
    // source language added, removed or changed.
    enum class Kind { Open, Save, Reload, Inspect, Files, Languages, Close };

    ProjectWorkProgress(QWidget* parent, ProjectController* controller, Kind kind);
    ~ProjectWorkProgress();

    bool dialogShown() const { return m_shown; }
    // Whether one is alive: work inside it shows no second dialog.
    static bool isActive() { return s_active > 0; }
    // For work that counts its own steps (the files of an inspection): the
    // bar shows them from the next beat on, so a step costs nothing more.
    void setProgress(int done, int total);
    // From here on Cancel is disabled and no beat throws: for the work after
    // the controller's open, which nobody would catch.
    void endCancellation();

    // How long each kind runs before its dialog shows, counted from the last
    // time the event loop ran (up to 100 ms before the work began): 150 ms
    // for all but the reload (so a stall never reaches a fifth of a second),
    // 500 ms for the reload; for every instance.
    static void setDelay(Kind kind, int milliseconds);
    // Starts following the GUI thread's event loop, for the delays' count;
    // the first instance does otherwise, and until then no earlier wait
    // counts. Later calls do nothing. GUI thread, once the application
    // object exists.
    static void watchEventLoop();

private:
    ProjectWorkProgress(const ProjectWorkProgress&) = delete;
    ProjectWorkProgress& operator=(const ProjectWorkProgress&) = delete;

    void step(int done, int total);
    void pulse();
    void showDialog();

    QWidget* const m_parent;
    ProjectController* const m_controller;
    const Kind m_kind;
    bool m_cancellable;
    QElapsedTimer m_timer;
    // How long the window had handled no events when the work began.
    qint64 m_heldBeforeMs = 0;
    std::unique_ptr<GProgressDialog> m_dialog;
    int m_done = 0;
    int m_total = 0;
    bool m_shown = false;
    bool m_cancelled = false;
    WorkPulse m_pulse;
    static int s_active;
};
