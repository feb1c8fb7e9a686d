// A save without edits next to the open it follows, on generated projects of
// 50 files: Angular XLIFF (ng-xliff), Rails YAML (rails-yaml) and i18next
// JSON, one file per language (i18next: in a folder per language), about
// 1,500 IDs each. Such a save writes no
// file; its time is what checking the files costs.
//
//   bench_unedited_save [--formats xliff,yaml,i18next] [--ids N] [--runs N]
//
// Every measurement is a whole process (--measure) that opens the project and
// saves it in place without an edit; it prints both times and how many files
// the save rewrote. One warm-up round is not counted; medians of the runs.

#include "core/Error.h"
#include "core/GApplicationAddons.h"
#include "project/ProjectController.h"

#include "BenchTiming.h"
#include "PrintingReporter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using BenchTiming::median;

// The first entry must stay en-US: setup makes the first language the source language, and
// xliffFile writes its source texts in en-US. The length of this array is also the number of files
// per project.
const char* const s_languages[] = {
    "en-US", "de-DE", "fr-FR", "es-ES", "it-IT", "nl-NL", "pt-BR", "pt-PT", "sv-SE", "pl-PL",
    "ja-JP", "zh-CN", "zh-TW", "ko-KR", "ru-RU", "uk-UA", "cs-CZ", "sk-SK", "hu-HU", "ro-RO",
    "bg-BG", "el-GR", "tr-TR", "he-IL", "ar-SA", "fi-FI", "da-DK", "nb-NO", "et-EE", "lv-LV",
    "lt-LT", "sl-SI", "hr-HR", "en-AU", "ca-ES", "eu-ES", "gl-ES", "id-ID", "ms-MY", "th-TH",
    "vi-VN", "hi-IN", "fa-IR", "en-GB", "fr-CA", "es-MX", "de-AT", "de-CH", "it-CH", "fr-BE"};
// Number of screens the IDs are spread over; all three file builders use it, so the formats hold
// the same IDs.
constexpr int s_groups = 30;

// The text depends only on language and number, so every setup writes the same bytes. It holds no
// quotes, angle brackets or backslashes, which is why the builders can insert it without escaping.
QByteArray textOf(const char* language, int id)
{
    return QByteArray(language) + " text for item " + QByteArray::number(id);
}

// Writes a flat list of units whose IDs carry the group as a prefix, where the YAML and JSON
// builders nest the labels under it. In the en-US file the target equals the source.
QByteArray xliffFile(const char* language, int ids)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                     "<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">\n"
                     "  <file source-language=\"en-US\" datatype=\"plaintext\" original=\"ng2.template\" "
                     "target-language=\""
                     + QByteArray(language) + "\">\n    <body>\n";
    for (int i = 0; i < ids; ++i) {
        // The remainder picks the screen: item 31 becomes screen1.label31, as 31 % 30 is 1.
        const QByteArray id = "screen" + QByteArray::number(i % s_groups) + ".label" + QByteArray::number(i);
        out += "      <trans-unit id=\"" + id + "\" datatype=\"html\">\n"
               "        <source>" + textOf("en-US", i) + "</source>\n"
               "        <target state=\"translated\">" + textOf(language, i) + "</target>\n"
               "        <context-group purpose=\"location\">\n"
               "          <context context-type=\"sourcefile\">src/app/screen" + QByteArray::number(i % s_groups)
               + ".component.html</context>\n"
                 "          <context context-type=\"linenumber\">" + QByteArray::number(i % 200 + 1)
               + "</context>\n"
                 "        </context-group>\n"
                 "      </trans-unit>\n";
    }
    out += "    </body>\n  </file>\n</xliff>\n";
    return out;
}

// Puts the language code at the root and the groups below it. Each group must be written in one
// piece, so the items are visited group by group instead of in number order.
QByteArray yamlFile(const char* language, int ids)
{
    QByteArray out = QByteArray(language) + ":\n";
    for (int group = 0; group < s_groups; ++group) {
        out += "  screen" + QByteArray::number(group) + ":\n";
        // Starting at the group number and stepping by 30 reaches each item exactly once: group 1
        // gets 1, 31, 61 and so on, the same placing as the remainder in xliffFile. With 1,500 IDs
        // that makes 50 labels per group.
        for (int i = group; i < ids; i += s_groups)
            out += "    label" + QByteArray::number(i) + ": \"" + textOf(language, i) + "\"\n";
    }
    return out;
}

