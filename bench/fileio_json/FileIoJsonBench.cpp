// The cost of our own JSON reader and writer in the script engine: loading a
// nested file of N keys in folders of 100 through generic-json.mjs into a
// consumer that only counts, and saving the same N texts over it with
// saveTranslationFile (which parses the existing file again to keep its
// layout). The anchor is node doing the same round trip its own way in the
// same run: read, JSON.parse, flatten to (path, text) pairs, rebuild the
// nested object, JSON.stringify with an indent of 2, write; timed inside node
// (the process start is shown apart).
//
// In the project form (--project) the same happens to a project of 10
// languages, one such file each: ProjectController::openProject, then
// saveAs (which hands every text to the module again); node round-trips the
// same 10 files. --i18next gives the project the shape of a real i18next
// app instead: a folder per language holding common.json with three levels
// of keys (sections of 1,000 keys in groups of 20), a tenth of them plural
// pairs (_one/_other), texts with {{name}} and escaped quotes. --arb gives it
// the shape of a Flutter app: one app_<locale>.arb per language, "@@locale"
// first, a third of the messages with an "@key" block (a description; every
// other one placeholders with type and example, some with optional
// parameters), plural and select messages among them; the first language is
// the primary one, whose save writes the blocks from the project's comments
// and parameters.
//
// In the one-edit form (--one-edit) a project of two languages of that shape
// (en-US the source, de-DE) is opened and saved after one letter of one
// German text changed, as a user saves (OneEditSave.h); node reads and
// writes the German file in the same run.
//
//   bench_fileio_json [keys...]                                (default 10000 50000 200000)
//   bench_fileio_json --project [--i18next|--arb] [keys...]    (default 10000 50000)
//   bench_fileio_json --one-edit [--i18next|--arb] [keys...]   (default 12500 50000 200000)

#include "BenchTiming.h"
#include "LoaderWorkload.h"
#include "OneEditSave.h"
#include "PrintingReporter.h"

#include "core/Error.h"
#include "core/GApplicationAddons.h"
#include "formats/FileLoaderFactory.h"
#include "frameworks/TranslationImporterObject.h"
#include "model/IErrorReporter.h"
#include "project/ProjectController.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

using namespace LoaderWorkload;

QByteArray nestedFile(int ids)
{
    QByteArray json = "{\n";
    for (int id = 0; id < ids; ++id) {
        if (id % s_idsPerFolder == 0)
            json += "  \"" + folderName(id).toUtf8() + "\": {\n";
        json += "    \"" + keyName(id).toUtf8() + "\": \"" + textOf(id).toUtf8() + "\"";
        const bool lastInFolder = id % s_idsPerFolder == s_idsPerFolder - 1 || id == ids - 1;
        json += lastInFolder ? "\n" : ",\n";
        if (lastInFolder)
            json += id == ids - 1 ? "  }\n" : "  },\n";
    }
    return json + "}\n";
}

// The i18next shape: ids texts below "section<s>" / "group<g>", each tenth a
// plural pair.
QByteArray threeLevelFile(int ids)
{
    QByteArray json = "{\n";
    int id = 0;
    while (id < ids) {
        const int section = id / 1000;
        json += "  \"section" + QByteArray::number(section) + "\": {\n";
        const int sectionEnd = std::min(ids, (section + 1) * 1000);
        while (id < sectionEnd) {
            json += "    \"group" + QByteArray::number(id / 20) + "\": {\n";
            const int groupEnd = std::min(sectionEnd, id + 20);
            for (; id < groupEnd; ++id) {
                const QByteArray key = "      \"key" + QByteArray::number(id);
                if (id % 10 == 0 && id + 1 < groupEnd) {
                    json += key + "_one\": \"{{count}} item of {{name}}\",\n";
                    json += key + "_other\": \"{{count}} items of {{name}}\"";
                    ++id;
                } else if (id % 7 == 0) {
                    json += key + "\": \"Say \\\"" + textOf(id).toUtf8() + "\\\" to {{name}}\"";
                } else {
                    json += key + "\": \"" + textOf(id).toUtf8() + "\"";
                }
                json += id + 1 < groupEnd ? ",\n" : "\n";
            }
            json += groupEnd < sectionEnd ? "    },\n" : "    }\n";
        }
        json += sectionEnd < ids ? "  },\n" : "  }\n";
    }
    return json + "}\n";
}

