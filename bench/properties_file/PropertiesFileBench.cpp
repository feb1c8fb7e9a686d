// A Java .properties file through its loader module: the load of a file of
// N keys, and the save of a project of the same N IDs into that file, at
// 10,000, 50,000 and 200,000 keys. Every tenth text of the project differs
// from the file's, so a save both keeps lines and writes new ones; the file
// has comments of both kinds, escapes, continuation lines, padded "key = value"
// entries and the other separators, as real ones do. The anchor
// is java.util.Properties loading the same file and storing it, timed
// inside java (medians of the same number of runs), skipped where java is
// not installed.
//
// --one-edit times instead a project of two languages (m_en.properties the
// source, m_de.properties) made as the window makes it: its open and the
// save of one letter changed in one German text (OneEditSave.h), at 12,500,
// 50,000 and 200,000 keys, beside java's load and store of the German file.
//
//   bench_properties_file [--script] [--one-edit] [resources folder]
//
// --script turns the native reader and writer off (LoaderNativeFunctions),
// for the figures of the module's script road.
//
// The resources folder (default: the one beside the program) holds the
// loader modules under fileio/.

#include "core/Error.h"
#include "core/GApplicationAddons.h"
#include "formats/FileLoaderFactory.h"
#include "frameworks/ITranslationsConsumer.h"
#include "frameworks/LoaderNativeFunctions.h"
#include "frameworks/TranslationImporterObject.h"
#include "model/ConceptNode.h"
#include "model/EditorConfiguration.h"
#include "model/FolderNode.h"
#include "model/IFileLoader.h"
#include "model/Language.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "model/TranslationPackage.h"
#include "property/GFileName.h"
#include "property/PropertyValues.h"

#include "BenchTiming.h"
#include "OneEditSave.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using BenchTiming::median;

// Ascending order matters: each row's growth is measured against the size before it, here by key
// factors of 5 (10,000 to 50,000) and 4 (50,000 to 200,000).
const int sizes[] = {10000, 50000, 200000};
// Odd, so the middle of the sorted times is a real run: the Java side takes times[runs / 2], index
// 1 of three.
constexpr int s_runs = 3;
// fileOf and makeProject both derive folders from this, so the file's keys and the project's nodes
// stay in step.
constexpr int s_idsPerFolder = 100;

// Receives what a load delivers and keeps only a count. The other callbacks are empty, so next to
// nothing of the receiver's own work falls into the load time.
class CountingConsumer : public ITranslationsConsumer
{
public:
    void setSourceText(const QStringList&, const QString&, const QString&, const QString&) override {}
    void addTranslation(const QStringList&, const QString&, const QString&, const QString&) override { ++added; }
    void setDescription(const QStringList&, const QString&) override {}
    void setComment(const QStringList&, const QString&) override {}
    void setParameters(const QStringList&, const QList<ConceptParameter>&) override {}
    void setSourceChanged(const QStringList&) override {}
    void setFileFormat(const QString&) override {}
    void proposeAsSourceLanguage(const QString&) override {}

    // Starts at zero for each run because main makes a fresh consumer every time; the last run's
    // value is printed as "delivered", to be compared with the number of keys.
    int added = 0;
};

// Integer division groups consecutive IDs: 0 to 99 give group0, and 6253 gives group62.
QString folderName(int id)
{
    return QStringLiteral("group%1").arg(id / s_idsPerFolder);
}

QString keyName(int id)
{
    return QStringLiteral("key%1").arg(id);
}

// The shared base text of file and project. It is plain ASCII, so toLatin1() in fileOf loses
// nothing, and its first ten characters are the same for every ID, which the continuation line
// relies on.
QString textOf(int id)
{
    return QStringLiteral("Text number %1 with words").arg(id);
}

