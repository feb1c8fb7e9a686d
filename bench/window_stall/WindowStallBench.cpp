// How long the main window goes without handling events while it opens,
// saves and reloads a large project: the open from the window's own openFile,
// as the application calls it for a file named on the command line, a save
// after a one-letter edit, and the reload of one translation file changed on
// disk through the window's own check for changed files. After the open and
// after the reload the event loop runs on until it has been idle for half a
// second, so the work that follows them (the ID panel's first painting and
// sorting, sorts that a change scheduled) counts too. A heartbeat timer ticks
// every 5 ms on the GUI thread; the longest gap between two ticks is the
// longest stall, and the ticks seen while a modal window was up tell that the
// progress dialog showed. Also the time from creating the window to its first
// exposure, before the open, and the time from the start of the open until
// the ID panel shows rows. Then, in the same window, a language added (as the
// language dialog adds it) until idle, a thousand texts edited one by one,
// and the close of the window, with that history, until it is gone. Before each round, in a window of its own, the drop road: the ten
// files dropped on the start page, "Ok" in "Add languages", until idle.
//
//   bench_window_stall [--sizes 10000,50000] [--shape plain|realistic] [--runs N]
//                      [--project pristine|saved] [--where] [--quit]
//
// With --quit only the quit is measured, in a process of its own per run, as
// the program quits: a framework application with the one window, the project
// opened and the window idle, then "Quit" (every window closed, the
// application ends with the last). The figures are the time from the quit
// until the process has ended, and until its event loop returned. The
// child (--quit-child PROJECT) runs alone too, for a profiler; with
// VX_BENCH_PERF_CTL naming perf's control FIFO (perf record --control
// fifo:CTL -D -1) it enables the recording when the quit starts. In the
// window's rounds, VX_BENCH_PERF_ROAD=close, drop or dropclose with that
// FIFO records only the close, the drop road or the close after the drop.
//
// The project comes from bench_project_open --setup (gettext PO, 10
// languages, plain or of the realistic shape). With --project saved the
// window opens the project file a save of that project writes
// (bench_project_open --prepare-saved), which holds every ID: the open then
// reads a large project file too. Every run is a fresh window in
// this process; the figures are medians after one warm-up round, and msgcat
// and cat over the same files run in the same rotation as the yardsticks. The platform is the one QT_QPA_PLATFORM names (offscreen unless
// set: under xvfb-run -a with xcb the window system's round trips count too).
// With --where the GUI thread's stack is sampled every 20 ms while it stalls,
// and each stall over 200 ms is printed with the functions it was in.

#include "app/GApplication.h"
#include "core/BuiltInResources.h"
#include "core/GApplicationAddons.h"
#include "model/CollectNodesVisitor.h"
#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "model/TreeNodeList.h"
#include "property/GUndoStack.h"
#include "project/ProjectController.h"
#include "ui/idtree/ConceptSidebar.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/setup/LanguageMappingDialog.h"
#include "ui/setup/wizard/ProjectWizard.h"
#include "ui/setup/wizard/ProjectWizardPage.h"
#include "widgets/GProgressDialog.h"

#include "BenchTiming.h"
#include "RealisticPo.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QEventLoop>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <map>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>

namespace {

using BenchTiming::median;

// The edits made before the close, after the language added.
constexpr int s_closeEdits = 1000;

// Samples the GUI thread's stack while the heartbeat is late: a watcher
// thread signals the GUI thread, whose handler records its own backtrace.
class StallSampler
{
public:
    struct Sample
    {
        qint64 stallStartNs;
        int depth;
        void* frames[96];
    };

    static StallSampler& instance()
    {
        static StallSampler sampler;
        return sampler;
    }

    void enable()
    {
        m_gui = pthread_self();
        void* warm[4];
        backtrace(warm, 4); // loads the unwinder outside the signal handler
        struct sigaction action = {};
        action.sa_handler = &StallSampler::onSignal;
        action.sa_flags = SA_RESTART;
        sigaction(SIGPROF, &action, nullptr);
        m_samples.resize(20000);
        m_enabled = true;
        std::thread([this] { watch(); }).detach();
    }
    bool enabled() const { return m_enabled; }

    // The heartbeat's clock in ns; the watcher samples once it is late.
    void ticked(qint64 nowNs, bool running)
    {
        m_lastTickNs.store(nowNs);
        m_running.store(running);
    }
    void setClock(const QElapsedTimer* clock) { m_clock = clock; }

