// The time from starting the program to its first visible window, to the
// window that shows the opened project, and until the process goes idle, with
// its resident size then and its peak; run by hand under xvfb-run (it asks
// xdotool whether the windows are up):
//
//   xvfb-run -a bench_startup [runs]
//
// First on the bundled example project, then on one realistic gettext catalog
// of 10,000 and of 50,000 messages (the catalog and its msgids as the source
// texts), then on the generated project of bench_project_open (50,000 IDs, 10
// languages, gettext PO), whose own openProject figure it prints for
// comparison. Every run is a fresh process in a fresh settings folder; the
// figures are medians.

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using BenchTiming::median;

constexpr int s_largeIds = 50000;
constexpr int s_deadlineMs = 600000;
// Idle: the process (all its threads) used at most one clock tick of
// processor time over this long.
constexpr int s_quietMs = 500;
constexpr int s_idleDeadlineMs = 120000;

// Whether the process shows a window; with a title, one whose title holds it.
bool windowShown(qint64 pid, const QString& title)
{
    QStringList arguments{QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                          QStringLiteral("--pid"), QString::number(pid)};
    if (!title.isEmpty())
        arguments << QStringLiteral("--name") << QRegularExpression::escape(title);
    QProcess search;
    search.start(QStringLiteral("xdotool"), arguments);
    search.waitForFinished();
    return search.exitCode() == 0 && !search.readAllStandardOutput().trimmed().isEmpty();
}

// User and system clock ticks of the process so far, -1 once it is gone.
long long processorTicks(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = file.readAll();
    // The fields after the command's closing parenthesis, which may hold blanks.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return fields.at(11).toLongLong() + fields.at(12).toLongLong();
}

// A "Vm…:" line of /proc/<pid>/status, in MiB.
double statusMiB(qint64 pid, const char* field)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

struct Times
{
    // Milliseconds to the first visible window of the process, to the window
    // titled with the project (it has opened), and to the start of the first
    // quiet stretch after it; -1 when none came.
    double mapped = -1;
    double titled = -1;
    double idle = -1;
    // Resident size once idle, and the peak up to then.
    double residentMiB = -1;
    double peakMiB = -1;
};

// Waits from the titled window until the process goes idle.
void timeToIdle(QProcess& process, const QElapsedTimer& timer, Times* times)
{
    const qint64 pid = process.processId();
    double quietSince = double(timer.nsecsElapsed()) / 1e6;
    long long ticksThen = processorTicks(pid);
    while (process.state() != QProcess::NotRunning && timer.elapsed() < times->titled + s_idleDeadlineMs) {
        process.waitForFinished(20);
        const double now = double(timer.nsecsElapsed()) / 1e6;
        const long long ticks = processorTicks(pid);
        if (ticks < 0)
            return;
        if (ticks > ticksThen + 1) {
            quietSince = now;
            ticksThen = ticks;
        } else if (now - quietSince >= s_quietMs) {
            times->idle = quietSince;
            times->residentMiB = statusMiB(pid, "VmRSS");
            times->peakMiB = statusMiB(pid, "VmHWM");
            return;
        }
    }
}

Times timeToWindow(const QString& program, const QString& project)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, {project});
    process.waitForStarted();
    const QString title = QFileInfo(project).fileName();
    Times times;
    while (timer.elapsed() < s_deadlineMs && process.state() != QProcess::NotRunning) {
        if (times.mapped < 0 && windowShown(process.processId(), QString()))
            times.mapped = double(timer.nsecsElapsed()) / 1e6;
        if (times.mapped >= 0 && windowShown(process.processId(), title)) {
            times.titled = double(timer.nsecsElapsed()) / 1e6;
            timeToIdle(process, timer, &times);
            break;
        }
        // Also hears a process that ended (one that could not reach the display, say).
        process.waitForFinished(5);
    }
    process.kill();
    process.waitForFinished();
    return times;
}

void report(const char* name, const QString& program, const QString& project, int runs)
{
    std::vector<double> mapped;
    std::vector<double> titled;
    std::vector<double> idle;
    std::vector<double> resident;
    std::vector<double> peak;
    for (int i = 0; i < runs; ++i) {
        const Times times = timeToWindow(program, project);
        if (times.titled < 0) {
            std::printf("  %s: no window appeared\n", name);
            return;
        }
        if (times.idle < 0) {
            std::printf("  %s: not idle within %d s of its window\n", name, s_idleDeadlineMs / 1000);
            return;
        }
        mapped.push_back(times.mapped);
        titled.push_back(times.titled);
        idle.push_back(times.idle);
        resident.push_back(times.residentMiB);
        peak.push_back(times.peakMiB);
    }
    std::printf("  %s (medians of %d):\n"
                "    %8.1f ms to the first visible window, %8.1f ms to the window with the project,"
                " %8.1f ms to idle\n"
                "    %8.1f MiB resident once idle, %8.1f MiB peak\n",
                name, runs, median(mapped), median(titled), median(idle), median(resident), median(peak));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const QDir bin(QCoreApplication::applicationDirPath());
    const QString program = bin.filePath(QStringLiteral("verbatrix"));

    QTemporaryDir work;
    const QString example = work.filePath(QStringLiteral("example"));
    QDir().mkpath(example + QStringLiteral("/po"));
    for (const char* file : {"demo.verba", "po/en-US.po", "po/de-DE.po"})
        QFile::copy(QStringLiteral(VX_EXAMPLE_DIR "/") + QLatin1String(file), example + QLatin1Char('/') + QLatin1String(file));
    std::printf("start-up to the first window\n");
    report("example project", program, example + QStringLiteral("/demo.verba"), runs);

    const QString generator = bin.filePath(QStringLiteral("bench_project_open"));
    // A generated project in its own folder; empty when it could not be made.
    const auto generated = [&](const QString& name, int ids, const QString& shape, int languages) {
        const QString folder = work.filePath(name);
        QDir().mkpath(folder);
        if (QProcess::execute(generator, {QStringLiteral("--setup"), folder, QString::number(ids), QStringLiteral("po"),
                                          shape, QString::number(languages)})
            != 0) {
            std::printf("  %s: could not be generated with %s\n", qPrintable(name), qPrintable(generator));
            return QString();
        }
        const QStringList projects = QDir(folder).entryList({QStringLiteral("*.verba")});
        return projects.isEmpty() ? QString() : QDir(folder).filePath(projects.first());
    };
    for (const int ids : {10000, s_largeIds}) {
        const QString catalog = generated(QStringLiteral("catalog%1").arg(ids), ids, QStringLiteral("realistic"), 1);
        if (catalog.isEmpty())
            return 1;
        report(qPrintable(QStringLiteral("one realistic catalog of %1 messages").arg(ids)), program, catalog, runs);
    }
    const QString large = generated(QStringLiteral("large"), s_largeIds, QStringLiteral("plain"), 10);
    if (large.isEmpty())
        return 1;
    report("50,000 IDs x 10 languages", program, large, runs);
    std::printf("openProject of the same project (bench_project_open):\n");
    std::fflush(stdout);
    QProcess::execute(generator, {QStringLiteral("--format"), QStringLiteral("po"), QStringLiteral("--sizes"),
                                  QString::number(s_largeIds), QStringLiteral("--runs"), QString::number(runs)});
    return 0;
}