// Builds the file in ID order, with a "#" comment before each folder and a "!" comment halfway
// through it. The special spellings sit at fixed remainders of 50. Those at 7, 29 and 37 still
// load as the text makeProject gives the same ID, so a changed remainder or spelling here needs
// the matching change there.
QByteArray fileOf(int ids)
{
    QByteArray out = "# Generated for the .properties benchmark\n\n";
    for (int id = 0; id < ids; ++id) {
        if (id % s_idsPerFolder == 0)
            out += "\n# " + folderName(id).toLatin1() + "\n";
        if (id % s_idsPerFolder == 50)
            out += "! " + keyName(id).toLatin1() + " and on\n";
        const QByteArray key = (folderName(id) + QLatin1Char('.') + keyName(id)).toLatin1();
        const QByteArray text = textOf(id).toLatin1();
        if (id % 50 == 7)
            out += key + " = caf\\u00e9 " + text + "\n";
        else if (id % 50 == 13)
            out += key + "=" + text.left(10) + " \\\n    " + text.mid(10) + "\n";
        else if (id % 50 == 29)
            out += key + ":" + text + "\n";
        else if (id % 50 == 37)
            out += "  " + key + "   " + text + "\n";
        else
            out += key + "=" + text + "\n";
    }
    return out;
}

const char s_javaAnchor[] = R"java(
import java.io.*;
import java.util.*;

public class Anchor {
    public static void main(String[] args) throws Exception {
        int runs = Integer.parseInt(args[2]);
        double[] times = new double[runs];
        for (int run = 0; run < runs; ++run) {
            long start = System.nanoTime();
            Properties properties = new Properties();
            try (InputStream in = new BufferedInputStream(new FileInputStream(args[0]))) {
                properties.load(in);
            }
            try (OutputStream out = new BufferedOutputStream(new FileOutputStream(args[1]))) {
                properties.store(out, null);
            }
            times[run] = (System.nanoTime() - start) / 1e6;
        }
        Arrays.sort(times);
        System.out.println(String.format(Locale.ROOT, "%.1f", times[runs / 2]));
    }
}
)java";

// Java's median time for loading path and storing it, -1 without java.
double javaMs(const QString& anchor, const QString& path, const QString& output, int runs)
{
    const QString java = QStandardPaths::findExecutable(QStringLiteral("java"));
    if (java.isEmpty())
        return -1;
    // Java is handed the .java file itself and compiles it in memory, which needs Java 11 or
    // later. An older one prints no number, and the result is then -1 as if java were absent.
    QProcess process;
    process.start(java, {anchor, path, output, QString::number(runs)});
    // Blocks for at most ten minutes, without needing an event loop.
    process.waitForFinished(600000);
    bool ok = false;
    // A failed start or an exception in the program leaves no number on standard output, so ok
    // turns false and the caller gets -1.
    const double ms = QString::fromUtf8(process.readAllStandardOutput()).trimmed().toDouble(&ok);
    return ok ? ms : -1;
}

// The tree path is built from the parent's, so a parent must have its own path set before children
// are added: package first, then folder, then concept.
template <typename Node>
Node* addNode(FolderNode* folder, const QString& name)
{
    auto* node = new Node(folder->project());
    node->nameProperty()->setValue(name);
    node->treePathProperty()->setValue(folder->treePath() << name);
    folder->children()->add(static_cast<Property*>(node));
    return node;
}

