// Times what the window does when one translation file of an open project
// changed on disk (ProjectController::translationFilesChangedOnDisk, then
// reloadTranslationFiles and rememberTranslationFileStates, with undo
// recording on), next to a full ProjectController::openProject of the same
// project: 10 gettext PO files of N IDs each, plain or (--shape realistic)
// of the shape real catalogs have (RealisticPo.h). The changed file has one
// text changed, one ID added and one removed. A third figure reloads the same
// change with the kept reads switched off, so every file is parsed again.
// msgcat and cat over the same files run in the same rotation, as the
// yardsticks; one warm-up round is not counted.
//
//   bench_reload_one_file [--ids N] [--shape plain|realistic] [--runs N] [--folder path]
//
// Every measurement is a whole process (--measure), so the peak resident
// memory (VmHWM) belongs to that open or that open and reload alone. Medians
// over the runs; next to the wall-clock time, the processor time of the
// process, which a busy machine distorts less. "open, nothing kept" opens with the kept reads switched off:
// the difference of the peaks is what keeping them costs.

#include "core/Error.h"
#include "model/FolderNode.h"
#include "model/IErrorReporter.h"
#include "model/Language.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/TranslationPackage.h"
#include "project/ProjectController.h"
#include "property/PropertyValues.h"

#include "BenchTiming.h"
#include "LoaderWorkload.h"
#include "PrintingReporter.h"
#include "RealisticPo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

namespace {

using BenchTiming::elapsedMs;
using BenchTiming::median;

const char* const languages[] = {"de-DE", "en-US", "fr-FR", "es-ES", "it-IT",
                                 "nl-NL", "pt-BR", "sv-SE", "pl-PL", "ja-JP"};
constexpr int s_groups = 50;

// IDs "screen<i % 50>.label<i>". The changed variant gives entry 100 another
// text, leaves entry 200 out and adds one ID at the end.
QByteArray plainPoFile(const QString& language, unsigned seed, int idCount, bool changed)
{
    std::mt19937 random(seed);
    QByteArray bytes = "msgid \"\"\nmsgstr \"\"\n\"Language: " + language.toUtf8()
                       + "\\n\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n";
    bytes.reserve(idCount * 90);
    for (int i = 0; i < idCount; ++i) {
        QByteArray text = language.toUtf8() + " text " + QByteArray::number(random() % 100000) + " for item "
                          + QByteArray::number(i);
        if (changed && i == 200)
            continue;
        if (changed && i == 100)
            text = "changed on disk";
        bytes += '\n';
        if (i % 10 == 0)
            bytes += "#. Shown in dialog " + QByteArray::number(i % 97) + "\n";
        bytes += "msgid \"screen" + QByteArray::number(i % s_groups) + ".label" + QByteArray::number(i) + "\"\n";
        bytes += "msgstr \"" + text + "\"\n";
    }
    if (changed)
        bytes += "\nmsgid \"screen0.added\"\nmsgstr \"added on disk\"\n";
    return bytes;
}

bool s_realistic = false;

QByteArray poFile(const QString& language, unsigned seed, int idCount, bool changed)
{
    return s_realistic ? RealisticPo::file(language, seed, idCount, changed)
                       : plainPoFile(language, seed, idCount, changed);
}

QString projectPath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("project.verba"));
}