    // Prints the stalls over 200 ms sampled since the last call and forgets them.
    void report(const char* phase, const std::vector<std::pair<qint64, double>>& stalls)
    {
        if (!m_enabled)
            return;
        const int count = std::min<int>(m_count.load(), int(m_samples.size()));
        symbolizeAll(count);
        for (const auto& [startNs, ms] : stalls) {
            std::map<std::string, int> inner;
            std::map<std::string, int> chain;
            int samples = 0;
            for (int i = 0; i < count; ++i) {
                const Sample& sample = m_samples[size_t(i)];
                if (sample.stallStartNs != startNs)
                    continue;
                ++samples;
                std::vector<std::string> own = ownFrames(sample);
                if (!own.empty())
                    ++inner[own.front()];
                // The innermost dozen below the bench's own frames.
                std::string path;
                for (size_t k = 0; k < own.size() && k < 12; ++k)
                    path = own[k] + (path.empty() ? "" : " > ") + path;
                ++chain[path];
            }
            std::printf("    %s: stall %.0f ms at %.0f ms, %d samples\n", phase, ms, double(startNs) / 1e6, samples);
            std::vector<std::pair<int, std::string>> top;
            for (const auto& [name, n] : inner)
                top.push_back({n, name});
            std::sort(top.rbegin(), top.rend());
            for (size_t k = 0; k < top.size() && k < 6; ++k)
                std::printf("      %3d  %s\n", top[k].first, top[k].second.c_str());
            std::vector<std::pair<int, std::string>> paths;
            for (const auto& [name, n] : chain)
                paths.push_back({n, name});
            std::sort(paths.rbegin(), paths.rend());
            for (size_t k = 0; k < paths.size() && k < 4; ++k)
                std::printf("      path %d: %s\n", paths[k].first, paths[k].second.c_str());
        }
        m_count.store(0);
        std::fflush(stdout);
    }

private:
    static void onSignal(int)
    {
        StallSampler& self = instance();
        const int index = self.m_count.fetch_add(1);
        if (index >= int(self.m_samples.size()))
            return;
        Sample& sample = self.m_samples[size_t(index)];
        sample.stallStartNs = self.m_lastTickNs.load();
        sample.depth = backtrace(sample.frames, 96);
    }

    void watch()
    {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (!m_running.load() || !m_clock)
                continue;
            if (m_clock->nsecsElapsed() - m_lastTickNs.load() > 100'000'000)
                pthread_kill(m_gui, SIGPROF);
        }
    }

    // The program's own functions of a sample, innermost first (inlined
    // ones included), as symbolizeAll named them.
    std::vector<std::string> ownFrames(const Sample& sample)
    {
        std::vector<std::string> names;
        for (int i = 0; i < sample.depth; ++i) {
            const auto found = m_names.find(sample.frames[i]);
            if (found == m_names.end())
                continue;
            for (const std::string& name : found->second) {
                if (name.find("(anonymous namespace)::StallSampler") == 0
                    || name.find("(anonymous namespace)::runRound") == 0
                    || name.find("(anonymous namespace)::settle") == 0 || name == "main" || name == "_start")
                    continue;
                // Template arguments make the lines unreadable.
                std::string shortName = name;
                const size_t angle = shortName.find('<');
                if (angle != std::string::npos && angle > 0)
                    shortName = shortName.substr(0, angle) + "<>";
                if (names.empty() || names.back() != shortName)
                    names.push_back(shortName);
            }
        }
        return names;
    }