// The ARB shape: messages "msg<i>" of one line, with the @key block of every
// third one.
QByteArray arbFile(int ids, const QString& language)
{
    QByteArray json = "{\n  \"@@locale\": \"" + QString(language).replace(u'-', u'_').toUtf8() + "\"";
    for (int id = 0; id < ids; ++id) {
        const QByteArray key = "msg" + QByteArray::number(id);
        json += ",\n  \"" + key + "\": ";
        if (id % 3 != 0) {
            json += "\"" + textOf(id).toUtf8() + "\"";
            continue;
        }
        const int kind = id / 3 % 4;
        if (kind == 0)
            json += "\"{count, plural, =0{No items} one{{count} item} other{{count} items}}\"";
        else if (kind == 1)
            json += "\"Hello {name}, " + textOf(id).toUtf8() + "\"";
        else if (kind == 2)
            json += "\"{gender, select, male{He} female{She} other{They}} said \\\"" + textOf(id).toUtf8() + "\\\"\"";
        else
            json += "\"" + textOf(id).toUtf8() + "\"";
        json += ",\n  \"@" + key + "\": {\n    \"description\": \"Shown on screen " + QByteArray::number(id / 100) + "\"";
        if (kind == 0) {
            json += ",\n    \"placeholders\": {\n      \"count\": {\n        \"type\": \"int\",\n"
                    "        \"format\": \"compact\",\n        \"optionalParameters\": {\n"
                    "          \"decimalDigits\": 2\n        }\n      }\n    }";
        } else if (kind == 1) {
            json += ",\n    \"placeholders\": {\n      \"name\": {\n        \"type\": \"String\",\n"
                    "        \"example\": \"Bob\"\n      }\n    }";
        } else if (kind == 2) {
            json += ",\n    \"placeholders\": {\n      \"gender\": {}\n    }";
        }
        json += "\n  }";
    }
    return json + "\n}\n";
}

const char s_nodeScript[] = R"js(
const fs = require("fs");
const start = process.hrtime.bigint();
const value = JSON.parse(fs.readFileSync(process.argv[2], "utf8"));
const paths = [];
const texts = [];
(function flatten(object, path) {
    for (const key of Object.keys(object)) {
        const child = object[key];
        if (child !== null && typeof child === "object")
            flatten(child, path.concat([key]));
        else {
            paths.push(path.concat([key]));
            texts.push(child === null ? "" : String(child));
        }
    }
})(value, []);
const root = {};
for (let i = 0; i < paths.length; ++i) {
    let node = root;
    const path = paths[i];
    for (let j = 0; j + 1 < path.length; ++j)
        node = node[path[j]] || (node[path[j]] = {});
    node[path[path.length - 1]] = texts[i];
}
fs.writeFileSync(process.argv[3], JSON.stringify(root, null, 2) + "\n");
console.log((Number(process.hrtime.bigint() - start) / 1e6).toFixed(1));
)js";

// The project form's anchor: the round trip of every file named after the
// output folder, timed inside node.
const char s_nodeProjectScript[] = R"js(
const fs = require("fs");
const path = require("path");
const start = process.hrtime.bigint();
let written = 0;
for (const file of process.argv.slice(3)) {
    const value = JSON.parse(fs.readFileSync(file, "utf8"));
    const paths = [];
    const texts = [];
    (function flatten(object, at) {
        for (const key of Object.keys(object)) {
            const child = object[key];
            if (child !== null && typeof child === "object")
                flatten(child, at.concat([key]));
            else {
                paths.push(at.concat([key]));
                texts.push(child === null ? "" : String(child));
            }
        }
    })(value, []);
    const root = {};
    for (let i = 0; i < paths.length; ++i) {
        let node = root;
        const p = paths[i];
        for (let j = 0; j + 1 < p.length; ++j)
            node = node[p[j]] || (node[p[j]] = {});
        node[p[p.length - 1]] = texts[i];
    }
    fs.writeFileSync(path.join(process.argv[2], String(written++) + ".json"), JSON.stringify(root, null, 2) + "\n");
}
console.log((Number(process.hrtime.bigint() - start) / 1e6).toFixed(1));
)js";