// Same grouping as yamlFile, without a language key inside; for this format the language shows in
// the folder name that fileName gives.
QByteArray jsonFile(const char* language, int ids)
{
    QByteArray out = "{\n";
    for (int group = 0; group < s_groups; ++group) {
        out += "  \"screen" + QByteArray::number(group) + "\": {";
        // Reset for each group, since each one is a JSON object with its own comma-separated
        // entries.
        bool first = true;
        for (int i = group; i < ids; i += s_groups) {
            // The separator goes before an entry and not after it, because JSON allows no comma
            // after the last one. A group without entries, as with fewer than 30 IDs, still closes
            // as a valid empty object.
            out += first ? "\n" : ",\n";
            first = false;
            out += "    \"label" + QByteArray::number(i) + "\": \"" + textOf(language, i) + "\"";
        }
        // Group 29 is the last one and closes without a comma.
        out += group + 1 < s_groups ? "\n  },\n" : "\n  }\n";
    }
    out += "}\n";
    return out;
}

QString framework(const QString& format)
{
    if (format == QLatin1String("xliff"))
        return QStringLiteral("ng-xliff");
    if (format == QLatin1String("yaml"))
        return QStringLiteral("rails-yaml");
    // Any format other than xliff and yaml ends up here; fileName and setup fall back to JSON in
    // the same way.
    return QStringLiteral("i18next");
}

QString fileName(const QString& format, const char* language)
{
    const QString code = QString::fromLatin1(language);
    if (format == QLatin1String("xliff"))
        return QStringLiteral("messages.") + code + QStringLiteral(".xlf");
    if (format == QLatin1String("yaml"))
        return code + QStringLiteral(".yml");
    // i18next keeps one folder per language, a file per namespace in it.
    return code + QStringLiteral("/translation.json");
}

// Shared by setup, which creates the project file, and measure, which opens it in another process,
// so both must get the same folder.
QString projectPath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("project.verba"));
}

// Writes the language files, builds a project around them through the controller and saves it. The
// result becomes the exit code of the child process: 0 for success, 1 for any failure, which makes
// the parent stop.
int setup(const QString& folder, const QString& format, int ids)
{
    QStringList languages;
    QStringList paths;
    for (const char* language : s_languages) {
        const QString path = QDir(folder).filePath(fileName(format, language));
        // Needed for i18next, whose file lies in a folder of its own; opening a QFile for writing
        // does not create missing folders.
        QDir().mkpath(QFileInfo(path).absolutePath());
        const QByteArray bytes = format == QLatin1String("xliff") ? xliffFile(language, ids)
                                 : format == QLatin1String("yaml") ? yamlFile(language, ids)
                                                                   : jsonFile(language, ids);
        QFile file(path);
        // A short write counts as a failure. The file is closed when it goes out of scope at the
        // end of each turn, so all bytes are on disk before the controller reads them.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
        languages << QString::fromLatin1(language);
        // For i18next the controller is given the language's folder, for the other formats the
        // file itself. Languages and paths are filled in step, so equal positions belong together.
        paths << (format == QLatin1String("i18next") ? QFileInfo(path).absolutePath() : path);
    }
    PrintingReporter reporter;
    ProjectController controller(&reporter);
    if (!controller.newProject(framework(format)))
        return 1;
    for (const QString& language : std::as_const(languages)) {
        if (!controller.addLanguage(language))
            return 1;
    }
    // The short circuit keeps the order: the files are added to the package main only once that
    // package exists.
    if (!controller.addPackage(QStringLiteral("main"))
        || !controller.addTranslationFiles(QStringLiteral("main"), languages, paths))
        return 1;
    controller.changeSourceLanguage(languages.first(), false);
    if (!controller.saveAs(projectPath(folder)) || reporter.errors != 0)
        return 1;
    // A second save, so the measured ones start from what a save writes.
    return controller.saveAs(projectPath(folder)) && reporter.errors == 0 ? 0 : 1;
}

// Prints "open-ms save-ms rewritten-files".
int measure(const QString& folder)
{
    // Modification times of every file below the folder, the project file included, taken before
    // the controller touches anything.
    QHash<QString, QDateTime> before;
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        before.insert(file, QFileInfo(file).fileTime(QFileDevice::FileModificationTime));
    }
    QThread::msleep(20); // so a rewrite shows in the modification time
    PrintingReporter reporter;
    ProjectController controller(&reporter);
    QElapsedTimer timer;
    timer.start();
    if (!controller.openProject(projectPath(folder)))
        return 1;
    const double openMs = BenchTiming::elapsedMs(timer);
    // From here only the save is timed. It goes to the path just opened, so it is a save in place.
    timer.restart();
    if (!controller.saveAs(projectPath(folder)))
        return 1;
    const double saveMs = BenchTiming::elapsedMs(timer);
    int rewritten = 0;
    // Each key gets a new QFileInfo, so the time is read from disk again. Files that the save
    // newly creates are not in the table and not counted.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        rewritten += QFileInfo(it.key()).fileTime(QFileDevice::FileModificationTime) != it.value() ? 1 : 0;
    std::printf("%.1f %.1f %d\n", openMs, saveMs, rewritten);
    // _Exit does not flush stdio buffers, so without this the line would be lost when stdout is a
    // pipe, as it is under the parent.
    std::fflush(stdout);
    // Leaves without running destructors, so tearing down the project adds nothing to the process.
    // Errors reported along the way still turn into a failing exit code.
    std::_Exit(reporter.errors == 0 ? 0 : 1);
}

} // namespace

