// The cost of our own JSON reader and writer in the script engine: loading a
// nested file of 50,000 keys in folders of 100 (about 2.5 MB) through
// generic-json.mjs into a consumer that only counts, and saving the same
// 50,000 texts over it with saveTranslationFile (which parses the existing
// file again to keep its layout). For scale, node's JSON.parse and
// JSON.stringify of the same file, when node is installed.

#include "LoaderWorkload.h"

#include "app/GApplicationAddons.h"
#include "frameworks/FileLoaderFactory.h"
#include "frameworks/TranslationImporterObject.h"
#include "property/Error.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using namespace LoaderWorkload;

constexpr int s_runs = 3;

QByteArray nestedFile()
{
    QByteArray json = "{\n";
    for (int id = 0; id < s_ids; ++id) {
        if (id % s_idsPerFolder == 0)
            json += "  \"" + folderName(id).toUtf8() + "\": {\n";
        json += "    \"" + keyName(id).toUtf8() + "\": \"" + textOf(id).toUtf8() + "\"";
        const bool lastInFolder = id % s_idsPerFolder == s_idsPerFolder - 1 || id == s_ids - 1;
        json += lastInFolder ? "\n" : ",\n";
        if (lastInFolder)
            json += id == s_ids - 1 ? "  }\n" : "  },\n";
    }
    return json + "}\n";
}

void runNode(const QString& path)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty()) {
        std::printf("node: not installed, skipped\n");
        return;
    }
    const QString script = QStringLiteral(R"js(
const fs = require("fs");
const text = fs.readFileSync(process.argv[1], "utf8");
for (let run = 1; run <= 3; ++run) {
    let start = process.hrtime.bigint();
    const value = JSON.parse(text);
    const parseMs = Number(process.hrtime.bigint() - start) / 1e6;
    start = process.hrtime.bigint();
    const out = JSON.stringify(value, null, 2);
    const stringifyMs = Number(process.hrtime.bigint() - start) / 1e6;
    console.log("node run " + run + ": JSON.parse " + parseMs.toFixed(1) + " ms, JSON.stringify "
                + stringifyMs.toFixed(1) + " ms (" + out.length + " characters)");
}
)js");
    QProcess process;
    process.start(node, {QStringLiteral("-e"), script, QStringLiteral("--"), path});
    process.waitForFinished(120000);
    std::printf("%s", process.readAllStandardOutput().constData());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    setResourcesDirectoryOverride(QStringLiteral(VX_SOURCE_RESOURCES_DIR));
    QTemporaryDir dir;

    try {
        const QSharedPointer<IFileLoader> loader = createFileLoader(QStringLiteral("generic-json"));
        const QString path = dir.filePath(QStringLiteral("de.json"));
        const QByteArray input = nestedFile();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(input) != input.size())
            return 1;
        file.close();
        std::printf("file: %d keys, %lld bytes\n", s_ids, static_cast<long long>(input.size()));

        PackageNode* package = nullptr;
        const ProjectPtr project = makeProject(loader, path, &package);

        for (int run = 1; run <= s_runs; ++run) {
            CountingConsumer consumer;
            TranslationImporterObject importer(&consumer);
            importer.setFilePath(path);
            importer.setLanguage(QStringLiteral("de"), true);
            QElapsedTimer timer;
            timer.start();
            loader->loadTranslationFile(path, QStringLiteral("nested"), &importer, QString());
            const qint64 loadMs = timer.elapsed();

            timer.restart();
            loader->saveTranslationFile(project, QStringLiteral("de"), package, nullptr);
            const qint64 saveMs = timer.elapsed();

            QFile saved(path);
            const bool same = saved.open(QIODevice::ReadOnly) && saved.readAll() == input;
            std::printf("run %d: load %lld ms (%d delivered, %d errors), save %lld ms (%s)\n", run,
                        static_cast<long long>(loadMs), consumer.added, int(importer.errors().size()),
                        static_cast<long long>(saveMs), same ? "same bytes" : "bytes differ");
        }
        runNode(path);
    } catch (const Error& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
        return 1;
    }
    return 0;
}
