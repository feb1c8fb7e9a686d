// Times ProjectController::openProject and ProjectController::saveAs on a
// generated project of 10 languages, as gettext PO files or as nested JSON
// files of the generic-json module, and reports the peak resident memory.
//
//   bench_project_open [--format po|json] [--sizes 10000,50000,...] [--runs N]
//                      [--folder path]
//   bench_project_open [work folder [number of IDs]]   (one size, one run)
//
// Every measured open and save is a whole process of its own (--measure),
// started by this one: a second open in the same process would measure a warm
// allocator, and the peak read from /proc/self/status (VmHWM) then belongs to
// opening and saving alone. The files are made once per size by another child
// (--setup). The figures are medians over the runs; each size after the first
// shows how the times grew against the number of IDs. Next to the wall-clock
// times, the processor time of the process (all threads) for each step: on a
// machine busy with other work it shows the growth more faithfully.

#include "model/FolderNode.h"
#include "model/IErrorReporter.h"
#include "model/Language.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/TranslationPackage.h"
#include "project/ProjectController.h"
#include "property/Error.h"
#include "property/PropertyValues.h"

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

namespace {

using BenchTiming::median;

const char* const languages[] = {"de-DE", "en-US", "fr-FR", "es-ES", "it-IT",
                                 "nl-NL", "pt-BR", "sv-SE", "pl-PL", "ja-JP"};
constexpr int s_groups = 50;

class PrintingReporter : public IErrorReporter
{
public:
    void reportError(const Error& error) override
    {
        ++errors;
        std::fprintf(stderr, "error: %s\n", qPrintable(error.toString()));
    }
    void reportWarning(const Error& warning) override
    {
        std::fprintf(stderr, "warning: %s\n", qPrintable(warning.toString()));
    }
    void beginDeferring() override {}
    void endDeferring() override {}

    int errors = 0;
};

bool isJson(const QString& format)
{
    return format == QLatin1String("json");
}

QByteArray textOf(const QString& language, std::mt19937& random, int id)
{
    return language.toUtf8() + " text " + QByteArray::number(random() % 100000) + " for item " + QByteArray::number(id);
}

// IDs "screen<i % 50>.label<i>", so consecutive entries go to different places
// of the sorted tree, as in files that are not sorted by key.
QByteArray poFile(const QString& language, unsigned seed, int idCount)
{
    std::mt19937 random(seed);
    QByteArray bytes = "msgid \"\"\nmsgstr \"\"\n\"Language: " + language.toUtf8()
                       + "\\n\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n";
    bytes.reserve(idCount * 90);
    for (int i = 0; i < idCount; ++i) {
        bytes += '\n';
        if (i % 10 == 0)
            bytes += "#. Shown in dialog " + QByteArray::number(i % 97) + "\n";
        bytes += "msgid \"screen" + QByteArray::number(i % s_groups) + ".label" + QByteArray::number(i) + "\"\n";
        bytes += "msgstr \"" + textOf(language, random, i) + "\"\n";
    }
    return bytes;
}

// The same IDs as nested keys: one object per screen.
QByteArray jsonFile(const QString& language, unsigned seed, int idCount)
{
    std::mt19937 random(seed);
    QByteArray bytes = "{\n";
    bytes.reserve(idCount * 60);
    for (int group = 0; group < s_groups; ++group) {
        bytes += "  \"screen" + QByteArray::number(group) + "\": {";
        bool first = true;
        for (int i = group; i < idCount; i += s_groups) {
            bytes += first ? "\n" : ",\n";
            first = false;
            bytes += "    \"label" + QByteArray::number(i) + "\": \"" + textOf(language, random, i) + "\"";
        }
        bytes += group + 1 < s_groups ? "\n  },\n" : "\n  }\n";
    }
    bytes += "}\n";
    return bytes;
}

qint64 peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

QString projectPath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("project.verba"));
}

