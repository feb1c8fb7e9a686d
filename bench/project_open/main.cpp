// Times ProjectController::openProject and ProjectController::saveAs on a
// generated project of 10 languages, as gettext PO files or as nested JSON
// files of the generic-json module, and reports the peak resident memory.
// Then the work a user repeats on that project: opening the project file a
// save wrote (reopen), and saving after a one-letter edit (one edit), with
// the number of translation files that save rewrote. For PO, msgcat and cat
// over the same files run in the same rotation, as the yardsticks: a tool
// that parses every file, and one that only reads them. The PO files are
// plain (one short text per ID, few comments) or, with --shape realistic, of
// the shape real catalogs have (RealisticPo.h: plurals, contexts, comment
// lines, wrapped texts).
//
//   bench_project_open [--format po|json] [--shape plain|realistic]
//                      [--sizes 10000,50000,...] [--runs N] [--folder path]
//   bench_project_open [work folder [number of IDs]]   (one size, one run)
//
// Each size runs one warm-up round that is not counted, then the rounds,
// each in a rotated order of the steps.
//
// Every measured open and save is a whole process of its own (--measure),
// started by this one: a second open in the same process would measure a warm
// allocator, and the peak read from /proc/self/status (VmHWM) then belongs to
// opening and saving alone. The files are made once per size by another child
// (--setup). The figures are medians over the runs; each size after the first
// shows how the times grew against the number of IDs. Next to the wall-clock
// times, the processor time of the process (all threads) for each step: on a
// machine busy with other work it shows the growth more faithfully.
//
// The cost of one translation (one ID in one language) at the open: the peak
// resident memory divided by the translations the tree holds after it, and
// the heap allocations the open made, counted at malloc (AllocationCount.h),
// divided the same way.

#include "core/Error.h"
#include "model/CollectNodesVisitor.h"
#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/IErrorReporter.h"
#include "model/Language.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "model/TranslationPackage.h"
#include "project/ProjectController.h"
#include "property/PropertyValues.h"

#include "AllocationCount.h"
#include "BenchTiming.h"
#include "LoaderWorkload.h"
#include "PrintingReporter.h"
#include "RealisticPo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

namespace {

using BenchTiming::median;

const char* const languages[] = {"de-DE", "en-US", "fr-FR", "es-ES", "it-IT",
                                 "nl-NL", "pt-BR", "sv-SE", "pl-PL", "ja-JP"};
constexpr int s_groups = 50;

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

using LoaderWorkload::peakResidentKiB;

QString projectPath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("project.verba"));
}

// The project file names the files and languages only, as after a save: the
// IDs come from the translation files when the project is opened. The first
// languageCount languages get a file (one: a single catalog, whose msgids are
// the source texts).
int setup(const QString& folder, int idCount, const QString& format, bool realistic, int languageCount)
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
    for (int index = 0; index < std::clamp(languageCount, 1, int(std::size(languages))); ++index) {
        const QString language = QString::fromLatin1(languages[index]);
        const QString path = QDir(folder).filePath(language + (isJson(format) ? QStringLiteral(".json")
                                                                                : QStringLiteral(".po")));
        QFile file(path);
        const QByteArray bytes = isJson(format) ? jsonFile(language, seed++, idCount)
                                 : realistic    ? RealisticPo::file(language, seed++, idCount)
                                                : poFile(language, seed++, idCount);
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

QString savedPath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("saved.verba"));
}

