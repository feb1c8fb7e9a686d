// The time from starting the program to its first visible window, and to the
// window that shows the opened project, run by hand under xvfb-run (it asks
// xdotool whether the windows are up):
//
//   xvfb-run -a bench_startup [runs]
//
// First on the bundled example project, then on the generated project of
// bench_project_open (50,000 IDs, 10 languages, gettext PO), whose own
// openProject figure it prints for comparison. Every run is a fresh process
// in a fresh settings folder; the figures are medians.

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using BenchTiming::median;

constexpr int s_largeIds = 50000;
constexpr int s_deadlineMs = 600000;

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

struct Times
{
    // Milliseconds to the first visible window of the process, and to the
    // window titled with the project (it has opened); -1 when none came.
    double mapped = -1;
    double titled = -1;
};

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
            break;
        }
        QThread::msleep(5);
    }
    process.kill();
    process.waitForFinished();
    return times;
}

void report(const char* name, const QString& program, const QString& project, int runs)
{
    std::vector<double> mapped;
    std::vector<double> titled;
    for (int i = 0; i < runs; ++i) {
        const Times times = timeToWindow(program, project);
        if (times.titled < 0) {
            std::printf("  %s: no window appeared\n", name);
            return;
        }
        mapped.push_back(times.mapped);
        titled.push_back(times.titled);
    }
    std::printf("  %s: %8.1f ms to the first visible window, %8.1f ms to the window with the project (medians of %d)\n",
                name, median(mapped), median(titled), runs);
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

    const QString large = work.filePath(QStringLiteral("large"));
    QDir().mkpath(large);
    const QString generator = bin.filePath(QStringLiteral("bench_project_open"));
    if (QProcess::execute(generator, {QStringLiteral("--setup"), large, QString::number(s_largeIds),
                                      QStringLiteral("po")}) != 0) {
        std::printf("  large project: could not be generated with %s\n", qPrintable(generator));
        return 1;
    }
    const QStringList projects = QDir(large).entryList({QStringLiteral("*.verba")});
    if (projects.isEmpty())
        return 1;
    report("50,000 IDs x 10 languages", program, QDir(large).filePath(projects.first()), runs);
    std::printf("openProject of the same project (bench_project_open):\n");
    std::fflush(stdout);
    QProcess::execute(generator, {QStringLiteral("--format"), QStringLiteral("po"), QStringLiteral("--sizes"),
                                  QString::number(s_largeIds), QStringLiteral("--runs"), QString::number(runs)});
    return 0;
}
