// Times ProjectController::openProject on the locale files of a real Rails
// app's shape (RailsApp.h: 51 files, 42 languages, about 11.6 MB) beside
// ruby loading the same files, as a Rails app loads them at its start:
// ruby-i18n's load_translations where that gem is installed, else
// YAML.load_file of each file. Both are whole processes, in a rotated order,
// medians of the runs after one warm-up round. Ruby's own clock (the load
// without the interpreter's start) is shown beside.
//
// Each open also prints how many files the YAML modules' native reader
// took and how many it declined, by reason, which says which files took
// the modules' script road.
//
//   bench_rails_app [--runs N] [--folder path]
//
// --folder opens the YAML files found below path (its config/locales where
// it has one) instead of the generated app: each file's language is its
// name's last part before ".yml" ("de.yml", "devise.pt-BR.yml", a Rails
// locale the generated app knows taken for its language code), its package
// the folder it lies in. The project file and ruby's script go to a
// temporary folder; nothing is written below path.

#include "core/Error.h"
#include "frameworks/LoaderNativeFunctions.h"
#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/Language.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/TranslationPackage.h"
#include "project/ProjectController.h"
#include "property/PropertyValues.h"

#include "BenchTiming.h"
#include "LoaderWorkload.h"
#include "PrintingReporter.h"
#include "RailsApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using BenchTiming::median;

QString projectPath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("project.verba"));
}

QString localesPath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("config/locales"));
}

