// Sheet exchange of 50,000 IDs x 5 languages with approved flags and comments
// (13 columns): export, readFile and importFile for ";" CSV, "," CSV and
// xlsx, each in a process of its own so its peak resident memory (VmHWM) is
// its own. Anchors: python3's csv module writing and reading the same rows,
// and unzip -q of our workbook. One warm-up, then five runs each, taking
// turns; medians.
//
//   bench_sheet_exchange                 run everything
//   bench_sheet_exchange <op> <fmt> <dir> one step in this process (internal)
//   bench_sheet_exchange interop-export <xlsx>
//   bench_sheet_exchange interop-check <csv>
//       the two halves of scripts/check-libreoffice-sheets.sh: a small
//       project with awkward texts exported as a workbook, and the CSV a
//       spreadsheet program made of it imported and compared with it

#include "core/BuiltInResources.h"
#include "core/Error.h"
#include "importexport/ExporterCSV.h"
#include "importexport/ExporterExcel.h"
#include "importexport/ImporterCSV.h"
#include "importexport/ImporterExcel.h"
#include "model/ConceptNode.h"
#include "model/IErrorReporter.h"
#include "model/Language.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "model/TranslationPackage.h"
#include "model/TreeNodeList.h"
#include "project/ProjectController.h"
#include "property/PropertyValues.h"

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

using BenchTiming::elapsedMs;
using BenchTiming::median;

// Runs in two roles. Without arguments it is the parent, which starts this same executable once
// per operation and format and collects the time and peak memory that each child prints. With
// three arguments it is such a child: runStep fills a project, times one export, read or import
// and prints a single result line. Parent and children share a temporary directory, so the export
// has to come first: the later steps and unzip open the file it left there. The interop modes use
// a separate, small project and report differences instead of times.
constexpr int s_ids = 50000;
constexpr int s_runs = 5;
// The order is repeated in s_pythonCsv, and "en" must stay in the list because fillProject makes
// it the primary language. Five languages with a text and a flag column each, plus package, ID and
// comment, make the 13 columns.
const QStringList s_languages = {QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("es"),
                                 QStringLiteral("fr"), QStringLiteral("it")};

// Drops warnings but prints errors to stdout, the stream runChild parses. That does no harm there,
// since only the last line is read and runStep prints its result last.
class SilentReporter : public IErrorReporter
{
public:
    void reportError(const Error& error) override { std::printf("error: %s\n", qPrintable(error.toString())); }
    void reportWarning(const Error&) override {}
    void beginDeferring() override {}
    void endDeferring() override {}
};

// Adds a named child below a folder. The child's path is the folder's path plus its own name, so
// the folder needs its path before children are added; parents are therefore created first, and no
// refresh pass follows.
template <typename Node>
Node* addNode(FolderNode* folder, const QString& name)
{
    auto* node = new Node(folder->project());
    node->nameProperty()->setValue(name);
    node->treePathProperty()->setValue(folder->treePath() << name);
    folder->children()->add(static_cast<Property*>(node));
    return node;
}

// Returns the concepts in creation order, which is the order handed to the exporter. The rows must
// stay the same as those of s_pythonCsv, or the anchor measures other data.
QList<ConceptNode*> fillProject(const ProjectPtr& project)
{
    for (const QString& code : s_languages) {
        auto* language = new Language(project.data());
        language->codeProperty()->setValue(code);
        project->languages()->add(static_cast<Property*>(language));
    }
    project->primaryLanguageProperty()->setValue(QStringLiteral("en"));
    auto* translationPackage = new TranslationPackage(project.data());
    translationPackage->nameProperty()->setValue(QStringLiteral("app"));
    project->translationPackages()->add(static_cast<Property*>(translationPackage));
    auto* package = addNode<PackageNode>(project->folderNode(), QStringLiteral("app"));
    QList<ConceptNode*> concepts;
    concepts.reserve(s_ids);
    for (int i = 0; i < s_ids; ++i) {
        // The running number alone makes the name unique: i = 501 gives "screen1_label501", while
        // i = 1 gives "screen1_label1".
        auto* concept = addNode<ConceptNode>(package, QStringLiteral("screen%1_label%2").arg(i % 500).arg(i));
        concept->commentProperty()->setValue(i % 3 == 0 ? QStringLiteral("shown on screen %1").arg(i % 500) : QString());
        for (const QString& code : s_languages) {
            auto* translation = new Translation(project.data());
            translation->languageProperty()->setValue(code);
            // The text holds a semicolon, a comma and double quotes, so it needs quoting and
            // escaping with either CSV separator.
            translation->textProperty()->setValue(QStringLiteral("%1 text number %2; with \"quotes\", commas").arg(code).arg(i));
            translation->approvedProperty()->setValue(i % 2 == 0);
            concept->translationsProperty()->add(static_cast<Property*>(translation));
        }
        concepts << concept;
    }
    return concepts;
}

