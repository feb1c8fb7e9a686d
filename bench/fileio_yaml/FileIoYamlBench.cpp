// The cost of the YAML modules: a Rails file ("de:" holding folders of 100
// keys, a comment line above each folder) loaded through rails-yaml.mjs into
// a consumer that only counts, and the same texts saved over it with
// saveTranslationFile, which reads the existing file to keep its comments
// and spellings. The anchor is ruby doing the same round trip its own way in
// the same run: read, YAML.safe_load, flatten to (path, text) pairs, rebuild
// the nested hash, YAML.dump, write; timed inside ruby (the process start is
// shown apart), skipped where ruby is not installed.
//
//   bench_fileio_yaml [keys...]      (default 10000 50000 200000)

#include "LoaderWorkload.h"

#include "app/GApplicationAddons.h"
#include "frameworks/FileLoaderFactory.h"
#include "frameworks/TranslationImporterObject.h"
#include "property/Error.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using namespace LoaderWorkload;

QByteArray railsFile(int ids)
{
    QByteArray yaml = "de:\n";
    for (int id = 0; id < ids; ++id) {
        if (id % s_idsPerFolder == 0)
            yaml += "  # Texts of " + folderName(id).toUtf8() + "\n  " + folderName(id).toUtf8() + ":\n";
        yaml += "    " + keyName(id).toUtf8() + ": " + textOf(id).toUtf8() + "\n";
    }
    return yaml;
}

const char s_rubyScript[] = R"rb(
require "yaml"
start = Process.clock_gettime(Process::CLOCK_MONOTONIC)
value = YAML.safe_load(File.read(ARGV[0], encoding: "UTF-8"))
pairs = []
flatten = lambda do |object, path|
  object.each do |key, child|
    if child.is_a?(Hash)
      flatten.call(child, path + [key])
    else
      pairs << [path + [key], child.to_s]
    end
  end
end
flatten.call(value, [])
root = {}
pairs.each do |path, text|
  node = root
  path[0...-1].each { |key| node = (node[key] ||= {}) }
  node[path[-1]] = text
end
File.write(ARGV[1], YAML.dump(root))
puts format("%.1f", (Process.clock_gettime(Process::CLOCK_MONOTONIC) - start) * 1000)
)rb";

struct Figures
{
    int ids = 0;
    qint64 loadMs = 0;
    qint64 saveMs = 0;
    double rubyMs = -1;
    qint64 rubyProcessMs = -1;
};

// Ruby's time for the round trip of path; stays -1 when ruby is not installed.
void runRuby(const QString& script, const QString& path, const QString& output, Figures& figures)
{
    const QString ruby = QStandardPaths::findExecutable(QStringLiteral("ruby"));
    if (ruby.isEmpty())
        return;
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(ruby, {script, path, output});
    process.waitForFinished(600000);
    figures.rubyProcessMs = timer.elapsed();
    bool ok = false;
    figures.rubyMs = QString::fromUtf8(process.readAllStandardOutput()).trimmed().toDouble(&ok);
    if (!ok)
        figures.rubyMs = -1;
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

    const QString script = dir.filePath(QStringLiteral("anchor.rb"));
    {
        QFile file(script);
        if (!file.open(QIODevice::WriteOnly) || file.write(s_rubyScript) < 0)
            return 1;
    }

    QList<Figures> results;
    try {
        const QSharedPointer<IFileLoader> loader = createFileLoader(QStringLiteral("rails-yaml"));
        for (const int ids : sizes) {
            Figures figures;
            figures.ids = ids;
            const QString path = dir.filePath(QStringLiteral("de.yml"));
            const QByteArray input = railsFile(ids);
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
            runRuby(script, path, dir.filePath(QStringLiteral("ruby.yml")), figures);
            std::printf("%d keys (%lld bytes): load %lld ms (%d delivered, %d errors), save %lld ms (%s), "
                        "round trip %lld ms; ruby %.1f ms (process %lld ms); ratio %.2f\n",
                        ids, static_cast<long long>(input.size()), static_cast<long long>(figures.loadMs),
                        consumer.added, int(importer.errors().size()), static_cast<long long>(figures.saveMs),
                        same ? "same bytes" : "bytes differ", static_cast<long long>(figures.loadMs + figures.saveMs),
                        figures.rubyMs, static_cast<long long>(figures.rubyProcessMs),
                        ratio(double(figures.loadMs + figures.saveMs), figures.rubyMs));
            std::fflush(stdout);
            results << figures;
        }
    } catch (const Error& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
        return 1;
    }
    for (int i = 1; i < results.size(); ++i) {
        const Figures& a = results.at(i - 1);
        const Figures& b = results.at(i);
        std::printf("growth %d -> %d keys (x%.1f): load x%.2f, save x%.2f, round trip x%.2f, ruby x%.2f\n", a.ids,
                    b.ids, ratio(b.ids, a.ids), ratio(double(b.loadMs), double(a.loadMs)),
                    ratio(double(b.saveMs), double(a.saveMs)),
                    ratio(double(b.loadMs + b.saveMs), double(a.loadMs + a.saveMs)), ratio(b.rubyMs, a.rubyMs));
    }
    std::printf("VmHWM: %lld KiB\n", static_cast<long long>(peakResidentKiB()));
    return 0;
}