    // Names the addresses of this program's code in the samples with one
    // run of addr2line.
    void symbolizeAll(int count)
    {
        QString file;
        QStringList offsets;
        std::vector<void*> addresses;
        for (int i = 0; i < count; ++i) {
            const Sample& sample = m_samples[size_t(i)];
            for (int k = 0; k < sample.depth; ++k) {
                void* address = sample.frames[k];
                if (m_names.count(address))
                    continue;
                m_names[address];
                Dl_info info = {};
                if (!dladdr(address, &info) || !info.dli_fname
                    || !QString::fromLocal8Bit(info.dli_fname).endsWith(QStringLiteral("bench_window_stall")))
                    continue;
                file = QString::fromLocal8Bit(info.dli_fname);
                offsets << QStringLiteral("0x") + QString::number(quintptr(address) - quintptr(info.dli_fbase) - 1, 16);
                addresses.push_back(address);
            }
        }
        if (addresses.empty())
            return;
        if (!QFileInfo(file).isAbsolute())
            file = QCoreApplication::applicationFilePath();
        QProcess addr2line;
        addr2line.start(QStringLiteral("addr2line"),
                        QStringList{QStringLiteral("-a"), QStringLiteral("-C"), QStringLiteral("-f"),
                                    QStringLiteral("-i"), QStringLiteral("-e"), file}
                            + offsets);
        addr2line.waitForFinished(-1);
        const QStringList lines = QString::fromLocal8Bit(addr2line.readAllStandardOutput()).split(QLatin1Char('\n'));
        int current = -1;
        for (int k = 0; k < lines.size(); ++k) {
            const QString& line = lines.at(k);
            if (line.startsWith(QLatin1String("0x"))) {
                ++current;
                continue;
            }
            if (current < 0 || current >= int(addresses.size()) || line.isEmpty())
                continue;
            QString name = line;
            const int paren = name.indexOf(QLatin1Char('('));
            if (paren > 0)
                name.truncate(paren);
            m_names[addresses[size_t(current)]].push_back(name.toStdString());
            ++k; // the file and line
        }
    }

    std::vector<Sample> m_samples;
    std::atomic<int> m_count{0};
    std::atomic<qint64> m_lastTickNs{0};
    std::atomic<bool> m_running{false};
    const QElapsedTimer* m_clock = nullptr;
    pthread_t m_gui{};
    bool m_enabled = false;
    std::map<void*, std::vector<std::string>> m_names;
};

// The gaps between heartbeat ticks while it runs.
class Heartbeat
{
public:
    Heartbeat()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }

    void start()
    {
        m_longestMs = 0;
        m_stallsOver200 = 0;
        m_modalTicks = 0;
        m_progressTicks = 0;
        m_stalls.clear();
        m_clock.start();
        m_last = 0;
        StallSampler::instance().setClock(&m_clock);
        StallSampler::instance().ticked(0, true);
        m_timer.start();
    }
    // Counts the gap up to now, then stops.
    void stop()
    {
        tick();
        m_timer.stop();
        StallSampler::instance().ticked(m_last, false);
    }
    // Where the stalls over 200 ms of the last span started, and how long they were.
    const std::vector<std::pair<qint64, double>>& stalls() const { return m_stalls; }

    double longestMs() const { return m_longestMs; }
    int stallsOver200() const { return m_stallsOver200; }
    int modalTicks() const { return m_modalTicks; }
    // Ticks while the progress dialog was up (not another modal window).
    int progressTicks() const { return m_progressTicks; }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        const double gap = double(now - m_last) / 1e6;
        if (gap > 200) {
            ++m_stallsOver200;
            m_stalls.push_back({m_last, gap});
        }
        m_last = now;
        StallSampler::instance().ticked(now, true);
        m_longestMs = std::max(m_longestMs, gap);
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ++m_modalTicks;
            if (qobject_cast<GProgressDialog*>(modal))
                ++m_progressTicks;
        }
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    double m_longestMs = 0;
    int m_stallsOver200 = 0;
    int m_modalTicks = 0;
    int m_progressTicks = 0;
    std::vector<std::pair<qint64, double>> m_stalls;
};

Translation* firstTranslation(const ProjectPtr& project)
{
    TreeNode* node = project->folderNode();
    while (auto* folder = dynamic_cast<FolderNode*>(node))
        node = folder->children()->count() > 0 ? folder->children()->at(0) : nullptr;
    auto* concept = dynamic_cast<ConceptNode*>(node);
    return concept ? concept->translations(project->languageCodes(0).value(0)).value(0) : nullptr;
}

// Whether the ID panel's shown view has rows.
bool panelShowsRows(MainWindow* window)
{
    auto* view = qobject_cast<QTreeView*>(window->conceptSidebar()->viewStack()->currentWidget());
    return view && view->model() && view->model()->rowCount() > 0;
}

// Runs the event loop until it has been idle for half a second (at most a
// minute) and returns how long it was busy; panelRowsMs gets the time on the
// clock when the ID panel first showed rows, if it had none before.
double settle(MainWindow* window, const QElapsedTimer& clock, double* panelRowsMs)
{
    QElapsedTimer settling;
    settling.start();
    QEventLoop loop;
    QTimer check;
    check.setInterval(50);
    qint64 last = 0;
    qint64 busyUntil = 0;
    int quiet = 0;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        const qint64 now = settling.elapsed();
        if (panelRowsMs && *panelRowsMs < 0 && panelShowsRows(window))
            *panelRowsMs = double(clock.nsecsElapsed()) / 1e6;
        if (now - last > 80) {
            quiet = 0;
            busyUntil = now;
        } else if (++quiet >= 10 || now > 60000) {
            loop.quit();
        }
        last = now;
    });
    check.start();
    loop.exec();
    return double(busyUntil);
}