// Reads the highest resident size this process has reached so far, in kB, or -1 where /proc has no
// such entry. The kernel never lowers the value by itself, which is why each step needs a process
// of its own.
long peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Files in /proc report a size of zero, so the content is read in one go instead of looping
    // until atEnd.
    for (const QByteArray& line : status.readAll().split('\n')) {
        // From "VmHWM:   204800 kB" the six characters of the label are cut, the rest is trimmed
        // to "204800 kB", and the first field gives 204800.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Parent and children both derive the path here, so they agree on it without passing it along.
// Each format has its own file: "semicolon" gives sheet-semicolon.csv, and no format overwrites
// another's sheet.
QString sheetPath(const QString& dir, const QString& format)
{
    return QDir(dir).filePath(format == QLatin1String("xlsx") ? QStringLiteral("sheet.xlsx")
                                                              : QStringLiteral("sheet-%1.csv").arg(format));
}

// One step in this process; prints "<ms> <peak kB>".
int runStep(const QString& op, const QString& format, const QString& dir)
{
    SilentReporter reporter;
    ProjectController controller(&reporter);
    const ProjectPtr project = controller.newProject(QStringLiteral("generic-json"));
    // Done for reading too, so each peak includes the full project, and an import meets IDs that
    // already exist.
    const QList<ConceptNode*> concepts = fillProject(project);
    const QString path = sheetPath(dir, format);
    QElapsedTimer timer;
    VerbaError result;
    if (op == QLatin1String("export")) {
        std::unique_ptr<Exporter> exporter;
        if (format == QLatin1String("xlsx")) {
            exporter = std::make_unique<ExporterExcel>();
        } else {
            // The separator is set before the move, while the pointer still has the concrete type.
            // Formats other than "xlsx" and "semicolon" end up with the comma.
            auto csv = std::make_unique<ExporterCSV>();
            csv->setSemicolonSeparator(format == QLatin1String("semicolon"));
            exporter = std::move(csv);
        }
        exporter->setProject(project);
        exporter->setConcepts(concepts);
        exporter->setWithComments(true);
        exporter->setWithApprovedFlags(true);
        // Building the project and setting up the exporter stay outside the measured time.
        timer.start();
        result = exporter->exportFile(s_languages, path);
    } else {
        std::unique_ptr<Importer> importer;
        if (format == QLatin1String("xlsx"))
            importer = std::make_unique<ImporterExcel>();
        else
            importer = std::make_unique<ImporterCSV>();
        // The importer is not told which separator the CSV uses; readFile gets only the project
        // and the path.
        timer.start();
        result = importer->readFile(project, path);
        // "import" covers readFile plus importFile, so its time contains that of "read".
        // importFile runs only after a successful readFile, since the languages it is given come
        // from the file just read.
        if (!result.isError() && op == QLatin1String("import")) {
            const ErrorOr<QList<ConceptNode*>> imported =
                importer->importFile(importer->fileLanguages(), false, true, Importer::ImportApproved);
            if (imported.isError())
                result = imported.error();
        }
    }
    // The exporter or importer was destroyed at the end of its block, so the time includes its
    // teardown.
    const double ms = elapsedMs(timer);
    if (result.isError()) {
        std::printf("error: %s\n", qPrintable(result.toString()));
        return 1;
    }
    // runChild relies on this shape: the last line of output, exactly two fields, one space
    // between them.
    std::printf("%.1f %ld\n", ms, peakKb());
    return 0;
}

// Texts a spreadsheet program might change: quotes, separators, line breaks,
// leading blanks and signs, non-ASCII letters, flags and comments.
QList<ConceptNode*> fillInteropProject(const ProjectPtr& project)
{
    // Only the German texts are awkward; the English ones are plain "en 0", "en 1" and so on. The
    // position decides the rest: index 6 is the empty text, and as 6 % 3 == 0 it is approved all
    // the same, so a flag beside an empty cell is covered too.
    const QStringList texts = {QStringLiteral("Gr\u00fc\u00dfe, \"Freunde\""), QStringLiteral("line one\nline two"),
                               QStringLiteral("  leading blanks"), QStringLiteral("=1+2"), QStringLiteral("a;b,c"),
                               QStringLiteral("\u65e5\u672c\u8a9e"), QString(), QStringLiteral("100 %")};
    for (const QString& code : {QStringLiteral("de"), QStringLiteral("en")}) {
        auto* language = new Language(project.data());
        language->codeProperty()->setValue(code);
        project->languages()->add(static_cast<Property*>(language));
    }
    project->primaryLanguageProperty()->setValue(QStringLiteral("en"));
    auto* translationPackage = new TranslationPackage(project.data());
    translationPackage->nameProperty()->setValue(QStringLiteral("app"));
    project->translationPackages()->add(static_cast<Property*>(translationPackage));
    auto* package = addNode<PackageNode>(project->folderNode(), QStringLiteral("app"));
    QList<ConceptNode*> concepts;
    for (int i = 0; i < texts.size(); ++i) {
        auto* concept = addNode<ConceptNode>(package, QStringLiteral("id%1").arg(i));
        concept->commentProperty()->setValue(i % 2 ? QStringLiteral("note %1, \"quoted\"").arg(i) : QString());
        for (const QString& code : {QStringLiteral("de"), QStringLiteral("en")}) {
            auto* translation = new Translation(project.data());
            translation->languageProperty()->setValue(code);
            translation->textProperty()->setValue(code == QLatin1String("de") ? texts.at(i) : QStringLiteral("en %1").arg(i));
            translation->approvedProperty()->setValue(i % 3 == 0);
            concept->translationsProperty()->add(static_cast<Property*>(translation));
        }
        concepts << concept;
    }
    return concepts;
}

// The export and the check run as separate processes and pass no state but the sheet. This works
// because fillInteropProject yields the same project each time, so the check can rebuild what was
// exported. Returns 0 on success and 1 on a failure or a difference, for use as the exit code.
int runInterop(const QString& mode, const QString& path)
{
    SilentReporter reporter;
    ProjectController controller(&reporter);
    const ProjectPtr project = controller.newProject(QStringLiteral("generic-json"));
    const QList<ConceptNode*> concepts = fillInteropProject(project);
    if (mode == QLatin1String("interop-export")) {
        ExporterExcel exporter;
        exporter.setProject(project);
        exporter.setConcepts(concepts);
        exporter.setWithComments(true);
        exporter.setWithApprovedFlags(true);
        const VerbaError result = exporter.exportFile({QStringLiteral("de"), QStringLiteral("en")}, path);
        if (result.isError())
            std::printf("export failed: %s\n", qPrintable(result.toString()));
        return result.isError() ? 1 : 0;
    }
    // Keep what the project held, then import over a copy whose texts were cleared.
    QStringList expected;
    // Each concept adds its German text with the flag, then its comment: index 3 gives "=1+2|1"
    // and then the note with quotes. Values are recorded before they are cleared; without the
    // clearing, an import that changed nothing would look like a perfect match.
    for (ConceptNode* concept : concepts) {
        for (Translation* translation : concept->translations(QStringLiteral("de")))
            expected << translation->text() + QLatin1Char('|') + (translation->isApproved() ? QLatin1Char('1') : QLatin1Char('0'));
        expected << concept->comment();
        for (Translation* translation : concept->translations(QStringLiteral("de"))) {
            translation->textProperty()->setValue(QString());
            translation->approvedProperty()->setValue(false);
        }
        concept->commentProperty()->setValue(QString());
    }
    ImporterCSV importer;
    VerbaError result = importer.readFile(project, path);
    if (!result.isError()) {
        // Only German is imported, matching the values that were cleared above.
        const ErrorOr<QList<ConceptNode*>> imported =
            importer.importFile({QStringLiteral("de")}, false, true, Importer::ImportApproved);
        if (imported.isError())
            result = imported.error();
    }
    if (result.isError()) {
        std::printf("import failed: %s\n", qPrintable(result.toString()));
        return 1;
    }
    QStringList actual;
    // Reads the same nodes in the same order as the loop that filled expected, so equal indexes
    // belong together and the import has to update the nodes in place.
    for (ConceptNode* concept : concepts) {
        for (Translation* translation : concept->translations(QStringLiteral("de")))
            actual << translation->text() + QLatin1Char('|') + (translation->isApproved() ? QLatin1Char('1') : QLatin1Char('0'));
        actual << concept->comment();
    }
    int differences = 0;
    for (int i = 0; i < expected.size(); ++i) {
        // value() gives an empty string instead of failing when actual has fewer entries than
        // expected.
        if (expected.at(i) != actual.value(i)) {
            ++differences;
            std::printf("differs: expected \"%s\", got \"%s\"\n", qPrintable(expected.at(i)), qPrintable(actual.value(i)));
        }
    }
    std::printf("%d of %d texts, flags and comments differ\n", differences, int(expected.size()));
    return differences == 0 ? 0 : 1;
}

// Both vectors grow together, one entry for each recorded child, so they have the same length.
struct Figures {
    std::vector<double> ms;
    std::vector<double> kb;
};

// Runs one step in a child and waits for it without a time limit. With record false the step still
// has to succeed, but its figures are dropped, which is how the warm-up works.
bool runChild(const QStringList& arguments, Figures& figures, bool record)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), arguments);
    child.waitForFinished(-1);
    // Anything printed before the last line is ignored. Empty output splits into one empty field,
    // so a child that never started fails the size check below.
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split('\n').last().split(' ');
    if (child.exitCode() != 0 || fields.size() != 2) {
        std::printf("step %s failed\n", qPrintable(arguments.join(QLatin1Char(' '))));
        return false;
    }
    if (record) {
        figures.ms.push_back(fields.at(0).toDouble());
        figures.kb.push_back(fields.at(1).toDouble());
    }
    return true;
}

