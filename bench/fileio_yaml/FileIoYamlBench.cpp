// The cost of the YAML modules: a Rails file ("de:" holding folders of 100
// keys, a comment line above each folder) loaded through rails-yaml.mjs into
// a consumer that only counts, and the same texts saved over it with
// saveTranslationFile, which reads the existing file to keep its comments
// and spellings. The anchor is ruby doing the same round trip its own way in
// the same run: read, YAML.safe_load, flatten to (path, text) pairs, rebuild
// the nested hash, YAML.dump, write; timed inside ruby (the process start is
// shown apart), skipped where ruby is not installed.
//
// --real takes the shape of real Rails locale files instead: two files
// ("de", "fr") of the given keys each, with the date lists of Rails (a block
// list and a flow list) and a tenth of the texts double-quoted with escapes;
// the project saved is the one their load delivered.
//
// --anchors adds to that shape what Rails apps write with anchors: a map of
// shared texts under an anchor, merged into another map and aliased whole.
//
// --shapes adds to --anchors the other shapes Rails files carry: a map that
// merges two anchored maps, one that merges a list of them, an anchored
// list and its alias, texts tagged "!!str", and in every folder a flow map
// of plural forms and a list of maps.
//
// --script turns the native reader and writer off (LoaderNativeFunctions),
// for the figures of the modules' script road.
//
// --one-edit times instead a project of two plain Rails files (en.yml the
// source, de.yml) made as the window makes it: its open and the save of one
// letter changed in one German text (OneEditSave.h), beside ruby's round
// trip of the German file.
//
// --fan times instead the refusal of alias fans (a map of 11 texts and
// aliases to it, as many as fill 256 KB and 1 MB) on the native road, where
// the native reader's count refuses them, beside the script road's refusal
// in the same run.
//
//   bench_fileio_yaml --fan
//   bench_fileio_yaml [--real] [--anchors] [--shapes] [--script] [keys...]   (default 10000 50000 200000)
//   bench_fileio_yaml --one-edit [--script] [keys...]                        (default 12500 50000 200000)

#include "LoaderWorkload.h"
#include "OneEditSave.h"

#include "core/Error.h"
#include "core/GApplicationAddons.h"
#include "formats/FileLoaderFactory.h"
#include "frameworks/LoaderNativeFunctions.h"
#include "frameworks/TranslationImporterObject.h"

#include <QCoreApplication>
#include <QHash>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using namespace LoaderWorkload;

// A text as Rails locale files write those that need quotes.
QByteArray quotedTextOf(int id)
{
    return "\"Klick \\\"" + keyName(id).toUtf8() + "\\\" an:\\t" + textOf(id).toUtf8() + "\\n\"";
}