// The project file names the files and languages only, as after a save: the
// IDs come from the translation files when the project is opened.
int setup(const QString& folder, int idCount, const QString& format)
{
    PrintingReporter reporter;
    ProjectController controller(&reporter);
    const ProjectPtr project =
        controller.newProject(isJson(format) ? QStringLiteral("generic-json") : QStringLiteral("gettext"));
    if (!project)
        return 1;
    if (isJson(format))
        project->guessFileFormat(QStringLiteral("nested"));
    auto* package = new TranslationPackage(project.data());
    package->nameProperty()->setValue(QStringLiteral("main"));
    unsigned seed = 1;
    for (const char* code : languages) {
        const QString language = QString::fromLatin1(code);
        const QString path = QDir(folder).filePath(language + (isJson(format) ? QStringLiteral(".json")
                                                                                : QStringLiteral(".po")));
        QFile file(path);
        const QByteArray bytes = isJson(format) ? jsonFile(language, seed++, idCount) : poFile(language, seed++, idCount);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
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

double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// One open and one save; prints "open-ms save-ms peak-KiB open-cpu-ms
// save-cpu-ms".
int measure(const QString& folder)
{
    PrintingReporter reporter;
    ProjectController controller(&reporter);
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = processCpuMs();
    const ProjectPtr project = controller.openProject(projectPath(folder));
    const qint64 openMs = timer.elapsed();
    const double cpuOpened = processCpuMs();
    if (!project)
        return 1;
    timer.restart();
    const bool saved = controller.saveAs(QDir(folder).filePath(QStringLiteral("copy.verba")));
    const qint64 saveMs = timer.elapsed();
    const double cpuSaved = processCpuMs();
    if (!saved)
        return 1;
    std::printf("%lld %lld %lld %.0f %.0f\n", openMs, saveMs, peakResidentKiB(), cpuOpened - cpuStart,
                cpuSaved - cpuOpened);
    std::fflush(stdout);
    // The teardown of the project is not what a user waits for.
    std::_Exit(reporter.errors == 0 ? 0 : 1);
}

struct Figures {
    double openMs = 0;
    double saveMs = 0;
    double peakMiB = 0;
    double openCpuMs = 0;
    double saveCpuMs = 0;
};

bool run(const QString& program, const QStringList& arguments, QByteArray* output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

QString withSeparators(int value)
{
    QString digits = QString::number(value);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return digits;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.value(1) == QLatin1String("--setup"))
        return setup(arguments.value(2), arguments.value(3).toInt(), arguments.value(4));
    if (arguments.value(1) == QLatin1String("--measure"))
        return measure(arguments.value(2));

    QString format = QStringLiteral("po");
    QList<int> sizes{50000};
    int runs = 3;
    QString folder;
    QStringList positional;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--format")) {
            format = arguments.value(++i);
        } else if (argument == QLatin1String("--sizes")) {
            sizes.clear();
            for (const QString& size : arguments.value(++i).split(QLatin1Char(',')))
                sizes.append(size.toInt());
        } else if (argument == QLatin1String("--runs")) {
            runs = std::max(1, arguments.value(++i).toInt());
        } else if (argument == QLatin1String("--folder")) {
            folder = arguments.value(++i);
        } else {
            positional << argument;
        }
    }
    if (!positional.isEmpty()) {
        folder = positional.value(0);
        sizes = {positional.value(1, QStringLiteral("50000")).toInt()};
        runs = 1;
    }
    if (format != QLatin1String("po") && !isJson(format)) {
        std::fprintf(stderr, "unknown format %s (po or json)\n", qPrintable(format));
        return 2;
    }

    QTemporaryDir temporary;
    const QString base = folder.isEmpty() ? temporary.path() : folder;
    std::printf("openProject and saveAs, %s project, %d languages, median of %d whole-process runs\n",
                isJson(format) ? "generic-json (nested keys)" : "gettext PO", int(std::size(languages)), runs);
    std::printf("%9s %10s %10s %10s %9s %9s %9s   growth (time ratio for the ID ratio; processor time)\n", "IDs",
                "open ms", "saveAs ms", "total ms", "peak MB", "open cpu", "save cpu");
    Figures previous;
    int previousSize = 0;
    for (int size : sizes) {
        const QString work = QDir(base).filePath(format + QLatin1Char('-') + QString::number(size));
        QDir().mkpath(work);
        if (!run(app.applicationFilePath(), {QStringLiteral("--setup"), work, QString::number(size), format},
                 nullptr)) {
            std::fprintf(stderr, "setup of %d IDs failed\n", size);
            return 1;
        }
        std::vector<double> opens, saves, peaks, openCpus, saveCpus;
        for (int r = 0; r < runs; ++r) {
            QByteArray output;
            if (!run(app.applicationFilePath(), {QStringLiteral("--measure"), work}, &output)) {
                std::fprintf(stderr, "open and save of %d IDs failed\n", size);
                return 1;
            }
            const QList<QByteArray> fields = output.trimmed().split(' ');
            opens.push_back(fields.value(0).toDouble());
            saves.push_back(fields.value(1).toDouble());
            peaks.push_back(fields.value(2).toDouble() / 1024.0);
            openCpus.push_back(fields.value(3).toDouble());
            saveCpus.push_back(fields.value(4).toDouble());
        }
        const Figures figures{median(opens), median(saves), median(peaks), median(openCpus), median(saveCpus)};
        std::printf("%9s %10.0f %10.0f %10.0f %9.0f %9.0f %9.0f", qPrintable(withSeparators(size)), figures.openMs,
                    figures.saveMs, figures.openMs + figures.saveMs, figures.peakMiB, figures.openCpuMs,
                    figures.saveCpuMs);
        if (previousSize > 0 && previous.openMs > 0 && previous.saveMs > 0 && previous.openCpuMs > 0
            && previous.saveCpuMs > 0) {
            std::printf("   x%.1f IDs: open x%.1f, saveAs x%.1f; cpu x%.1f, x%.1f", double(size) / previousSize,
                        figures.openMs / previous.openMs, figures.saveMs / previous.saveMs,
                        figures.openCpuMs / previous.openCpuMs, figures.saveCpuMs / previous.saveCpuMs);
        }
        std::printf("\n");
        std::fflush(stdout);
        previous = figures;
        previousSize = size;
    }
    return 0;
}