struct Round
{
    double exposedMs = -1;
    double openMs = 0;
    double openStallMs = 0;
    int openStalls = 0;
    bool openDialog = false;
    double afterOpenMs = 0;
    double afterOpenStallMs = 0;
    int afterOpenStalls = 0;
    double panelRowsMs = -1;
    double saveMs = 0;
    double saveStallMs = 0;
    int saveStalls = 0;
    bool saveDialog = false;
    double reloadMs = 0;
    double reloadStallMs = 0;
    int reloadStalls = 0;
    bool reloadDialog = false;
    double languageMs = 0;
    double languageStallMs = 0;
    int languageStalls = 0;
    bool languageDialog = false;
    double closeMs = 0;
    double closeStallMs = 0;
    int closeStalls = 0;
    bool closeDialog = false;
    double dropMs = 0;
    double dropStallMs = 0;
    int dropStalls = 0;
    bool dropDialog = false;
    double dropCloseMs = 0;
    double dropCloseStallMs = 0;
    int dropCloseStalls = 0;
    bool dropCloseDialog = false;
};

// Enables or disables perf's recording around the road that
// VX_BENCH_PERF_ROAD names, through the control FIFO VX_BENCH_PERF_CTL names.
void perfControl(const char* road, const char* command)
{
    const QByteArray control = qgetenv("VX_BENCH_PERF_CTL");
    if (control.isEmpty() || qgetenv("VX_BENCH_PERF_ROAD") != road)
        return;
    QFile fifo(QString::fromLocal8Bit(control));
    if (fifo.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fifo.write(command);
}

// Closes the window (its project counts as saved, so nothing is asked) and
// measures the close until the window has gone; road names it for perf and
// label for the samples.
void measureClose(GMainWindow* window, Heartbeat& heartbeat, const char* road, const char* label, double& ms,
                  double& stallMs, int& stalls, bool& dialog)
{
    QElapsedTimer clock;
    heartbeat.start();
    clock.start();
    perfControl(road, "enable\n");
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    perfControl(road, "disable\n");
    ms = double(clock.nsecsElapsed()) / 1e6;
    heartbeat.stop();
    stallMs = heartbeat.longestMs();
    stalls = heartbeat.stallsOver200();
    dialog = heartbeat.progressTicks() > 0;
    StallSampler::instance().report(label, heartbeat.stalls());
}

// The files dropped on the start page of a fresh window, "Ok" in "Add
// languages" as soon as it is up, until the window is idle again; then the
// window with the merged project closes (its project counts as saved, so
// nothing is asked).

bool runDropRound(const QStringList& files, Heartbeat& heartbeat, Round& round)
{
    auto* window = new MainWindow;
    window->show();
    QElapsedTimer clock;
    clock.start();
    while (!(window->windowHandle() && window->windowHandle()->isExposed()) && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    bool answered = false;
    QTimer watcher;
    watcher.setInterval(2);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<LanguageMappingDialog*>(QApplication::activeModalWidget());
        if (!dialog || answered)
            return;
        answered = true;
        dialog->okButton()->click();
    });
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& file : files)
        urls << QUrl::fromLocalFile(file);
    mime.setUrls(urls);
    QWidget* page = window->projectWizard()->page(QStringLiteral("NewProject"));
    const QPoint position = page->rect().center();
    watcher.start();
    heartbeat.start();
    clock.restart();
    QDragEnterEvent enter(position, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &enter);
    perfControl("drop", "enable\n");
    QDropEvent drop(QPointF(position), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &drop);
    settle(window, clock, nullptr);
    perfControl("drop", "disable\n");
    round.dropMs = double(clock.nsecsElapsed()) / 1e6;
    heartbeat.stop();
    watcher.stop();
    round.dropStallMs = heartbeat.longestMs();
    round.dropStalls = heartbeat.stallsOver200();
    round.dropDialog = heartbeat.progressTicks() > 0;
    StallSampler::instance().report("drop", heartbeat.stalls());
    const ProjectPtr project = window->project();
    const int added = project ? int(project->translationFilePaths().size()) : 0;
    if (project)
        project->undoStack()->setClean();
    measureClose(window, heartbeat, "dropclose", "close after the drop", round.dropCloseMs, round.dropCloseStallMs,
                 round.dropCloseStalls, round.dropCloseDialog);
    if (!answered || added != int(files.size())) {
        std::fprintf(stderr, "the drop added %d of %d files\n", added, int(files.size()));
        return false;
    }
    return true;
}