QString filePath(const QString& folder, const char* language)
{
    return QDir(folder).filePath(QString::fromLatin1(language) + QStringLiteral(".po"));
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

int setup(const QString& folder, int idCount)
{
    PrintingReporter reporter;
    ProjectController controller(&reporter);
    const ProjectPtr project = controller.newProject(QStringLiteral("gettext"));
    if (!project)
        return 1;
    auto* package = new TranslationPackage(project.data());
    package->nameProperty()->setValue(QStringLiteral("main"));
    unsigned seed = 1;
    for (const char* code : languages) {
        const QString language = QString::fromLatin1(code);
        const QString path = filePath(folder, code);
        if (!writeFile(path, poFile(language, seed++, idCount, false)))
            return 1;
        auto* entry = new Language(project.data());
        entry->codeProperty()->setValue(language);
        project->languages()->add(static_cast<Property*>(entry));
        auto* url = new TranslationUrl(project.data());
        url->languageProperty()->setValue(language);
        url->pathProperty()->setValue(GFileName(path));
        package->translationUrls()->add(static_cast<Property*>(url));
    }
    project->translationPackages()->add(static_cast<Property*>(package));
    auto* node = new PackageNode(project.data());
    node->nameProperty()->setValue(QStringLiteral("main"));
    node->treePathProperty()->setValue(QStringList{QStringLiteral("main")});
    project->folderNode()->children()->add(static_cast<Property*>(node));
    project->filenameProperty()->setValue(GFileName(projectPath(folder)));
    try {
        controller.writeProjectFile(projectPath(folder));
    } catch (const Error& error) {
        std::fprintf(stderr, "error: %s\n", qPrintable(error.toString()));
        return 1;
    }
    return 0;
}

using LoaderWorkload::peakResidentKiB;

double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// mode "open", "open-nothing-kept", "reload" or "reload-nothing-kept"; prints
// "ms peak-KiB reused-urls cpu-ms".
int measure(const QString& folder, const QString& mode, int idCount)
{
    PrintingReporter reporter;
    ProjectController controller(&reporter);
    const bool keep = !mode.endsWith(QLatin1String("nothing-kept"));
    controller.setReusesFileReads(keep);
    QElapsedTimer timer;
    timer.start();
    double cpuStart = processCpuMs();
    const ProjectPtr project = controller.openProject(projectPath(folder));
    double ms = elapsedMs(timer);
    double cpuMs = processCpuMs() - cpuStart;
    if (!project)
        return 1;
    int reused = controller.lastLoadReusedUrls();
    if (mode.startsWith(QLatin1String("reload"))) {
        const QString changed = filePath(folder, languages[0]);
        if (!writeFile(changed, poFile(QString::fromLatin1(languages[0]), 1, idCount, true)))
            return 1;
        timer.restart();
        cpuStart = processCpuMs();
        if (!controller.translationFilesChangedOnDisk()) {
            std::fprintf(stderr, "the change was not seen\n");
            return 1;
        }
        const bool reloaded = controller.reloadTranslationFiles();
        controller.rememberTranslationFileStates();
        ms = elapsedMs(timer);
        cpuMs = processCpuMs() - cpuStart;
        reused = controller.lastLoadReusedUrls();
        // The next run starts from the same files.
        if (!writeFile(changed, poFile(QString::fromLatin1(languages[0]), 1, idCount, false)) || !reloaded)
            return 1;
    }
    std::printf("%.0f %lld %d %.0f\n", ms, peakResidentKiB(), reused, cpuMs);
    std::fflush(stdout);
    // The teardown of the project is not what a user waits for.
    std::_Exit(reporter.errors == 0 ? 0 : 1);
}

bool run(const QString& program, const QStringList& arguments, QByteArray* output, double* wallMs = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;
    if (wallMs)
        *wallMs = elapsedMs(timer);
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    s_realistic = arguments.contains(QLatin1String("realistic"));
    if (arguments.value(1) == QLatin1String("--setup"))
        return setup(arguments.value(2), arguments.value(3).toInt());
    if (arguments.value(1) == QLatin1String("--measure"))
        return measure(arguments.value(2), arguments.value(3), arguments.value(4).toInt());

    int idCount = 50000;
    int runs = 3;
    QString folder;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--ids"))
            idCount = arguments.value(++i).toInt();
        else if (argument == QLatin1String("--runs"))
            runs = std::max(1, arguments.value(++i).toInt());
        else if (argument == QLatin1String("--folder"))
            folder = arguments.value(++i);
        else if (argument == QLatin1String("--shape"))
            ++i; // read above: the children are told with the same word
    }
    const QString shape = s_realistic ? QStringLiteral("realistic") : QStringLiteral("plain");

    QTemporaryDir temporary;
    const QString work = QDir(folder.isEmpty() ? temporary.path() : folder).filePath(QStringLiteral("reload"));
    QDir().mkpath(work);
    if (!run(app.applicationFilePath(), {QStringLiteral("--setup"), work, QString::number(idCount), shape},
             nullptr)) {
        std::fprintf(stderr, "setup failed\n");
        return 1;
    }
    QStringList files;
    for (const char* code : languages)
        files << filePath(work, code);
    const bool anchors = !QStandardPaths::findExecutable(QStringLiteral("msgcat")).isEmpty();
    std::printf("one changed file of %d gettext PO files (%s), %d IDs each; median of %d whole-process runs after "
                "one warm-up, steps rotated\n",
                int(std::size(languages)), qPrintable(shape), idCount, runs);
    std::printf("%-30s %9s %9s %9s %7s\n", "", "ms", "cpu ms", "peak MB", "reused");
    const char* const modes[][2] = {
        {"open", "openProject"},
        {"open-nothing-kept", "openProject, nothing kept"},
        {"reload", "reload of the changed file"},
        {"reload-nothing-kept", "reload, every file parsed"},
    };
    constexpr int modeCount = int(std::size(modes));
    // The modes, then msgcat and cat over the ten files.
    constexpr int stepCount = modeCount + 2;
    std::vector<double> times[stepCount], peaks[modeCount], reused[modeCount], cpus[modeCount];
    for (int r = 0; r <= runs; ++r) {
        const bool counted = r > 0;
        for (int k = 0; k < stepCount; ++k) {
            const int step = (k + r) % stepCount;
            double wallMs = 0;
            if (step >= modeCount) {
                if (!anchors)
                    continue;
                const bool ok = step == modeCount
                                    ? run(QStringLiteral("msgcat"),
                                          QStringList{QStringLiteral("-o"), QStringLiteral("/dev/null")} + files,
                                          nullptr, &wallMs)
                                    : run(QStringLiteral("sh"),
                                          QStringList{QStringLiteral("-c"), QStringLiteral("cat \"$@\" > /dev/null"),
                                                      QStringLiteral("cat")} + files,
                                          nullptr, &wallMs);
                if (!ok) {
                    std::fprintf(stderr, "the yardstick failed\n");
                    return 1;
                }
                if (counted)
                    times[step].push_back(wallMs);
                continue;
            }
            QByteArray output;
            if (!run(app.applicationFilePath(),
                     {QStringLiteral("--measure"), work, QString::fromLatin1(modes[step][0]), QString::number(idCount),
                      shape},
                     &output)) {
                std::fprintf(stderr, "%s failed\n", modes[step][0]);
                return 1;
            }
            if (!counted)
                continue;
            const QList<QByteArray> fields = output.trimmed().split(' ');
            times[step].push_back(fields.value(0).toDouble());
            peaks[step].push_back(fields.value(1).toDouble() / 1024.0);
            reused[step].push_back(fields.value(2).toDouble());
            cpus[step].push_back(fields.value(3).toDouble());
        }
    }
    for (int step = 0; step < modeCount; ++step)
        std::printf("%-30s %9.0f %9.0f %9.0f %7.0f\n", modes[step][1], median(times[step]), median(cpus[step]),
                    median(peaks[step]), median(reused[step]));
    if (anchors) {
        std::printf("%-30s %9.0f\n", "msgcat over the 10 files", median(times[modeCount]));
        std::printf("%-30s %9.0f\n", "cat of the 10 files", median(times[modeCount + 1]));
    }
    return 0;
}
