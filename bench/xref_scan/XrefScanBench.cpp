// The source-reference scan over a generated tree of 10,000 files (about
// 100 MB in 100 folders of .js .jsx .ts .tsx .vue .html) holding i18next
// usages (t('ns:key'), i18next.t("a.b"), i18nKey="x", calls split over lines)
// and look-alikes, with the i18next framework's own usage expression. Ours:
// the file listing (FileWatcher::scan) and the extraction (scanSourceFiles)
// timed apart. The anchor: ripgrep with the same expression, counting
// matches, when it is installed (the run script installs it). One warm-up,
// then five runs each, taking turns; medians. The match totals must agree.

#include "core/BuiltInResources.h"
#include "core/Error.h"
#include "core/FileTools.h"
#include "model/IErrorReporter.h"
#include "model/IFrameworkInfo.h"
#include "model/Project.h"
#include "project/ProjectController.h"
#include "services/xref/FileWatcher.h"
#include "services/xref/XrefUpdater.h"

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>

#include <cstdio>
#include <utility>
#include <vector>

namespace {

using BenchTiming::elapsedMs;
using BenchTiming::median;

constexpr int s_folders = 100;
constexpr int s_files = 10000;
constexpr int s_bytesPerFile = 10000;
constexpr int s_runs = 5;

// Errors are printed, warnings are dropped.
class PrintingReporter : public IErrorReporter
{
public:
    void reportError(const Error& error) override { std::printf("error: %s\n", qPrintable(error.toString())); }
    void reportWarning(const Error&) override {}
    void beginDeferring() override {}
    void endDeferring() override {}
};

// One line of code: a usage in one of the forms, or a look-alike.
QByteArray codeLine(QRandomGenerator& random, int n)
{
    // The key depends on n alone, the form on the random generator: n = 1234 gives
    // section34.key237 (1234 % 50 and 1234 % 997).
    const QByteArray key = "section" + QByteArray::number(n % 50) + ".key" + QByteArray::number(n % 997);
    // Of the ten values, 0 to 3 are usages, 4 and 5 look-alikes, and 6 to 9 fall to the default,
    // so about four lines in ten are plain code.
    switch (random.bounded(10)) {
    case 0:
        return "  const label = t('common:" + key + "');\n";
    case 1:
        return "  title = i18next.t(\"" + key + "\", { count });\n";
    case 2:
        return "  <Trans i18nKey=\"" + key + "\" />\n";
    // The call is spread over four lines, so an expression can only match it if the match may
    // cross line ends.
    case 3:
        return "  message = t(\n    '" + key + "',\n    options\n  );\n";
    // Here and in the next case, t( stands directly before a quoted key, as in a real call, but is
    // the end of a longer name.
    case 4:
        return "  const y = format('" + key + "'); // format(, not t(\n";
    case 5:
        return "  const z = obj.at('" + key + "');\n";
    default:
        return "  let value" + QByteArray::number(n) + " = compute(" + QByteArray::number(n * 7) + ");\n";
    }
}

QStringList makeTree(const QString& root)
{
    static const char* const extensions[] = {"js", "jsx", "ts", "tsx", "vue", "html"};
    // The fixed seed gives the same tree on each start, so the figures of different starts can be
    // compared.
    QRandomGenerator random(20261216);
    QStringList files;
    for (int i = 0; i < s_files; ++i) {
        // File 1234 becomes module34/file1234.vue: 1234 % 100 = 34, and 1234 % 6 = 4 picks the
        // fifth extension.
        const QString path = QStringLiteral("%1/module%2/file%3.%4")
                                 .arg(root)
                                 .arg(i % s_folders)
                                 .arg(i)
                                 .arg(QLatin1String(extensions[i % 6]));
        QByteArray text;
        // The loop stops only after the line that crosses the limit, so a file ends a little over
        // s_bytesPerFile. The extra 200 bytes hold that last line without a new allocation.
        text.reserve(s_bytesPerFile + 200);
        for (int n = 0; text.size() < s_bytesPerFile; ++n)
            text += codeLine(random, i * 31 + n);
        FileTools::writeFile(path, text);
        files << path;
    }
    return files;
}

// Matches, not references: a match carries one reference per ID.
int matchCount(const XrefTable& table)
{
    // The set is keyed by file and position, so references that share both count once: a match
    // with two IDs adds one. This makes the number comparable to ripgrep's count of matches.
    QSet<QPair<QString, int>> matches;
    table.forEach(
        [&matches](const Xreference& reference) { matches.insert({reference.filePath(), reference.position()}); });
    return int(matches.size());
}

// Processor time (user and system) of this process, or of its finished
// children, in milliseconds: on a loaded machine the wall times of both
// sides swing with the load, their processor times much less.
double cpuMs(int who)
{
    // Seconds and microseconds are both turned into milliseconds: 1 s and 250,000 µs give 1000 +
    // 250 = 1250.
    rusage usage{};
    getrusage(who, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// ripgrep's total, or -1 when it is missing.
std::pair<double, long> ripgrep(const QString& program, const QString& root, const QString& expression,
                                const QStringList& patterns)
{
    // These options bring ripgrep close to our scan: -P selects PCRE2, the engine behind
    // QRegularExpression, -U lets a match cross lines, and --multiline-dotall does what
    // DotMatchesEverythingOption does. Config and ignore files are left out so that the machine's
    // setup has no influence. Without file names, each output line is a bare number.
    QStringList arguments{QStringLiteral("-P"), QStringLiteral("-U"), QStringLiteral("--multiline-dotall"),
                          QStringLiteral("--no-config"), QStringLiteral("--no-ignore"), QStringLiteral("--count-matches"),
                          QStringLiteral("--no-filename")};
    // Only the include patterns are passed on. Our scan also applies the framework's exclusions,
    // so the totals can only agree while the tree holds nothing that those would drop.
    for (const QString& pattern : patterns)
        arguments << QStringLiteral("-g") << pattern;
    // With -e, an expression that begins with a dash is not read as an option.
    arguments << QStringLiteral("-e") << expression << root;
    QElapsedTimer timer;
    timer.start();
    QProcess rg;
    rg.start(program, arguments);
    // Waits without a time limit. The process has to be finished before the caller reads
    // RUSAGE_CHILDREN, which covers only children that have ended and been waited for.
    rg.waitForFinished(-1);
    const double ms = elapsedMs(timer);
    // Adds up one count per file. The empty piece after the last line break converts to 0.
    long total = 0;
    for (const QByteArray& line : rg.readAllStandardOutput().split('\n'))
        total += line.trimmed().toLong();
    return {ms, total};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    registerBuiltInResources();
    std::printf("cores: %d\n", QThread::idealThreadCount());
    PrintingReporter reporter;
    ProjectController controller(&reporter);
    const ProjectPtr project = controller.newProject(QStringLiteral("i18next"));
    if (!project || !project->frameworkInfo()) {
        std::printf("no i18next framework\n");
        return 1;
    }
    // A plain pointer obtained from the project, so the project has to be kept for the whole run.
    const IFrameworkInfo* framework = project->frameworkInfo();
    QRegularExpression expression = framework->sourceScannerRx();
    // Replaces whatever options the framework's expression carried. Only the pattern text goes to
    // ripgrep, so both sides run with the same setting. A further option set here needs its
    // counterpart in ripgrep().
    expression.setPatternOptions(QRegularExpression::DotMatchesEverythingOption);
    // Compiles the expression now, so that this cost does not fall into a timed run.
    expression.optimize();
    std::printf("expression: %s\n", qPrintable(expression.pattern()));

    QTemporaryDir dir;
    QElapsedTimer build;
    build.start();
    const QStringList files = makeTree(dir.path());
    std::printf("tree: %d files, %d folders, written in %.0f ms\n", int(files.size()), s_folders, elapsedMs(build));

    FileWatcher::ScannerData data;
    data.directories = {dir.path()};
    data.includePatterns = framework->sourcesToScan();
    data.excludePatterns = framework->sourcesToExclude();
    data.excludedDirectoryNames = framework->excludeDirs();

    const QString rg = QStandardPaths::findExecutable(QStringLiteral("rg"));
    std::vector<double> listing;
    std::vector<double> extraction;
    std::vector<double> ours;
    std::vector<double> anchor;
    std::vector<double> ourCpu;
    std::vector<double> anchorCpu;
    int ourMatches = 0;
    // Stays -1 when ripgrep is not installed, as it is then never called.
    long anchorMatches = -1;
    // Six passes: run 0 is the warm-up, whose times are not kept, and runs 1 to 5 are measured.
    for (int run = 0; run <= s_runs; ++run) {
        QElapsedTimer timer;
        // Spans listing and extraction together. It sums the time of all threads, so it can exceed
        // the wall time.
        const double cpuBefore = cpuMs(RUSAGE_SELF);
        timer.start();
        const FileWatcher::RefreshResult listed = FileWatcher::scan(data);
        const double listMs = elapsedMs(timer);
        timer.restart();
        // Works on the files the listing has just reported, so the listing has to run first in
        // each pass.
        const XrefTable table =
            scanSourceFiles(listed.changes, expression, framework->sourceScannerSubRx(), {}, true, nullptr);
        const double extractMs = elapsedMs(timer);
        const double cpu = cpuMs(RUSAGE_SELF) - cpuBefore;
        // Counted after both clocks have been read, so building the set is not charged to the
        // scan.
        ourMatches = matchCount(table);
        if (run > 0) {
            listing.push_back(listMs);
            extraction.push_back(extractMs);
            ours.push_back(listMs + extractMs);
            ourCpu.push_back(cpu);
        }
        if (!rg.isEmpty()) {
            // The system adds up the time of all finished children, so one run's share is the
            // difference between two readings.
            const double childBefore = cpuMs(RUSAGE_CHILDREN);
            const auto [ms, total] = ripgrep(rg, dir.path(), expression.pattern(), data.includePatterns);
            anchorMatches = total;
            if (run > 0) {
                anchor.push_back(ms);
                anchorCpu.push_back(cpuMs(RUSAGE_CHILDREN) - childBefore);
            }
        }
    }
    std::printf("ours: listing %.0f ms + extraction %.0f ms = %.0f ms (median of %d), %d matches; processor %.0f ms\n",
                median(listing), median(extraction), median(ours), s_runs, ourMatches, median(ourCpu));
    // Leaves before the lines below take the median of the anchor vectors, which are empty in this
    // case.
    if (rg.isEmpty()) {
        std::printf("anchor: ripgrep not installed\n");
        return 0;
    }
    std::printf("anchor: ripgrep %.0f ms (median of %d), %ld matches; processor %.0f ms\n", median(anchor), s_runs,
                anchorMatches, median(anchorCpu));
    // A mismatch is only printed; the exit code stays 0. The totals compared are those of the last
    // run.
    std::printf("ratio: %.2f x ripgrep; totals %s\n", median(ours) / median(anchor),
                anchorMatches == ourMatches ? "agree" : "DIFFER");
    return 0;
}