// Timed command (the anchors), or -1 when it fails.
double timedCommand(const QString& program, const QStringList& arguments)
{
    // Unlike the figures from runChild, which the child takes itself, this time includes starting
    // the process.
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(-1);
    return process.exitCode() == 0 && process.exitStatus() == QProcess::NormalExit ? elapsedMs(timer) : -1;
}

// The clock starts after the rows are built, so neither that nor the interpreter's start is
// counted, only writing and reading back. The row count, names, texts, flags and comments repeat
// s_ids and fillProject by hand and must be changed together with them. Under "python3 -c",
// sys.argv[1] is the first argument after the script, here the path of the CSV.
const char s_pythonCsv[] = R"(
import csv, sys, time
rows = [["Package", "Translation ID"] + [c for l in "de en es fr it".split() for c in (l, l + " approved")] + ["Comment"]]
for i in range(50000):
    row = ["app", "screen%d_label%d" % (i % 500, i)]
    for l in "de en es fr it".split():
        row += ['%s text number %d; with "quotes", commas' % (l, i), "TRUE" if i % 2 == 0 else "FALSE"]
    row.append("shown on screen %d" % (i % 500) if i % 3 == 0 else "")
    rows.append(row)
start = time.perf_counter()
with open(sys.argv[1], "w", newline="", encoding="utf-8") as f:
    csv.writer(f, delimiter=";").writerows(rows)