QByteArray realFile(const QByteArray& locale, int ids, bool anchors, bool shapes)
{
    QByteArray yaml = "---\n" + locale + ":\n  date:\n    abbr_day_names: [So, Mo, Di, Mi, Do, Fr, Sa]\n"
                      "    day_names:\n";
    for (const char* day : {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"})
        yaml += QByteArray("    - ") + day + "\n";
    yaml += "    month_names:\n    - ~\n";
    for (const char* month : {"Januar", "Februar", "M\xc3\xa4rz", "April", "Mai", "Juni", "Juli", "August",
                              "September", "Oktober", "November", "Dezember"})
        yaml += QByteArray("    - ") + month + "\n";
    if (anchors) {
        yaml += "  buttons: &buttons\n    submit: Senden\n    cancel: Abbrechen\n  forms:\n    <<: *buttons\n"
                "    reset: Zur\xc3\xbc" "cksetzen\n  dialogs: *buttons\n";
    }
    if (shapes) {
        yaml += "  links: &links\n    help: Hilfe\n    home: Start\n  actions:\n    <<: *buttons\n    <<: *links\n"
                "  menu:\n    <<: [*buttons, *links]\n    close: !!str Schlie\xc3\x9f" "en\n"
                "  order: &order\n  - Tag\n  - Monat\n  - Jahr\n  short_order: *order\n";
    }
    for (int id = 0; id < ids; ++id) {
        if (id % s_idsPerFolder == 0)
            yaml += "  # Texts of " + folderName(id).toUtf8() + "\n  " + folderName(id).toUtf8() + ":\n";
        const QByteArray key = "    " + keyName(id).toUtf8() + ":";
        if (shapes && id % s_idsPerFolder == 7) {
            yaml += key + " {one: Ein " + textOf(id).toUtf8() + ", other: '%{count} " + textOf(id).toUtf8() + "'}\n";
        } else if (shapes && id % s_idsPerFolder == 8) {
            yaml += key + "\n    - name: " + textOf(id).toUtf8() + "\n      hint: \"" + textOf(id).toUtf8()
                    + "\"\n    - name: " + keyName(id).toUtf8() + "\n";
        } else {
            yaml += key + " " + (id % 10 == 5 ? quotedTextOf(id) : textOf(id).toUtf8()) + "\n";
        }
    }
    return yaml;
}

// Records what a load delivers, to build the project that saves it.
class RecordingConsumer : public CountingConsumer
{
public:
    void addTranslation(const QStringList& path, const QString& language, const QString& pluralForm,
                        const QString& text) override
    {
        CountingConsumer::addTranslation(path, language, pluralForm, text);
        paths << path;
        texts << text;
    }

    QList<QStringList> paths;
    QStringList texts;
};

// The project of one file's URL at path whose tree holds what consumer
// recorded, in that order.
ProjectPtr makeDeliveredProject(const QSharedPointer<IFileLoader>& loader, const QString& path,
                                const QString& language, const RecordingConsumer& consumer, PackageNode** package)
{
    ProjectPtr project(new Project(loader));
    project->editorConfiguration()->setDefaultConfiguration(project->frameworkInfo());
    auto* code = new Language(project.data());
    code->codeProperty()->setValue(language);
    project->languages()->add(static_cast<Property*>(code));
    auto* translationPackage = new TranslationPackage(project.data());
    translationPackage->nameProperty()->setValue(QStringLiteral("main"));
    auto* url = new TranslationUrl(project.data());
    url->languageProperty()->setValue(language);
    url->pathProperty()->setValue(GFileName(path));
    translationPackage->translationUrls()->add(static_cast<Property*>(url));
    project->translationPackages()->add(static_cast<Property*>(translationPackage));
    *package = addNode<PackageNode>(project->folderNode(), QStringLiteral("main"));
    QHash<QString, FolderNode*> folders;
    for (int i = 0; i < consumer.paths.size(); ++i) {
        const QStringList& idPath = consumer.paths.at(i);
        FolderNode* folder = *package;
        QString key;
        for (int n = 0; n + 1 < idPath.size(); ++n) {
            key += idPath.at(n) + QChar(0);
            FolderNode*& child = folders[key];
            if (!child)
                child = addNode<FolderNode>(folder, idPath.at(n));
            folder = child;
        }
        auto* concept = addNode<ConceptNode>(folder, idPath.last());
        auto* translation = new Translation(project.data());
        translation->languageProperty()->setValue(language);
        translation->textProperty()->setValue(consumer.texts.at(i));
        translation->setSortId(i);
        concept->translationsProperty()->add(static_cast<Property*>(translation));
    }
    return project;
}

QByteArray railsFile(int ids, const QByteArray& locale = "de")
{
    QByteArray yaml = locale + ":\n";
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
value = YAML.safe_load(File.read(ARGV[0], encoding: "UTF-8"), aliases: true)
pairs = []
flatten = lambda do |object, path|
  children = object.is_a?(Array) ? object.each_with_index.map { |child, i| [i.to_s, child] } : object
  children.each do |key, child|
    if child.is_a?(Hash) || child.is_a?(Array)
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

int runOneEditForm(const QList<int>& sizes, const QTemporaryDir& dir, const QString& script)
{
    std::printf("Rails YAML, 2 languages, medians of 3 rounds after one not counted\n");
    OneEditSave::printHead("ruby ms");
    OneEditSave::Figures previous;
    int previousIds = 0;
    for (const int ids : sizes) {
        QList<OneEditSave::LanguageFile> files;
        for (const QByteArray& locale : {QByteArray("en"), QByteArray("de")}) {
            files.append({locale == "en" ? QStringLiteral("en-US") : QStringLiteral("de-DE"),
                          dir.filePath(QStringLiteral("edit%1_%2.yml").arg(ids).arg(QString::fromLatin1(locale))),
                          railsFile(ids, locale)});
        }
        const QString projectPath = dir.filePath(QStringLiteral("edit%1.verba").arg(ids));
        if (!OneEditSave::create(QStringLiteral("rails-yaml"), files, projectPath))
            return 1;
        const int id = ids / 2 + 3;
        const OneEditSave::Figures figures =
            OneEditSave::measure(projectPath, files, {folderName(id), keyName(id)}, QStringLiteral("de-DE"), 3);
        if (!figures.ok)
            return 1;
        std::vector<double> ruby;
        for (int run = 0; run < 3; ++run) {
            Figures anchor;
            runRuby(script, files.last().path, dir.filePath(QStringLiteral("ruby.yml")), anchor);
            ruby.push_back(anchor.rubyMs);
        }
        OneEditSave::printRow(ids, int(files.size()), figures, BenchTiming::median(ruby),
                              previousIds > 0 ? &previous : nullptr, previousIds);
        previous = figures;
        previousIds = ids;
    }
    std::printf("open1: the open per file; ruby: its read, parse, dump and write of the edited file\n");
    return 0;
}

// The milliseconds the load of path takes to fail, the median of three.
double refusalMs(const QSharedPointer<IFileLoader>& loader, const QString& path)
{
    std::vector<double> runs;
    for (int round = 0; round < 3; ++round) {
        CountingConsumer consumer;
        TranslationImporterObject importer(&consumer);
        importer.setFilePath(path);
        importer.setLanguage(QStringLiteral("de"), true);
        QElapsedTimer timer;
        timer.start();
        try {
            loader->loadTranslationFile(path, QStringLiteral("nested"), &importer, QString());
            return -1;
        } catch (const Error&) {
            runs.push_back(BenchTiming::elapsedMs(timer));
        }
    }
    return BenchTiming::median(runs);
}

int runFanForm(const QTemporaryDir& dir)
{
    const QSharedPointer<IFileLoader> loader = createFileLoader(QStringLiteral("rails-yaml"));
    std::printf("Alias fans refused through rails-yaml, medians of 3\n%10s %10s %12s %12s\n", "bytes", "aliases",
                "native ms", "script ms");
    for (const int aliases : {21010, 82000}) {
        QByteArray fan = "de:\n  base: &b\n";
        for (int i = 0; i < 11; ++i)
            fan += "    k" + QByteArray::number(i) + ": Text " + QByteArray::number(i) + "\n";
        for (int i = 0; i < aliases; ++i)
            fan += "  a" + QByteArray::number(i) + ": *b\n";
        const QString path = dir.filePath(QStringLiteral("fan.yml"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(fan) != fan.size())
            return 1;
        file.close();
        LoaderNativeFunctions::setReadersEnabled(true);
        const double native = refusalMs(loader, path);
        LoaderNativeFunctions::setReadersEnabled(false);
        const double script = refusalMs(loader, path);
        LoaderNativeFunctions::setReadersEnabled(true);
        std::printf("%10lld %10d %12.0f %12.0f\n", static_cast<long long>(fan.size()), aliases, native, script);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    setResourcesDirectoryOverride(QStringLiteral(VX_SOURCE_RESOURCES_DIR));
    QTemporaryDir dir;
    QList<int> sizes;
    bool oneEdit = false;
    bool real = false;
    bool anchors = false;
    bool shapes = false;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--real") {
            real = true;
        } else if (QByteArray(argv[i]) == "--anchors") {
            real = true;
            anchors = true;
        } else if (QByteArray(argv[i]) == "--shapes") {
            real = true;
            anchors = true;
            shapes = true;
        } else if (QByteArray(argv[i]) == "--one-edit") {
            oneEdit = true;
        } else if (QByteArray(argv[i]) == "--fan") {
            return runFanForm(dir);
        } else if (QByteArray(argv[i]) == "--script") {
            LoaderNativeFunctions::setReadersEnabled(false);
        } else {
            sizes << QByteArray(argv[i]).toInt();
        }
    }
    if (sizes.isEmpty())
        sizes = oneEdit ? QList<int>{12500, 50000, 200000} : QList<int>{10000, 50000, 200000};

    const QString script = dir.filePath(QStringLiteral("anchor.rb"));
    {
        QFile file(script);
        if (!file.open(QIODevice::WriteOnly) || file.write(s_rubyScript) < 0)
            return 1;
    }
    if (oneEdit) {
        try {
            return runOneEditForm(sizes, dir, script);
        } catch (const Error& error) {
            std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
            return 1;
        }
    }

    QList<Figures> results;
    try {
        const QSharedPointer<IFileLoader> loader = createFileLoader(QStringLiteral("rails-yaml"));
        for (const int ids : sizes) {
            Figures figures;
            figures.ids = ids;
            figures.rubyMs = 0;
            figures.rubyProcessMs = 0;
            const QStringList locales = real ? QStringList{QStringLiteral("de"), QStringLiteral("fr")}
                                             : QStringList{QStringLiteral("de")};
            int delivered = 0;
            int errors = 0;
            qint64 bytes = 0;
            bool same = true;
            for (const QString& locale : locales) {
                const QString path = dir.filePath(locale + QStringLiteral(".yml"));
                const QByteArray input = real ? realFile(locale.toUtf8(), ids, anchors, shapes) : railsFile(ids);
                bytes += input.size();
                QFile file(path);
                if (!file.open(QIODevice::WriteOnly) || file.write(input) != input.size())
                    return 1;
                file.close();

                PackageNode* package = nullptr;
                RecordingConsumer consumer;
                TranslationImporterObject importer(&consumer);
                importer.setFilePath(path);
                importer.setLanguage(locale, true);
                // The plain shape's project is made before the load, as it
                // always was; the real one from what the load delivers.
                ProjectPtr project;
                if (!real)
                    project = makeProject(loader, path, &package, ids);
                QElapsedTimer timer;
                timer.start();
                loader->loadTranslationFile(path, QStringLiteral("nested"), &importer, QString());
                figures.loadMs += timer.elapsed();
                delivered += consumer.added;
                errors += int(importer.errors().size());
                if (real)
                    project = makeDeliveredProject(loader, path, locale, consumer, &package);

                timer.restart();
                loader->saveTranslationFile(project, locale, package, nullptr);
                figures.saveMs += timer.elapsed();

                QFile saved(path);
                same = same && saved.open(QIODevice::ReadOnly) && saved.readAll() == input;
                Figures ruby;
                runRuby(script, path, dir.filePath(QStringLiteral("ruby.yml")), ruby);
                if (ruby.rubyMs < 0 || figures.rubyMs < 0) {
                    figures.rubyMs = -1;
                } else {
                    figures.rubyMs += ruby.rubyMs;
                    figures.rubyProcessMs += ruby.rubyProcessMs;
                }
            }
            std::printf("%s%d keys x %d files (%lld bytes): load %lld ms (%d delivered, %d errors), save %lld ms "
                        "(%s), round trip %lld ms; ruby %.1f ms (process %lld ms); ratio %.2f\n",
                        real ? "real shape, " : "", ids, int(locales.size()), static_cast<long long>(bytes),
                        static_cast<long long>(figures.loadMs), delivered, errors,
                        static_cast<long long>(figures.saveMs), same ? "same bytes" : "bytes differ",
                        static_cast<long long>(figures.loadMs + figures.saveMs), figures.rubyMs,
                        static_cast<long long>(figures.rubyProcessMs),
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
