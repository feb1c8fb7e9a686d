// The script loader's cost per entry: loading a file of 50,000 IDs (one
// addTranslation call from the module for each) and saving 50,000 entries
// (one saveTranslation call each, plus collecting and writing the file).
// The module (bench.mjs) is as plain as a format can be.

#include "LoaderWorkload.h"

#include "core/Error.h"
#include "core/GApplicationAddons.h"
#include "formats/FileLoaderFactory.h"
#include "frameworks/TranslationImporterObject.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using namespace LoaderWorkload;

constexpr int s_runs = 3;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Doubles as the resources directory and as the place for in.txt and out.txt; its destructor
    // removes everything when main returns.
    QTemporaryDir resources;
    // QFile::copy does not create missing directories, so the target folder has to exist first.
    QDir().mkpath(resources.filePath(QStringLiteral("fileio")));
    if (!QFile::copy(QStringLiteral(VX_BENCH_MODULE), resources.filePath(QStringLiteral("fileio/bench.mjs")))) {
        std::fprintf(stderr, "cannot copy %s\n", VX_BENCH_MODULE);
        return 1;
    }
    // Has to come before createFileLoader, so that the name "bench" is looked up among the copied
    // resources.
    setResourcesDirectoryOverride(resources.path());

    try {
        const QSharedPointer<IFileLoader> loader = createFileLoader(QStringLiteral("bench"));
        const QString inputPath = resources.filePath(QStringLiteral("in.txt"));
        QByteArray input;
        // One line per ID in the form folder.key=text, encoded as UTF-8.
        for (int id = 0; id < s_ids; ++id)
            input += (folderName(id) + QLatin1Char('.') + keyName(id) + QLatin1Char('=') + textOf(id)).toUtf8() + '\n';
        QFile file(inputPath);
        // write returns the bytes taken, or -1 on failure, so the comparison catches a short write
        // too.
        if (!file.open(QIODevice::WriteOnly) || file.write(input) != input.size())
            return 1;
        // Flushes QFile's buffer; otherwise the loader could read a truncated file.
        file.close();

        PackageNode* package = nullptr;
        const QString outputPath = resources.filePath(QStringLiteral("out.txt"));
        // Built once and outside the timed sections; every run saves this same project, not what
        // its load delivered.
        const ProjectPtr project = makeProject(loader, outputPath, &package);

        for (int run = 1; run <= s_runs; ++run) {
            // Made anew for each run, so that added counts this run's deliveries only.
            CountingConsumer consumer;
            TranslationImporterObject importer(&consumer);
            importer.setFilePath(inputPath);
            importer.setLanguage(QStringLiteral("de"), false);
            QElapsedTimer timer;
            timer.start();
            loader->loadTranslationFile(inputPath, QString(), &importer, QString());
            const qint64 loadMs = timer.elapsed();

            // Starts again from zero, which keeps the load out of the save's figure.
            timer.restart();
            loader->saveTranslationFile(project, QStringLiteral("de"), package, nullptr);
            const qint64 saveMs = timer.elapsed();

            // A delivered count other than s_ids reveals an incomplete load, but does not change
            // the exit code.
            std::printf("run %d: load %d IDs %lld ms (%d delivered), save %d entries %lld ms (%lld bytes)\n", run,
                        s_ids, static_cast<long long>(loadMs), consumer.added, s_ids,
                        static_cast<long long>(saveMs), static_cast<long long>(QFileInfo(outputPath).size()));
        }
    } catch (const Error& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
        return 1;
    }
    return 0;
}