with open(sys.argv[1], newline="", encoding="utf-8") as f:
    read = list(csv.reader(f, delimiter=";"))
print("%.1f" % ((time.perf_counter() - start) * 1000))
)";

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    registerBuiltInResources();
    const QStringList arguments = QCoreApplication::arguments();
    // The program name counts as an argument, so "export xlsx <dir>" makes four. Children take
    // this branch; it must come before the full run, or each child would start a whole benchmark
    // of its own.
    if (arguments.size() == 4)
        return runStep(arguments.at(1), arguments.at(2), arguments.at(3));
    if (arguments.size() == 3 && arguments.at(1).startsWith(QLatin1String("interop-")))
        return runInterop(arguments.at(1), arguments.at(2));

    std::printf("cores: %d; %d IDs x %d languages, 13 columns\n", QThread::idealThreadCount(), s_ids,
                int(s_languages.size()));
    QTemporaryDir dir;
    const QStringList formats = {QStringLiteral("semicolon"), QStringLiteral("comma"), QStringLiteral("xlsx")};
    // The order matters: "read" and "import" open the sheet that "export" has just written.
    const QStringList ops = {QStringLiteral("export"), QStringLiteral("read"), QStringLiteral("import")};
    std::map<QString, Figures> figures;
    std::vector<double> python;
    std::vector<double> unzip;
    const QString pythonProgram = QStandardPaths::findExecutable(QStringLiteral("python3"));
    const QString unzipProgram = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    QTemporaryDir unpacked;
    // Round 0 is the warm-up, so there are six rounds and five samples. Going through all formats,
    // operations and anchors in each round spreads a slow phase of the machine over them all
    // instead of charging it to one.
    for (int run = 0; run <= s_runs; ++run) {
        const bool record = run > 0;
        for (const QString& format : formats) {
            for (const QString& op : ops) {
                // The key, such as "export xlsx", creates its entry on first use. One failed step
                // ends the whole run without medians.
                if (!runChild({op, format, dir.path()}, figures[op + QLatin1Char(' ') + format], record))
                    return 1;
            }
        }
        if (!pythonProgram.isEmpty()) {
            QProcess process;
            process.start(pythonProgram, {QStringLiteral("-c"), QString::fromUtf8(s_pythonCsv),
                                          QDir(dir.path()).filePath(QStringLiteral("python.csv"))});
            process.waitForFinished(-1);
            if (record)
                python.push_back(process.readAllStandardOutput().trimmed().toDouble());
        }
        if (!unzipProgram.isEmpty()) {
            // The workbook exists by now, as this round's export has finished. From the second
            // round on the target already holds the unpacked files, and without -o unzip would ask
            // before replacing them.
            const double ms = timedCommand(unzipProgram, {QStringLiteral("-q"), QStringLiteral("-o"),
                                                          sheetPath(dir.path(), QStringLiteral("xlsx")),
                                                          QStringLiteral("-d"), unpacked.path()});
            // A failed unzip returns -1, which must not enter the median.
            if (record && ms >= 0)
                unzip.push_back(ms);
        }
    }
    for (const QString& format : formats) {
        for (const QString& op : ops) {
            // The key has to be composed exactly as in the measuring loop, because operator[]
            // would silently add an empty entry for another one.
            const Figures& f = figures[op + QLatin1Char(' ') + format];
            std::printf("%-6s %-9s %8.0f ms  peak %6.0f MB\n", qPrintable(op), qPrintable(format), median(f.ms),
                        median(f.kb) / 1024);
        }
    }
    // An anchor whose program was not found has no samples, and its line is left out.
    if (!python.empty())
        std::printf("anchor python3 csv write+read ';': %.0f ms\n", median(python));
    if (!unzip.empty())
        std::printf("anchor unzip -q of our xlsx: %.0f ms\n", median(unzip));
    return 0;
}