const char* const s_projectLanguages[] = {"de-DE", "fr-FR", "es-ES", "it-IT", "nl-NL",
                                          "pt-BR", "sv-SE", "da-DK", "fi-FI", "pl-PL"};

struct Figures
{
    int ids = 0;
    qint64 loadMs = 0;
    qint64 saveMs = 0;
    double nodeMs = -1;
    qint64 nodeProcessMs = -1;
};

// Node's time for the round trip of path, -1 when node is not installed.
void runNode(const QString& script, const QString& path, const QString& output, Figures& figures)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty())
        return;
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(node, {script, path, output});
    process.waitForFinished(600000);
    figures.nodeProcessMs = timer.elapsed();
    bool ok = false;
    figures.nodeMs = QString::fromUtf8(process.readAllStandardOutput()).trimmed().toDouble(&ok);
    if (!ok)
        figures.nodeMs = -1;
}

double ratio(double a, double b)
{
    return b > 0 ? a / b : 0;
}

} // namespace

// The project form: open and save of 10 languages of ids keys each.
int runProjectForm(const QList<int>& sizes, const QTemporaryDir& dir, bool i18next, bool arb)
{
    const QString script = dir.filePath(QStringLiteral("project-anchor.js"));
    {
        QFile file(script);
        if (!file.open(QIODevice::WriteOnly) || file.write(s_nodeProjectScript) < 0)
            return 1;
    }
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    double previous = 0;
    double previousNode = 0;
    int previousIds = 0;
    for (const int ids : sizes) {
        const QString folder = dir.filePath(QStringLiteral("project%1").arg(ids));
        QDir().mkpath(folder + QStringLiteral("/node"));
        QStringList languages;
        QStringList paths;
        QStringList files;
        QList<QByteArray> inputs;
        const QByteArray input = i18next ? threeLevelFile(ids) : nestedFile(ids);
        for (const char* code : s_projectLanguages) {
            const QString language = QString::fromLatin1(code);
            QString path = i18next ? QDir(folder).filePath(language + QStringLiteral("/common.json"))
                                   : QDir(folder).filePath(language + QStringLiteral(".json"));
            if (arb)
                path = QDir(folder).filePath(QStringLiteral("app_%1.arb").arg(QString(language).replace(u'-', u'_')));
            QDir().mkpath(QFileInfo(path).path());
            inputs << (arb ? arbFile(ids, language) : input);
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(inputs.last()) != inputs.last().size())
                return 1;
            languages << language;
            paths << (i18next ? QFileInfo(path).path() : path);
            files << path;
        }
        const QString projectPath = QDir(folder).filePath(QStringLiteral("project.verba"));
        {
            PrintingReporter reporter;
            ProjectController controller(&reporter);
            controller.newProject(i18next ? QStringLiteral("i18next")
                                  : arb   ? QStringLiteral("arb")
                                          : QStringLiteral("generic-json"));
            for (const QString& language : languages) {
                if (!controller.addLanguage(language))
                    return 1;
            }
            if (!controller.addPackage(QStringLiteral("main"))
                || !controller.addTranslationFiles(QStringLiteral("main"), languages, paths))
                return 1;
            controller.changeSourceLanguage(languages.first(), false);
            if (!controller.saveAs(projectPath) || reporter.errors != 0)
                return 1;
        }
        PrintingReporter reporter;
        ProjectController controller(&reporter);
        QElapsedTimer timer;
        timer.start();
        const ProjectPtr project = controller.openProject(projectPath);
        const double openMs = BenchTiming::elapsedMs(timer);
        if (!project)
            return 1;
        timer.restart();
        if (!controller.saveAs(QDir(folder).filePath(QStringLiteral("copy.verba"))))
            return 1;
        const double saveMs = BenchTiming::elapsedMs(timer);
        int changed = 0;
        for (int i = 0; i < files.size(); ++i) {
            QFile file(files.at(i));
            if (!file.open(QIODevice::ReadOnly) || file.readAll() != inputs.at(i))
                ++changed;
        }
        double nodeMs = -1;
        if (!node.isEmpty()) {
            QProcess process;
            process.start(node, QStringList{script, folder + QStringLiteral("/node")} + files);
            process.waitForFinished(600000);
            bool ok = false;
            nodeMs = QString::fromUtf8(process.readAllStandardOutput()).trimmed().toDouble(&ok);
            if (!ok)
                nodeMs = -1;
        }
        const double total = openMs + saveMs;
        std::printf("10 x %d keys: open %.0f ms, save %.0f ms, open+save %.0f ms (%d files changed); node %.1f ms; "
                    "ratio %.2f",
                    ids, openMs, saveMs, total, changed, nodeMs, ratio(total, nodeMs));
        if (previousIds > 0)
            std::printf("; growth x%.2f (node x%.2f) for x%.1f keys", total / previous, ratio(nodeMs, previousNode),
                        double(ids) / previousIds);
        std::printf("\n");
        std::fflush(stdout);
        previous = total;
        previousNode = nodeMs;
        previousIds = ids;
    }
    return 0;
}

