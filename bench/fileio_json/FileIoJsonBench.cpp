// The cost of our own JSON reader and writer in the script engine: loading a
// nested file of N keys in folders of 100 through generic-json.mjs into a
// consumer that only counts, and saving the same N texts over it with
// saveTranslationFile (which parses the existing file again to keep its
// layout). The anchor is node doing the same round trip its own way in the
// same run: read, JSON.parse, flatten to (path, text) pairs, rebuild the
// nested object, JSON.stringify with an indent of 2, write; timed inside node
// (the process start is shown apart).
//
//   bench_fileio_json [keys...]      (default 10000 50000 200000)

#include "LoaderWorkload.h"

#include "app/GApplicationAddons.h"
#include "frameworks/FileLoaderFactory.h"
#include "frameworks/TranslationImporterObject.h"
#include "property/Error.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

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

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    setResourcesDirectoryOverride(QStringLiteral(VX_SOURCE_RESOURCES_DIR));
    QTemporaryDir dir;
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QByteArray(argv[i]).toInt();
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