// Builds the project in memory without reading the file; the loads in main go to a
// CountingConsumer and leave it untouched. The node stored through package belongs to the returned
// project's tree and is to be used together with it.
ProjectPtr makeProject(const QSharedPointer<IFileLoader>& loader, const QString& path, int ids,
                       PackageNode** package)
{
    ProjectPtr project(new Project(loader));
    project->editorConfiguration()->setDefaultConfiguration(project->frameworkInfo());
    auto* language = new Language(project.data());
    language->codeProperty()->setValue(QStringLiteral("de"));
    project->languages()->add(static_cast<Property*>(language));
    auto* translationPackage = new TranslationPackage(project.data());
    translationPackage->nameProperty()->setValue(QStringLiteral("main"));
    auto* url = new TranslationUrl(project.data());
    url->languageProperty()->setValue(QStringLiteral("de"));
    // saveTranslationFile is given a language and a package but no path, so this entry, under the
    // same language code, is what ties the project to the file on disk.
    url->pathProperty()->setValue(GFileName(path));
    translationPackage->translationUrls()->add(static_cast<Property*>(url));
    project->translationPackages()->add(static_cast<Property*>(translationPackage));

    *package = addNode<PackageNode>(project->folderNode(), QStringLiteral("main"));
    // Set in the first pass, since ID 0 starts a folder, so it is not null when a concept is
    // added.
    FolderNode* folder = nullptr;
    for (int id = 0; id < ids; ++id) {
        if (id % s_idsPerFolder == 0)
            folder = addNode<FolderNode>(*package, folderName(id));
        auto* concept = addNode<ConceptNode>(folder, keyName(id));
        auto* translation = new Translation(project.data());
        translation->languageProperty()->setValue(QStringLiteral("de"));
        QString text = textOf(id);
        // The decoded form of the escape that fileOf writes for the same IDs, so these entries
        // count as unchanged.
        if (id % 50 == 7)
            text.prepend(QStringLiteral("caf\u00e9 "));
        // The texts that differ from the file: 3, 13, 23 and so on, one in ten.
        if (id % 10 == 3)
            text += QStringLiteral(" (edited)");
        translation->textProperty()->setValue(text);
        translation->setSortId(id);
        concept->translationsProperty()->add(static_cast<Property*>(translation));
    }
    return project;
}