// The same program plays three parts: with --setup it builds one project, with --measure it times
// one open and save, and otherwise it is the parent that starts itself for both and prints the
// table.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    setResourcesDirectoryOverride(QStringLiteral(VX_SOURCE_RESOURCES_DIR));
    const QStringList arguments = app.arguments();
    if (arguments.value(1) == QLatin1String("--setup"))
        return setup(arguments.value(2), arguments.value(3), arguments.value(4).toInt());
    if (arguments.value(1) == QLatin1String("--measure"))
        return measure(arguments.value(2));

    QStringList formats{QStringLiteral("xliff"), QStringLiteral("yaml"), QStringLiteral("i18next")};
    int ids = 1500;
    int runs = 3;
    // Options are read in pairs of name and value. An unknown pair is skipped and a last name
    // without a value is ignored. At least one run is kept, so the medians have a value to work
    // on.
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments.at(i) == QLatin1String("--formats"))
            formats = arguments.at(i + 1).split(QLatin1Char(','));
        else if (arguments.at(i) == QLatin1String("--ids"))
            ids = arguments.at(i + 1).toInt();
        else if (arguments.at(i) == QLatin1String("--runs"))
            runs = std::max(1, arguments.at(i + 1).toInt());
    }
    // Removes the generated projects when main returns, on the failing returns too.
    QTemporaryDir temporary;
    std::printf("unedited save after open, %d files of %d IDs, medians of %d whole-process runs after one warm-up\n",
                int(std::size(s_languages)), ids, runs);
    std::printf("%-10s %10s %10s %8s %9s\n", "format", "open ms", "save ms", "save/open", "rewritten");
    for (const QString& format : std::as_const(formats)) {
        const QString folder = QDir(temporary.path()).filePath(format);
        QDir().mkpath(folder);
        QProcess setupProcess;
        setupProcess.setProcessChannelMode(QProcess::ForwardedChannels);
        // Setup runs in a process of its own, so nothing it loaded is in the memory of the parent
        // or of the measured processes.
        setupProcess.start(app.applicationFilePath(), {QStringLiteral("--setup"), folder, format, QString::number(ids)});
        if (!setupProcess.waitForFinished(-1) || setupProcess.exitCode() != 0) {
            std::fprintf(stderr, "setup of %s failed\n", qPrintable(format));
            return 1;
        }
        std::vector<double> opens, saves;
        int rewritten = 0;
        // Runs one more time than asked: with 3 runs r goes from 0 to 3, and round 0 is the
        // warm-up.
        for (int r = 0; r <= runs; ++r) {
            QProcess process;
            // Only stderr passes through to the console; stdout stays with the parent, which reads
            // the figures from it.
            process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process.start(app.applicationFilePath(), {QStringLiteral("--measure"), folder});
            if (!process.waitForFinished(-1) || process.exitCode() != 0) {
                std::fprintf(stderr, "the %s run failed\n", qPrintable(format));
                return 1;
            }
            // Comes after the exit code check, so a warm-up that fails still ends the benchmark.
            if (r == 0)
                continue;
            // A line such as "812.4 35.1 0" splits into open time, save time and rewritten files.
            const QList<QByteArray> fields = process.readAllStandardOutput().trimmed().split(' ');
            opens.push_back(fields.value(0).toDouble());
            saves.push_back(fields.value(1).toDouble());
            // The highest count and not the median, so a single run that rewrote files shows in
            // the table.
            rewritten = std::max(rewritten, fields.value(2).toInt());
        }
        const double open = median(opens);
        const double save = median(saves);
        // The ratio puts the save in relation to its open: 40 ms after an open of 800 ms prints as
        // 0.05. An open time of zero prints 0.00 instead of dividing.
        std::printf("%-10s %10.1f %10.1f %8.2f %9d\n", qPrintable(format), open, save, open > 0 ? save / open : 0.0,
                    rewritten);
        std::fflush(stdout);
    }
    return 0;
}