QStringList translationFiles(const QString& folder)
{
    const QDir dir(folder);
    QStringList files;
    for (const QString& name : dir.entryList({QStringLiteral("*.po"), QStringLiteral("*.json")}, QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}

qint64 translationCount(const ProjectPtr& project)
{
    qint64 count = 0;
    for (const ConceptNode* concept : CollectNodesVisitor::collectConceptNodes(project->folderNode()))
        count += concept->translationsProperty()->count();
    return count;
}

// One open and one save of the first project file; prints "open-ms save-ms
// peak-KiB open-cpu-ms save-cpu-ms translations open-peak-KiB
// open-allocations".
int measure(const QString& folder)
{
    PrintingReporter reporter;
    ProjectController controller(&reporter);
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = processCpuMs();
    const std::uint64_t allocationsStart = AllocationCount::allocations();
    const ProjectPtr project = controller.openProject(projectPath(folder));
    const std::uint64_t openAllocations = AllocationCount::allocations() - allocationsStart;
    const qint64 openMs = timer.elapsed();
    const double cpuOpened = processCpuMs();
    if (!project)
        return 1;
    const qint64 openPeakKiB = peakResidentKiB();
    const qint64 translations = translationCount(project);
    timer.restart();
    const bool saved = controller.saveAs(QDir(folder).filePath(QStringLiteral("copy.verba")));
    const qint64 saveMs = timer.elapsed();
    const double cpuSaved = processCpuMs();
    if (!saved)
        return 1;
    std::printf("%lld %lld %lld %.0f %.0f %lld %lld %llu\n", openMs, saveMs, peakResidentKiB(), cpuOpened - cpuStart,
                cpuSaved - cpuOpened, translations, openPeakKiB, static_cast<unsigned long long>(openAllocations));
    std::fflush(stdout);
    // The teardown of the project is not what a user waits for.
    std::_Exit(reporter.errors == 0 ? 0 : 1);
}

// Opens the first project file and saves it as the one a save writes, so
// that reopen has a project file that holds every ID.
int prepareSaved(const QString& folder)
{
    PrintingReporter reporter;
    ProjectController controller(&reporter);
    if (!controller.openProject(projectPath(folder)) || !controller.saveAs(savedPath(folder)))
        return 1;
    std::_Exit(reporter.errors == 0 ? 0 : 1);
}

// Opens the saved project file; prints "open-ms peak-KiB file-bytes".
int measureReopen(const QString& folder)
{
    PrintingReporter reporter;
    ProjectController controller(&reporter);
    QElapsedTimer timer;
    timer.start();
    const ProjectPtr project = controller.openProject(savedPath(folder));
    const qint64 openMs = timer.elapsed();
    if (!project)
        return 1;
    std::printf("%lld %lld %lld\n", openMs, peakResidentKiB(), QFileInfo(savedPath(folder)).size());
    std::fflush(stdout);
    std::_Exit(reporter.errors == 0 ? 0 : 1);
}

// Opens the saved project, changes one letter of one text and saves in
// place; prints "save-ms files-rewritten". Each round changes the letter
// back and forth, so every round has an edit to write.
int measureEdit(const QString& folder)
{
    PrintingReporter reporter;
    ProjectController controller(&reporter);
    const ProjectPtr project = controller.openProject(savedPath(folder));
    if (!project)
        return 1;
    ConceptNode* concept = nullptr;
    for (TreeNode* node = project->folderNode(); node && !concept;) {
        auto* folderNode = dynamic_cast<FolderNode*>(node);
        if (!folderNode) {
            concept = dynamic_cast<ConceptNode*>(node);
            break;
        }
        node = folderNode->children()->count() > 0 ? dynamic_cast<TreeNode*>(folderNode->children()->at(0)) : nullptr;
    }
    Translation* translation = concept ? concept->translations(QString::fromLatin1(languages[0])).value(0) : nullptr;
    if (!translation)
        return 1;
    QString text = translation->text();
    text[0] = text.at(0) == QLatin1Char('x') ? QLatin1Char('y') : QLatin1Char('x');
    translation->setText(text, QString());

    QHash<QString, QDateTime> before;
    for (const QString& file : translationFiles(folder))
        before.insert(file, QFileInfo(file).fileTime(QFileDevice::FileModificationTime));
    QThread::msleep(20); // so a rewrite shows in the modification time
    QElapsedTimer timer;
    timer.start();
    if (!controller.saveAs(savedPath(folder)))
        return 1;
    const qint64 saveMs = timer.elapsed();
    int rewritten = 0;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        rewritten += QFileInfo(it.key()).fileTime(QFileDevice::FileModificationTime) != it.value() ? 1 : 0;
    std::printf("%lld %d\n", saveMs, rewritten);
    std::fflush(stdout);
    std::_Exit(reporter.errors == 0 ? 0 : 1);
}

struct Figures {
    double openMs = 0;
    double saveMs = 0;
    double peakMiB = 0;
    double openCpuMs = 0;
    double saveCpuMs = 0;
    double bytesPerTranslation = 0;
    double allocationsPerTranslation = 0;
};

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
        *wallMs = BenchTiming::elapsedMs(timer);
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
        return setup(arguments.value(2), arguments.value(3).toInt(), arguments.value(4),
                     arguments.value(5) == QLatin1String("realistic"),
                     arguments.size() > 6 ? arguments.value(6).toInt() : int(std::size(languages)));
    if (arguments.value(1) == QLatin1String("--measure"))
        return measure(arguments.value(2));
    if (arguments.value(1) == QLatin1String("--prepare-saved"))
        return prepareSaved(arguments.value(2));
    if (arguments.value(1) == QLatin1String("--measure-reopen"))
        return measureReopen(arguments.value(2));
    if (arguments.value(1) == QLatin1String("--measure-edit"))
        return measureEdit(arguments.value(2));

    QString format = QStringLiteral("po");
    QString shape = QStringLiteral("plain");
    QList<int> sizes{50000};
    int runs = 3;
    QString folder;
    QStringList positional;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--format")) {
            format = arguments.value(++i);
        } else if (argument == QLatin1String("--shape")) {
            shape = arguments.value(++i);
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
    const bool realistic = shape == QLatin1String("realistic");
    if (!realistic && shape != QLatin1String("plain")) {
        std::fprintf(stderr, "unknown shape %s (plain or realistic)\n", qPrintable(shape));
        return 2;
    }

    QTemporaryDir temporary;
    const QString base = folder.isEmpty() ? temporary.path() : folder;
    std::printf("openProject and saveAs, %s project, %d languages, median of %d whole-process runs after one "
                "warm-up, steps rotated\n",
                isJson(format) ? "generic-json (nested keys)"
                : realistic    ? "gettext PO of the realistic shape"
                               : "gettext PO",
                int(std::size(languages)), runs);
    // "process" is the whole process that opens the saved project, edits and
    // saves: what a user waits for, next to msgcat over the same files.
    std::printf("%9s %8s %8s %8s %8s %8s | %7s %7s | %8s %8s %8s | %8s %6s %8s | %8s %8s %7s   growth\n", "IDs",
                "open ms", "saveAs", "peak MB", "open cpu", "save cpu", "B/tr", "allc/tr", "reopen", "peak MB", "file MB", "1-edit", "files",
                "process", "msgcat", "cat", "/msgcat");
    Figures previous;
    double previousReopen = 0;
    int previousSize = 0;
    const bool anchors = !isJson(format) && !QStandardPaths::findExecutable(QStringLiteral("msgcat")).isEmpty();
    for (int size : sizes) {
        const QString work = QDir(base).filePath(format + QLatin1Char('-') + (realistic ? shape + QLatin1Char('-') : QString())
                                                 + QString::number(size));
        QDir().mkpath(work);
        if (!run(app.applicationFilePath(), {QStringLiteral("--setup"), work, QString::number(size), format, shape},
                 nullptr)
            || !run(app.applicationFilePath(), {QStringLiteral("--prepare-saved"), work}, nullptr)) {
            std::fprintf(stderr, "setup of %d IDs failed\n", size);
            return 1;
        }
        const QStringList files = translationFiles(work);
        std::vector<double> opens, saves, peaks, openCpus, saveCpus, openBytes, openAllocations, reopens, reopenPeaks, edits, editProcesses,
            msgcats, cats;
        double fileMiB = 0;
        int rewritten = 0;
        enum Step { Open, Reopen, Edit, Msgcat, Cat, StepCount };
        for (int r = 0; r <= runs; ++r) {
            const bool counted = r > 0;
            for (int k = 0; k < StepCount; ++k) {
                const int step = (k + r) % StepCount;
                QByteArray output;
                double wallMs = 0;
                bool ok = true;
                switch (step) {
                case Open:
                    ok = run(app.applicationFilePath(), {QStringLiteral("--measure"), work}, &output);
                    if (ok && counted) {
                        const QList<QByteArray> fields = output.trimmed().split(' ');
                        opens.push_back(fields.value(0).toDouble());
                        saves.push_back(fields.value(1).toDouble());
                        peaks.push_back(fields.value(2).toDouble() / 1024.0);
                        openCpus.push_back(fields.value(3).toDouble());
                        saveCpus.push_back(fields.value(4).toDouble());
                        const double translations = std::max(1.0, fields.value(5).toDouble());
                        openBytes.push_back(fields.value(6).toDouble() * 1024.0 / translations);
                        openAllocations.push_back(fields.value(7).toDouble() / translations);
                    }
                    break;
                case Reopen:
                    ok = run(app.applicationFilePath(), {QStringLiteral("--measure-reopen"), work}, &output);
                    if (ok && counted) {
                        const QList<QByteArray> fields = output.trimmed().split(' ');
                        reopens.push_back(fields.value(0).toDouble());
                        reopenPeaks.push_back(fields.value(1).toDouble() / 1024.0);
                        fileMiB = fields.value(2).toDouble() / 1048576.0;
                    }
                    break;
                case Edit:
                    ok = run(app.applicationFilePath(), {QStringLiteral("--measure-edit"), work}, &output, &wallMs);
                    if (ok && counted) {
                        editProcesses.push_back(wallMs);
                        const QList<QByteArray> fields = output.trimmed().split(' ');
                        edits.push_back(fields.value(0).toDouble());
                        rewritten = fields.value(1).toInt();
                    }
                    break;
                case Msgcat:
                    if (anchors) {
                        ok = run(QStringLiteral("msgcat"), QStringList{QStringLiteral("-o"), QStringLiteral("/dev/null")} + files,
                                 nullptr, &wallMs);
                        if (ok && counted)
                            msgcats.push_back(wallMs);
                    }
                    break;
                case Cat:
                    if (anchors) {
                        ok = run(QStringLiteral("sh"),
                                 QStringList{QStringLiteral("-c"), QStringLiteral("cat \"$@\" > /dev/null"),
                                             QStringLiteral("cat")} + files,
                                 nullptr, &wallMs);
                        if (ok && counted)
                            cats.push_back(wallMs);
                    }
                    break;
                default:
                    break;
                }
                if (!ok) {
                    std::fprintf(stderr, "step %d of %d IDs failed\n", step, size);
                    return 1;
                }
            }
        }
        const Figures figures{median(opens),    median(saves),     median(peaks),          median(openCpus),
                              median(saveCpus), median(openBytes), median(openAllocations)};
        const double reopen = median(reopens);
        const double msgcat = median(msgcats);
        std::printf("%9s %8.0f %8.0f %8.0f %8.0f %8.0f | %7.0f %7.1f | %8.0f %8.0f %8.1f | %8.0f %6d %8.0f | %8.0f %8.0f "
                    "%7.2f",
                    qPrintable(withSeparators(size)), figures.openMs, figures.saveMs, figures.peakMiB,
                    figures.openCpuMs, figures.saveCpuMs, figures.bytesPerTranslation,
                    figures.allocationsPerTranslation, reopen, median(reopenPeaks), fileMiB, median(edits),
                    rewritten, median(editProcesses), msgcat, median(cats), msgcat > 0 ? figures.openMs / msgcat : 0.0);
        if (previousSize > 0 && previous.openMs > 0 && previous.saveMs > 0 && previous.openCpuMs > 0
            && previous.saveCpuMs > 0 && previousReopen > 0) {
            std::printf("   x%.1f IDs: open x%.1f, saveAs x%.1f, reopen x%.1f; cpu x%.1f, x%.1f",
                        double(size) / previousSize, figures.openMs / previous.openMs,
                        figures.saveMs / previous.saveMs, reopen / previousReopen,
                        figures.openCpuMs / previous.openCpuMs, figures.saveCpuMs / previous.saveCpuMs);
        }
        std::printf("\n");
        std::fflush(stdout);
        previous = figures;
        previousReopen = reopen;
        previousSize = size;
    }
    return 0;
}