// WriteOnly empties an existing file first, so a file changed by a save is fully replaced. Without
// the Text flag, line ends stay "\n" on every platform.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Returns the exit code of the program. An Error thrown on the way is left to main to catch.
int runOneEditForm(const QTemporaryDir& folder, const QString& anchor)
{
    std::printf(".properties, 2 languages, medians of 3 rounds after one not counted\n");
    OneEditSave::printHead("java ms");
    OneEditSave::Figures previous;
    int previousIds = 0;
    for (const int ids : {12500, 50000, 200000}) {
        QList<OneEditSave::LanguageFile> files;
        // English comes first and German last, which files.last() below depends on. Both files get
        // the same bytes, so every ID exists in both languages.
        for (const char* language : {"en", "de"}) {
            files.append({QString::fromLatin1(language) == QLatin1String("en") ? QStringLiteral("en-US")
                                                                                : QStringLiteral("de-DE"),
                          folder.filePath(QStringLiteral("m%1_%2.properties").arg(ids).arg(QLatin1String(language))),
                          fileOf(ids)});
        }
        const QString projectPath = folder.filePath(QStringLiteral("edit%1.verba").arg(ids));
        if (!OneEditSave::create(QStringLiteral("prop-files"), files, projectPath))
            return 1;
        // A plain entry in the middle of the file.
        const int id = ids / 2 + 3;
        const OneEditSave::Figures figures = OneEditSave::measure(projectPath, files, {folderName(id), keyName(id)},
                                                                  QStringLiteral("de-DE"), s_runs);
        if (!figures.ok)
            return 1;
        // The output goes to a separate file, so the project's German file is only read.
        const double java = javaMs(anchor, files.last().path, folder.filePath(QStringLiteral("java.out")), s_runs);
        OneEditSave::printRow(ids, int(files.size()), figures, java, previousIds > 0 ? &previous : nullptr,
                              previousIds);
        previous = figures;
        previousIds = ids;
    }
    std::printf("open1: the open per file; java: Properties.load and store of the edited file\n");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bool oneEdit = false;
    // Both switches and the folder are applied before any loader is created. Whatever is not one
    // of the two switches is taken as the resources folder.
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--script")
            LoaderNativeFunctions::setReadersEnabled(false);
        else if (QByteArray(argv[i]) == "--one-edit")
            oneEdit = true;
        else
            setResourcesDirectoryOverride(QString::fromLocal8Bit(argv[i]));
    }
    // Holds every generated file and removes them all when main returns, on the error paths too.
    QTemporaryDir folder;
    const QString anchor = folder.filePath(QStringLiteral("Anchor.java"));
    if (!writeBytes(anchor, s_javaAnchor))
        return 1;
    if (oneEdit) {
        try {
            return runOneEditForm(folder, anchor);
        } catch (const Error& error) {
            std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
            return 1;
        }
    }

    std::printf("%8s %9s | %10s %10s %10s | %6s | %9s %6s %6s | %s\n", "keys", "file MB", "load ms", "save ms",
                "total ms", "growth", "java ms", "growth", "ratio", "check");
    double previousTotal = 0;
    double previousJava = 0;
    int previousSize = 0;
    try {
        for (const int ids : sizes) {
            const QString path = folder.filePath(QStringLiteral("messages_de_%1.properties").arg(ids));
            const QByteArray input = fileOf(ids);
            const QSharedPointer<IFileLoader> loader = createFileLoader(QStringLiteral("prop-files"));
            PackageNode* package = nullptr;
            const ProjectPtr project = makeProject(loader, path, ids, &package);

            std::vector<double> loads, saves, totals;
            int delivered = 0;
            qint64 written = 0;
            for (int run = 0; run < s_runs; ++run) {
                // The save below overwrites this file, so each run starts from the original bytes
                // again. Otherwise later runs would find the edited texts already in place and
                // measure a save with nothing to change. The writing stays outside the timer.
                if (!writeBytes(path, input))
                    return 1;
                CountingConsumer consumer;
                TranslationImporterObject importer(&consumer);
                importer.setFilePath(path);
                importer.setLanguage(QStringLiteral("de"), false);
                QElapsedTimer timer;
                timer.start();
                loader->loadTranslationFile(path, QStringLiteral("flat"), &importer, QString());
                const double load = double(timer.nsecsElapsed()) / 1e6;
                timer.restart();
                loader->saveTranslationFile(project, QStringLiteral("de"), package, nullptr);
                const double save = double(timer.nsecsElapsed()) / 1e6;
                loads.push_back(load);
                saves.push_back(save);
                totals.push_back(load + save);
                delivered = consumer.added;
                written = QFileInfo(path).size();
            }
            // The median of the per-run sums, which need not equal the load median plus the save
            // median shown beside it.
            const double total = median(totals);
            // Java gets its own copy of the original input, because the file at path now holds the
            // saved, edited texts.
            const QString javaInput = folder.filePath(QStringLiteral("java_%1.properties").arg(ids));
            if (!writeBytes(javaInput, input))
                return 1;
            const double java = javaMs(anchor, javaInput, folder.filePath(QStringLiteral("java.out")), s_runs);
            char growth[32] = "-";
            char javaGrowth[32] = "-";
            // The first size has nothing to compare with and keeps "-". Later, a total 5.5 times
            // the previous one at five times the keys prints as "5.50/5"; a first figure well
            // above the second means worse than linear growth.
            if (previousSize > 0) {
                std::snprintf(growth, sizeof growth, "%.2f/%.0f", total / previousTotal, double(ids) / previousSize);
                if (java > 0 && previousJava > 0)
                    std::snprintf(javaGrowth, sizeof javaGrowth, "%.2f", java / previousJava);
            }
            // Without java the row shows -1.0 as its time, "-" as its growth and 0.00 as the
            // ratio.
            std::printf("%8d %9.2f | %10.1f %10.1f %10.1f | %6s | %9.1f %6s %6.2f | %d delivered, %lld bytes "
                        "written\n",
                        ids, double(input.size()) / 1e6, median(loads), median(saves), total, growth, java,
                        javaGrowth, java > 0 ? total / java : 0.0, delivered, static_cast<long long>(written));
            // Shows each row as soon as it is done, even when the output goes to a pipe or a file.
            std::fflush(stdout);
            previousTotal = total;
            previousJava = java;
            previousSize = ids;
        }
    } catch (const Error& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
        return 1;
    }
    std::printf("medians of %d runs in one process; growth is the total against the size before, over the\n"
                "factor of keys; java is Properties.load and store of the same file, ratio ours over java's\n",
                s_runs);
    return 0;
}