// The file of the first language as a change on disk gives it: for the
// realistic shape one text changed, one message left out and one added, as
// bench_reload_one_file changes it; for the plain shape one message added.
QByteArray changedFile(const QByteArray& bytes, const QString& shape, int size)
{
    if (shape == QLatin1String("realistic"))
        return RealisticPo::file(QStringLiteral("de-DE"), 1, size, true);
    return bytes + "\nmsgid \"added on disk\"\nmsgstr \"auf der Platte hinzugef\xc3\xbcgt\"\n";
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool runRound(const QString& path, const QString& changedPath, const QString& shape, int size,
              Heartbeat& heartbeat, Round& round)
{
    QElapsedTimer clock;
    clock.start();
    auto* window = new MainWindow;
    window->show();
    while (!(window->windowHandle() && window->windowHandle()->isExposed()) && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    round.exposedMs = double(clock.nsecsElapsed()) / 1e6;

    heartbeat.start();
    clock.restart();
    const bool opened = window->openFile(path);
    round.openMs = double(clock.nsecsElapsed()) / 1e6;
    heartbeat.stop();
    round.openStallMs = heartbeat.longestMs();
    round.openStalls = heartbeat.stallsOver200();
    round.openDialog = heartbeat.modalTicks() > 0;
    StallSampler::instance().report("open", heartbeat.stalls());
    if (!opened) {
        std::fprintf(stderr, "the project did not open\n");
        return false;
    }
    window->setFilePath(path);
    heartbeat.start();
    round.afterOpenMs = settle(window, clock, &round.panelRowsMs);
    heartbeat.stop();
    round.afterOpenStallMs = heartbeat.longestMs();
    round.afterOpenStalls = heartbeat.stallsOver200();
    StallSampler::instance().report("after the open", heartbeat.stalls());

    Translation* translation = firstTranslation(window->project());
    if (!translation)
        return false;
    QString text = translation->text();
    text[0] = text.at(0) == QLatin1Char('x') ? QLatin1Char('y') : QLatin1Char('x');
    translation->setText(text, QString());
    heartbeat.start();
    clock.restart();
    const bool saved = window->saveFile(path);
    round.saveMs = double(clock.nsecsElapsed()) / 1e6;
    heartbeat.stop();
    round.saveStallMs = heartbeat.longestMs();
    round.saveStalls = heartbeat.stallsOver200();
    round.saveDialog = heartbeat.modalTicks() > 0;
    StallSampler::instance().report("save", heartbeat.stalls());
    if (!saved) {
        std::fprintf(stderr, "the project was not saved\n");
        return false;
    }

    QFile file(changedPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray savedBytes = file.readAll();
    file.close();
    if (!writeBytes(changedPath, changedFile(savedBytes, shape, size)))
        return false;
    heartbeat.start();
    clock.restart();
    window->detectChangesOnDisk();
    settle(window, clock, nullptr);
    round.reloadMs = double(clock.nsecsElapsed()) / 1e6;
    heartbeat.stop();
    round.reloadStallMs = heartbeat.longestMs();
    round.reloadStalls = heartbeat.stallsOver200();
    round.reloadDialog = heartbeat.modalTicks() > 0;
    StallSampler::instance().report("reload", heartbeat.stalls());
    // The next round opens the files as this one saved them.
    if (!writeBytes(changedPath, savedBytes))
        return false;

    heartbeat.start();
    clock.restart();
    const bool languageAdded = window->controller()->addLanguage(QStringLiteral("fi-FI"));
    settle(window, clock, nullptr);
    round.languageMs = double(clock.nsecsElapsed()) / 1e6;
    heartbeat.stop();
    round.languageStallMs = heartbeat.longestMs();
    round.languageStalls = heartbeat.stallsOver200();
    round.languageDialog = heartbeat.progressTicks() > 0;
    StallSampler::instance().report("language added", heartbeat.stalls());
    if (!languageAdded) {
        std::fprintf(stderr, "the language was not added\n");
        return false;
    }

    // A thousand edits as a user makes them, one text after another, for the
    // history the close lets go of.
    const QString editedLanguage = window->project()->languageCodes(0).value(0);
    const QList<ConceptNode*> concepts = CollectNodesVisitor::collectConceptNodes(window->project()->folderNode());
    for (qsizetype i = 0; i < std::min<qsizetype>(s_closeEdits, concepts.size()); ++i) {
        if (Translation* edited = concepts.at(i)->translations(editedLanguage).value(0))
            edited->setText(edited->text() + QStringLiteral(" (edited)"), QStringLiteral("change translation"));
    }

    window->project()->undoStack()->setClean();
    measureClose(window, heartbeat, "close", "close", round.closeMs, round.closeStallMs, round.closeStalls,
                 round.closeDialog);
    return true;
}

// The framework application leaves three slots to the program; the quit
// needs none of them.
class QuitApplication : public GApplication
{
public:
    using GApplication::GApplication;

    void showFeedbackDialog() override {}

protected:
    void showPreferences() override {}
    void updateCheck() override {}
};

qint64 monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One quit, in this process: prints "quit START LOOP_END" (steady clock, ns)
// once the event loop has returned; the parent takes the end of the process.
int runQuitChild(int argc, char** argv, const QString& path)
{
    QuitApplication app(argc, argv, "VerbatrixBench", "VerbatrixBench", QStringLiteral("VerbatrixBench"), false);
    registerBuiltInResources();
    auto* window = new MainWindow;
    window->show();
    QElapsedTimer clock;
    clock.start();
    while (!(window->windowHandle() && window->windowHandle()->isExposed()) && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!window->openFile(path)) {
        std::fprintf(stderr, "the project did not open\n");
        return 2;
    }
    window->setFilePath(path);
    clock.restart();
    settle(window, clock, nullptr);
    window->project()->undoStack()->setClean();
    const QByteArray control = qgetenv("VX_BENCH_PERF_CTL");
    if (!control.isEmpty()) {
        QFile fifo(QString::fromLocal8Bit(control));
        if (fifo.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            fifo.write("enable\n");
    }
    const qint64 start = monotonicNs();
    QTimer::singleShot(0, &app, [&app] { app.closeAllWindowsAndQuit(); });
    QApplication::exec();
    std::printf("quit %lld %lld\n", static_cast<long long>(start), static_cast<long long>(monotonicNs()));
    std::fflush(stdout);
    return 0;
}

// Runs the child; gives the milliseconds from the quit to the end of the
// process and to the end of its event loop, or -1 when it failed.
std::pair<double, double> runQuit(const QString& path)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--quit-child"), path});
    if (!process.waitForFinished(-1))
        return {-1, -1};
    const qint64 end = monotonicNs();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {-1, -1};
    const QList<QByteArray> fields = process.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 3 || fields.at(0) != "quit")
        return {-1, -1};
    const qint64 start = fields.at(1).toLongLong();
    return {double(end - start) / 1e6, double(fields.at(2).toLongLong() - start) / 1e6};
}

// The whole-process time of a yardstick over the files, -1 when it failed.
double runTool(const QString& program, const QStringList& arguments)
{
    QElapsedTimer clock;
    clock.start();
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    return BenchTiming::elapsedMs(clock);
}

QList<int> parseSizes(const QString& text)
{
    QList<int> sizes;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        sizes << part.toInt();
    return sizes;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && qstrcmp(argv[1], "--quit-child") == 0) {
        // The parent's settings folders, when it runs the child; run alone,
        // the caller's.
        const int code = runQuitChild(argc, argv, QString::fromLocal8Bit(argv[2]));
        // As the program ends.
        leaveProcess(code);
    }
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", settings.filePath(QStringLiteral("data")).toUtf8());
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("VerbatrixBench"));
    QCoreApplication::setApplicationName(QStringLiteral("VerbatrixBench"));
    registerBuiltInResources();

    QList<int> sizes{50000};
    int runs = 3;
    QString shape = QStringLiteral("plain");
    bool savedProject = false;
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.contains(QLatin1String("--where")))
        StallSampler::instance().enable();
    const bool quitOnly = arguments.contains(QLatin1String("--quit"));
    for (int i = 1; i < arguments.size(); i += 2) {
        if (arguments.at(i) == QLatin1String("--where") || arguments.at(i) == QLatin1String("--quit")) {
            --i;
            continue;
        }
        if (i + 1 >= arguments.size())
            break;
        if (arguments.at(i) == QLatin1String("--sizes"))
            sizes = parseSizes(arguments.at(i + 1));
        else if (arguments.at(i) == QLatin1String("--runs"))
            runs = std::max(1, arguments.at(i + 1).toInt());
        else if (arguments.at(i) == QLatin1String("--shape"))
            shape = arguments.at(i + 1);
        else if (arguments.at(i) == QLatin1String("--project"))
            savedProject = arguments.at(i + 1) == QLatin1String("saved");
    }
    const QString generator =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench_project_open"));

    std::printf("window stalls (platform %s, %s PO, %s project file, medians of %d after one warm-up; stall: "
                "longest time without handling events)\n",
                qPrintable(QGuiApplication::platformName()), qPrintable(shape),
                savedProject ? "saved (every ID)" : "pristine", runs);
    const bool anchors = !QStandardPaths::findExecutable(QStringLiteral("msgcat")).isEmpty();
    Heartbeat heartbeat;
    for (int size : sizes) {
        QTemporaryDir work;
        if (QProcess::execute(generator, {QStringLiteral("--setup"), work.path(), QString::number(size),
                                          QStringLiteral("po"), shape}) != 0) {
            std::fprintf(stderr, "could not generate the project with %s\n", qPrintable(generator));
            return 1;
        }
        QString path = QDir(work.path()).filePath(QStringLiteral("project.verba"));
        if (savedProject) {
            if (QProcess::execute(generator, {QStringLiteral("--prepare-saved"), work.path()}) != 0) {
                std::fprintf(stderr, "could not save the project with %s\n", qPrintable(generator));
                return 1;
            }
            path = QDir(work.path()).filePath(QStringLiteral("saved.verba"));
        }
        if (quitOnly) {
            std::vector<double> quits, loops;
            for (int run = 0; run <= runs; ++run) {
                const auto [quitMs, loopMs] = runQuit(path);
                if (quitMs < 0) {
                    std::fprintf(stderr, "the quit did not run to its end\n");
                    return 1;
                }
                if (run > 0) {
                    quits.push_back(quitMs);
                    loops.push_back(loopMs);
                }
            }
            std::printf("%d IDs x 10 languages\n", size);
            std::printf("  quit                    %8.1f ms until the process ended (max %.1f); its event loop "
                        "returned after %.1f ms\n",
                        median(quits), *std::max_element(quits.begin(), quits.end()), median(loops));
            std::fflush(stdout);
            continue;
        }
        const QDir dir(work.path());
        QStringList files;
        for (const QString& name : dir.entryList({QStringLiteral("*.po")}, QDir::Files, QDir::Name))
            files << dir.filePath(name);
        const QString changedPath = dir.filePath(QStringLiteral("de-DE.po"));
        std::vector<double> exposed, open, openStall, afterOpen, afterOpenStall, panelRows, save, saveStall, reload,
            reloadStall, language, languageStall, closing, closeStall, dropping, dropStall, dropClosing, dropCloseStall, msgcats, cats;
        int openStalls = 0;
        int afterOpenStalls = 0;
        int saveStalls = 0;
        int reloadStalls = 0;
        int languageStalls = 0;
        int closeStalls = 0;
        int dropStalls = 0;
        int dropCloseStalls = 0;
        bool languageDialog = true;
        bool closeDialog = true;
        bool dropDialog = true;
        bool dropCloseDialog = true;
        bool openDialog = true;
        bool saveDialog = true;
        bool reloadDialog = true;
        for (int run = 0; run <= runs; ++run) {
            const bool counted = run > 0;
            Round round;
            // The window's round and the two yardsticks, in rotated order.
            for (int k = 0; k < 3; ++k) {
                const int step = (k + run) % 3;
                if (step == 0) {
                    if (!runDropRound(files, heartbeat, round)
                        || !runRound(path, changedPath, shape, size, heartbeat, round))
                        return 1;
                } else if (anchors) {
                    const double ms =
                        step == 1 ? runTool(QStringLiteral("msgcat"),
                                            QStringList{QStringLiteral("-o"), QStringLiteral("/dev/null")} + files)
                                  : runTool(QStringLiteral("sh"), QStringList{QStringLiteral("-c"),
                                                                              QStringLiteral("cat \"$@\" > /dev/null"),
                                                                              QStringLiteral("cat")}
                                                                      + files);
                    if (counted)
                        (step == 1 ? msgcats : cats).push_back(ms);
                }
            }
            if (!counted)
                continue;
            exposed.push_back(round.exposedMs);
            open.push_back(round.openMs);
            openStall.push_back(round.openStallMs);
            afterOpen.push_back(round.afterOpenMs);
            afterOpenStall.push_back(round.afterOpenStallMs);
            panelRows.push_back(round.panelRowsMs);
            save.push_back(round.saveMs);
            saveStall.push_back(round.saveStallMs);
            reload.push_back(round.reloadMs);
            reloadStall.push_back(round.reloadStallMs);
            language.push_back(round.languageMs);
            languageStall.push_back(round.languageStallMs);
            closing.push_back(round.closeMs);
            closeStall.push_back(round.closeStallMs);
            dropping.push_back(round.dropMs);
            dropStall.push_back(round.dropStallMs);
            dropClosing.push_back(round.dropCloseMs);
            dropCloseStall.push_back(round.dropCloseStallMs);
            dropCloseStalls = std::max(dropCloseStalls, round.dropCloseStalls);
            dropCloseDialog = dropCloseDialog && round.dropCloseDialog;
            languageStalls = std::max(languageStalls, round.languageStalls);
            closeStalls = std::max(closeStalls, round.closeStalls);
            dropStalls = std::max(dropStalls, round.dropStalls);
            languageDialog = languageDialog && round.languageDialog;
            closeDialog = closeDialog && round.closeDialog;
            dropDialog = dropDialog && round.dropDialog;
            openStalls = std::max(openStalls, round.openStalls);
            afterOpenStalls = std::max(afterOpenStalls, round.afterOpenStalls);
            saveStalls = std::max(saveStalls, round.saveStalls);
            reloadStalls = std::max(reloadStalls, round.reloadStalls);
            openDialog = openDialog && round.openDialog;
            saveDialog = saveDialog && round.saveDialog;
            reloadDialog = reloadDialog && round.reloadDialog;
        }
        std::printf("%d IDs x 10 languages\n", size);
        std::printf("  window exposed          %8.1f ms\n", median(exposed));
        std::printf("  open                    %8.1f ms, longest stall %6.1f ms (max %.1f), stalls > 200 ms: %d, "
                    "dialog %s\n",
                    median(open), median(openStall), *std::max_element(openStall.begin(), openStall.end()),
                    openStalls, openDialog ? "shown" : "not shown");
        std::printf("  after the open          %8.1f ms busy, longest stall %6.1f ms (max %.1f), stalls > 200 ms: %d; "
                    "ID panel shows rows %.1f ms after the open began\n",
                    median(afterOpen), median(afterOpenStall),
                    *std::max_element(afterOpenStall.begin(), afterOpenStall.end()), afterOpenStalls,
                    median(panelRows));
        std::printf("  one-edit save           %8.1f ms, longest stall %6.1f ms (max %.1f), stalls > 200 ms: %d, "
                    "dialog %s\n",
                    median(save), median(saveStall), *std::max_element(saveStall.begin(), saveStall.end()),
                    saveStalls, saveDialog ? "shown" : "not shown");
        std::printf("  reload of one file      %8.1f ms until idle, longest stall %6.1f ms (max %.1f), stalls > 200 ms: "
                    "%d, dialog %s\n",
                    median(reload), median(reloadStall), *std::max_element(reloadStall.begin(), reloadStall.end()),
                    reloadStalls, reloadDialog ? "shown" : "not shown");
        const auto line = [](const char* name, const std::vector<double>& ms, const std::vector<double>& stall,
                             int stalls, bool dialog) {
            std::printf("  %-23s %8.1f ms until idle, longest stall %6.1f ms (max %.1f), stalls > 200 ms: %d, "
                        "progress dialog %s\n",
                        name, median(ms), median(stall), *std::max_element(stall.begin(), stall.end()), stalls,
                        dialog ? "shown" : "not shown");
        };
        line("language added", language, languageStall, languageStalls, languageDialog);
        line("close (not the quit)", closing, closeStall, closeStalls, closeDialog);
        line("drop, Ok, merged", dropping, dropStall, dropStalls, dropDialog);
        line("close after the drop", dropClosing, dropCloseStall, dropCloseStalls, dropCloseDialog);
        if (anchors)
            std::printf("  msgcat %8.1f ms, cat %6.1f ms over the same files\n", median(msgcats), median(cats));
        std::fflush(stdout);
    }
    return 0;
}