// The YAML files below the folder of real files, in the generated app's
// form (no bytes: they stay where they are); empty where it holds none.
QList<RailsApp::LocaleFile> folderFiles(const QString& folder)
{
    QString root = localesPath(folder);
    if (!QFileInfo(root).isDir())
        root = folder;
    QList<RailsApp::LocaleFile> result;
    QDirIterator it(root, {QStringLiteral("*.yml"), QStringLiteral("*.yaml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        RailsApp::LocaleFile file;
        file.name = QDir(root).relativeFilePath(path);
        const QString base = QFileInfo(path).completeBaseName();
        file.language = base.section(QLatin1Char('.'), -1);
        // A Rails locale ("de") stands for the project's language code ("de-DE").
        for (const auto& language : RailsApp::s_languages) {
            if (file.language == QLatin1String(language[1]))
                file.language = QString::fromLatin1(language[0]);
        }
        const QString dir = QFileInfo(file.name).path();
        file.package = dir == QLatin1String(".") ? QStringLiteral("app") : dir;
        // A package holds one file a language.
        if (base.contains(QLatin1Char('.')))
            file.package += QLatin1Char('/') + base.section(QLatin1Char('.'), 0, -2);
        result << file;
    }
    std::sort(result.begin(), result.end(),
              [](const RailsApp::LocaleFile& a, const RailsApp::LocaleFile& b) { return a.name < b.name; });
    return result;
}

// The root the files' names are relative to.
QString filesRoot(const QString& work, const QString& realFolder)
{
    if (realFolder.isEmpty())
        return localesPath(work);
    return QFileInfo(localesPath(realFolder)).isDir() ? localesPath(realFolder) : realFolder;
}

// Writes a project file in work that names the files and their languages
// only, so the open reads every ID from the files: the generated app's,
// written below work, or the real ones below realFolder.
int setup(const QString& folder, const QString& realFolder)
{
    PrintingReporter reporter;
    ProjectController controller(&reporter);
    const ProjectPtr project = controller.newProject(QStringLiteral("rails-yaml"));
    if (!project)
        return 1;
    project->guessFileFormat(QStringLiteral("nested"));
    QMap<QString, TranslationPackage*> packages;
    QStringList languages;
    qint64 bytes = 0;
    const bool real = !realFolder.isEmpty();
    const QString root = filesRoot(folder, realFolder);
    for (const RailsApp::LocaleFile& file : real ? folderFiles(realFolder) : RailsApp::files()) {
        const QString path = QDir(root).filePath(file.name);
        if (real) {
            bytes += QFileInfo(path).size();
        } else {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile out(path);
            if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size())
                return 1;
            bytes += file.bytes.size();
        }
        if (!languages.contains(file.language)) {
            languages << file.language;
            auto* entry = new Language(project.data());
            entry->codeProperty()->setValue(file.language);
            project->languages()->add(static_cast<Property*>(entry));
        }
        TranslationPackage*& package = packages[file.package];
        if (!package) {
            package = new TranslationPackage(project.data());
            package->nameProperty()->setValue(file.package);
            project->translationPackages()->add(static_cast<Property*>(package));
            auto* node = new PackageNode(project.data());
            node->nameProperty()->setValue(file.package);
            node->treePathProperty()->setValue(QStringList{file.package});
            project->folderNode()->children()->add(static_cast<Property*>(node));
        }
        auto* url = new TranslationUrl(project.data());
        url->languageProperty()->setValue(file.language);
        url->pathProperty()->setValue(GFileName(path));
        package->translationUrls()->add(static_cast<Property*>(url));
    }
    // Every package names a file for every language; the admin screens'
    // files of the languages that lack them do not exist, as in an app whose
    // translators have not come to them.
    for (auto it = packages.cbegin(); it != packages.cend() && !real; ++it) {
        QStringList named;
        for (int i = 0; i < it.value()->translationUrls()->count(); ++i)
            named << dynamic_cast<TranslationUrl*>(it.value()->translationUrls()->at(i))->languageProperty()->value();
        for (const auto& language : RailsApp::s_languages) {
            const QString code = QString::fromLatin1(language[0]);
            if (named.contains(code) || !languages.contains(code))
                continue;
            auto* url = new TranslationUrl(project.data());
            url->languageProperty()->setValue(code);
            url->pathProperty()->setValue(
                GFileName(QDir(localesPath(folder)).filePath(it.key() + QLatin1Char('/') + QString::fromLatin1(language[1])
                                                             + QStringLiteral(".yml"))));
            it.value()->translationUrls()->add(static_cast<Property*>(url));
        }
    }
    project->filenameProperty()->setValue(GFileName(projectPath(folder)));
    try {
        controller.writeProjectFile(projectPath(folder));
    } catch (const Error& error) {
        std::fprintf(stderr, "error: %s\n", qPrintable(error.toString()));
        return 1;
    }
    std::printf("%lld\n", static_cast<long long>(bytes));
    return 0;
}

double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

int countIds(TreeNode* node)
{
    if (dynamic_cast<ConceptNode*>(node))
        return 1;
    auto* folder = dynamic_cast<FolderNode*>(node);
    if (!folder)
        return 0;
    int count = 0;
    for (int i = 0; i < folder->children()->count(); ++i)
        count += countIds(dynamic_cast<TreeNode*>(folder->children()->at(i)));
    return count;
}

// One open; prints "open-ms open-cpu-ms ids files-taken", then a line per
// reason the native reader declined files for: "declined count reason".
int measure(const QString& folder)
{
    PrintingReporter reporter;
    ProjectController controller(&reporter);
    const double cpuStart = processCpuMs();
    QElapsedTimer timer;
    timer.start();
    const ProjectPtr project = controller.openProject(projectPath(folder));
    const double openMs = BenchTiming::elapsedMs(timer);
    const double cpuMs = processCpuMs() - cpuStart;
    if (!project)
        return 1;
    std::printf("%.0f %.0f %d %d\n", openMs, cpuMs, countIds(project->folderNode()),
                LoaderNativeFunctions::filesTaken());
    const QMap<QString, int> declines = LoaderNativeFunctions::yamlDeclines();
    for (auto it = declines.cbegin(); it != declines.cend(); ++it)
        std::printf("declined %d %s\n", it.value(), qPrintable(it.key()));
    std::fflush(stdout);
    // The teardown of the project is not what a user waits for.
    std::_Exit(reporter.errors == 0 ? 0 : 1);
}

// ruby-i18n's load, as a Rails app's start runs it; YAML.load_file where
// the gem is missing. Prints ruby's own milliseconds and what it read.
const char s_rubyScript[] = R"rb(
files = ARGV
begin
  require "i18n"
  start = Process.clock_gettime(Process::CLOCK_MONOTONIC)
  I18n.load_path += files
  I18n.backend.eager_load!
  count = 0
  walk = lambda { |o| o.is_a?(Hash) ? o.each_value { |v| walk.(v) } : (o.is_a?(Array) ? o.each { |v| walk.(v) } : count += 1) }
  walk.(I18n.backend.translations)
  reader = "ruby-i18n"
rescue LoadError
  require "yaml"
  start = Process.clock_gettime(Process::CLOCK_MONOTONIC)
  count = 0
  walk = lambda { |o| o.is_a?(Hash) ? o.each_value { |v| walk.(v) } : (o.is_a?(Array) ? o.each { |v| walk.(v) } : count += 1) }
  files.each { |f| walk.(YAML.load_file(f, aliases: true)) }
  reader = "YAML.load_file"
end
puts format("%.1f %d %s", (Process.clock_gettime(Process::CLOCK_MONOTONIC) - start) * 1000, count, reader)
)rb";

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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.value(1) == QLatin1String("--setup"))
        return setup(arguments.value(2), arguments.value(3));
    if (arguments.value(1) == QLatin1String("--measure"))
        return measure(arguments.value(2));

    int runs = 3;
    QString folder;
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--runs"))
            runs = std::max(1, arguments.value(++i).toInt());
        else if (arguments.at(i) == QLatin1String("--folder"))
            folder = arguments.value(++i);
    }
    QTemporaryDir temporary;
    const QString work = temporary.path();
    const QList<RailsApp::LocaleFile> real = folder.isEmpty() ? QList<RailsApp::LocaleFile>() : folderFiles(folder);
    if (!folder.isEmpty() && real.isEmpty()) {
        std::fprintf(stderr, "no YAML files below %s\n", qPrintable(folder));
        return 1;
    }
    QByteArray output;
    if (!run(app.applicationFilePath(), {QStringLiteral("--setup"), work, folder}, &output)) {
        std::fprintf(stderr, "setup failed\n");
        return 1;
    }
    const qint64 bytes = output.trimmed().toLongLong();
    QStringList files;
    QSet<QString> languages;
    for (const RailsApp::LocaleFile& file : real.isEmpty() ? RailsApp::files() : real) {
        files << QDir(filesRoot(work, folder)).filePath(file.name);
        languages.insert(file.language);
    }

    const QString ruby = QStandardPaths::findExecutable(QStringLiteral("ruby"));
    const QString script = QDir(work).filePath(QStringLiteral("load.rb"));
    {
        QFile out(script);
        if (!out.open(QIODevice::WriteOnly) || out.write(s_rubyScript) < 0)
            return 1;
    }
    std::vector<double> opens, cpus, rubies, rubyOwn;
    QByteArray lastOpen;
    QByteArray rubyLine;
    for (int r = 0; r <= runs; ++r) {
        for (int k = 0; k < 2; ++k) {
            if ((k + r) % 2 == 0) {
                if (!run(app.applicationFilePath(), {QStringLiteral("--measure"), work}, &output)) {
                    std::fprintf(stderr, "open failed\n");
                    return 1;
                }
                const QList<QByteArray> fields = output.split('\n').value(0).split(' ');
                if (r > 0) {
                    opens.push_back(fields.value(0).toDouble());
                    cpus.push_back(fields.value(1).toDouble());
                }
                lastOpen = output;
            } else if (!ruby.isEmpty()) {
                double wallMs = 0;
                if (!run(ruby, QStringList{script} + files, &output, &wallMs)) {
                    std::fprintf(stderr, "ruby failed\n");
                    return 1;
                }
                if (r > 0) {
                    rubies.push_back(wallMs);
                    rubyOwn.push_back(output.trimmed().split(' ').value(0).toDouble());
                }
                rubyLine = output.trimmed();
            }
        }
    }
    const QList<QByteArray> first = lastOpen.split('\n').value(0).split(' ');
    const QList<QByteArray> rubyFields = rubyLine.split(' ');
    std::printf("%s: %d files, %d languages, %.1f MB, %s IDs; median of %d runs after a warm-up\n",
                folder.isEmpty() ? "Rails app" : qPrintable(folder), int(files.size()), int(languages.size()),
                double(bytes) / 1e6,
                first.value(2).constData(), runs);
    std::printf("open %.0f ms (cpu %.0f ms), files taken natively %s of %d\n", median(opens), median(cpus),
                first.value(3).constData(), int(files.size()));
    for (const QByteArray& line : lastOpen.split('\n').mid(1)) {
        if (!line.isEmpty())
            std::printf("  %s\n", line.constData());
    }
    if (!rubies.empty()) {
        std::printf("ruby %.0f ms (%s: %.0f ms of its own, %s texts); open / ruby %.2f\n", median(rubies),
                    rubyFields.value(2).constData(), median(rubyOwn), rubyFields.value(1).constData(),
                    median(opens) / median(rubies));
    }
    return 0;
}