// The one-edit form: per size, the open of a project of two languages and
// the save of one German edit, beside node's round trip of the German file.
int runOneEditForm(const QList<int>& sizes, const QTemporaryDir& dir, bool i18next, bool arb)
{
    const QString script = dir.filePath(QStringLiteral("anchor.js"));
    {
        QFile file(script);
        if (!file.open(QIODevice::WriteOnly) || file.write(s_nodeScript) < 0)
            return 1;
    }
    std::printf("%s, 2 languages, medians of 3 rounds after one not counted\n",
                i18next ? "i18next" : arb ? "ARB" : "generic JSON");
    OneEditSave::printHead("node ms");
    OneEditSave::Figures previous;
    int previousIds = 0;
    for (const int ids : sizes) {
        const QString folder = dir.filePath(QStringLiteral("edit%1").arg(ids));
        QList<OneEditSave::LanguageFile> files;
        for (const QString& language : {QStringLiteral("en-US"), QStringLiteral("de-DE")}) {
            QString path = i18next ? QDir(folder).filePath(language + QStringLiteral("/common.json"))
                                   : QDir(folder).filePath(language + QStringLiteral(".json"));
            if (arb)
                path = QDir(folder).filePath(QStringLiteral("app_%1.arb").arg(QString(language).replace(u'-', u'_')));
            QDir().mkpath(QFileInfo(path).path());
            files.append({language, path,
                          arb ? arbFile(ids, language) : i18next ? threeLevelFile(ids) : nestedFile(ids)});
        }
        const QString projectPath = QDir(folder).filePath(QStringLiteral("project.verba"));
        if (!OneEditSave::create(i18next ? QStringLiteral("i18next")
                                 : arb   ? QStringLiteral("arb")
                                         : QStringLiteral("generic-json"),
                                 files, projectPath))
            return 1;
        // A plain text in the middle of the file.
        const int id = ids / 2 + 3;
        const QStringList idPath =
            arb       ? QStringList{QStringLiteral("msg%1").arg(id)}
            : i18next ? QStringList{QStringLiteral("common"), QStringLiteral("section%1").arg(id / 1000),
                                    QStringLiteral("group%1").arg(id / 20), QStringLiteral("key%1").arg(id)}
                      : QStringList{folderName(id), keyName(id)};
        const OneEditSave::Figures figures =
            OneEditSave::measure(projectPath, files, idPath, QStringLiteral("de-DE"), 3);
        if (!figures.ok)
            return 1;
        std::vector<double> node;
        for (int run = 0; run < 3; ++run) {
            Figures anchor;
            runNode(script, files.last().path, dir.filePath(QStringLiteral("node.json")), anchor);
            node.push_back(anchor.nodeMs);
        }
        OneEditSave::printRow(ids, int(files.size()), figures, BenchTiming::median(node),
                              previousIds > 0 ? &previous : nullptr, previousIds);
        previous = figures;
        previousIds = ids;
    }
    std::printf("open1: the open per file; node: its read, parse, stringify and write of the edited file\n");
    return 0;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // VX_BENCH_RESOURCES runs the modules of another tree (a build of an
    // earlier version beside this one).
    setResourcesDirectoryOverride(qEnvironmentVariable("VX_BENCH_RESOURCES", QStringLiteral(VX_SOURCE_RESOURCES_DIR)));
    QTemporaryDir dir;
    QList<int> sizes;
    bool projectForm = false;
    bool oneEdit = false;
    bool i18next = false;
    bool arb = false;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--project")
            projectForm = true;
        else if (QByteArray(argv[i]) == "--one-edit")
            oneEdit = true;
        else if (QByteArray(argv[i]) == "--i18next")
            i18next = true;
        else if (QByteArray(argv[i]) == "--arb")
            arb = true;
        else
            sizes << QByteArray(argv[i]).toInt();
    }
    if (oneEdit) {
        try {
            return runOneEditForm(sizes.isEmpty() ? QList<int>{12500, 50000, 200000} : sizes, dir, i18next, arb);
        } catch (const Error& error) {
            std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
            return 1;
        }
    }
    if (projectForm) {
        try {
            return runProjectForm(sizes.isEmpty() ? QList<int>{10000, 50000} : sizes, dir, i18next, arb);
        } catch (const Error& error) {
            std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
            return 1;
        }
    }
    if (sizes.isEmpty())
        sizes = {10000, 50000, 200000};

    const QString script = dir.filePath(QStringLiteral("anchor.js"));
    {
        QFile file(script);
        if (!file.open(QIODevice::WriteOnly) || file.write(s_nodeScript) < 0)
            return 1;
    }

    QList<Figures> results;
    qint64 teardownMs = -1;
    try {
        QSharedPointer<IFileLoader> loader = createFileLoader(QStringLiteral("generic-json"));
        for (const int ids : sizes) {
            Figures figures;
            figures.ids = ids;
            const QString path = dir.filePath(QStringLiteral("de.json"));
            const QByteArray input = nestedFile(ids);
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(input) != input.size())
                return 1;
            file.close();

            PackageNode* package = nullptr;
            const ProjectPtr project = makeProject(loader, path, &package, ids);
            CountingConsumer consumer;
            TranslationImporterObject importer(&consumer);
            importer.setFilePath(path);
            importer.setLanguage(QStringLiteral("de"), true);
            QElapsedTimer timer;
            timer.start();
            loader->loadTranslationFile(path, QStringLiteral("nested"), &importer, QString());
            figures.loadMs = timer.elapsed();

            timer.restart();
            loader->saveTranslationFile(project, QStringLiteral("de"), package, nullptr);
            figures.saveMs = timer.elapsed();

            QFile saved(path);
            const bool same = saved.open(QIODevice::ReadOnly) && saved.readAll() == input;
            runNode(script, path, dir.filePath(QStringLiteral("node.json")), figures);
            std::printf("%d keys (%lld bytes): load %lld ms (%d delivered, %d errors), save %lld ms (%s), "
                        "round trip %lld ms; node %.1f ms (process %lld ms); ratio %.2f\n",
                        ids, static_cast<long long>(input.size()), static_cast<long long>(figures.loadMs),
                        consumer.added, int(importer.errors().size()), static_cast<long long>(figures.saveMs),
                        same ? "same bytes" : "bytes differ",
                        static_cast<long long>(figures.loadMs + figures.saveMs), figures.nodeMs,
                        static_cast<long long>(figures.nodeProcessMs),
                        ratio(double(figures.loadMs + figures.saveMs), figures.nodeMs));
            std::fflush(stdout);
            results << figures;
        }
        // The engine's garbage goes with the loader, when its project closes.
        QElapsedTimer timer;
        timer.start();
        loader.reset();
        teardownMs = timer.elapsed();
    } catch (const Error& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
        return 1;
    }
    for (int i = 1; i < results.size(); ++i) {
        const Figures& a = results.at(i - 1);
        const Figures& b = results.at(i);
        std::printf("growth %d -> %d keys (x%.1f): round trip x%.2f, node x%.2f\n", a.ids, b.ids,
                    ratio(b.ids, a.ids), ratio(double(b.loadMs + b.saveMs), double(a.loadMs + a.saveMs)),
                    ratio(b.nodeMs, a.nodeMs));
    }
    std::printf("loader teardown: %lld ms\n", static_cast<long long>(teardownMs));
    std::printf("VmHWM: %lld KiB\n", static_cast<long long>(peakResidentKiB()));
    return 0;
}
