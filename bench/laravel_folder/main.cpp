// Times ProjectController::openProject and ProjectController::saveAs on a
// Laravel project: lang/<locale>/<group>.php for the source language and 46
// translations, 13 groups each (611 files), shaped like an application's
// lang folder (the framework's auth, pagination, passwords and validation
// groups with nested arrays, and the application's own).
//
//   bench_laravel_folder [--sparse] [work folder]
//
// --sparse: as real applications' folders are, each translation lacks some
// of the application's groups (a third of them, a different third per
// language) and every other language indents with tabs.
//
// The files and the project file are made by a child run (--setup), so the
// peak memory (VmHWM) belongs to opening and saving alone. The anchor is php
// reading every file with include and writing each array back with
// var_export, timed inside php, skipped where php is not installed.

#include "LoaderWorkload.h"
#include "PrintingReporter.h"

#include "core/Error.h"
#include "core/GApplicationAddons.h"
#include "model/IErrorReporter.h"
#include "model/Project.h"
#include "project/ProjectController.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const char* const s_locales[] = {
    "en-US", "de-DE", "fr-FR", "es-ES", "it-IT", "nl-NL", "pt-BR", "pt-PT", "ru-RU", "ja-JP", "zh-CN",
    "zh-TW", "ko-KR", "pl-PL", "sv-SE", "da-DK", "fi-FI", "nb-NO", "cs-CZ", "sk-SK", "hu-HU", "ro-RO",
    "bg-BG", "el-GR", "tr-TR", "uk-UA", "hr-HR", "sr-Latn-RS", "sl-SI", "lt-LT", "lv-LV", "et-EE", "he-IL",
    "ar-SA", "fa-IR", "hi-IN", "id-ID", "ms-MY", "th-TH", "vi-VN", "ca-ES", "eu-ES", "gl-ES", "is-IS",
    "ga-IE", "cy-GB", "sq-AL"
};

// Group name and number of plain keys; validation also gets nested arrays.
struct Group
{
    const char* name;
    int keys;
};
const Group s_groups[] = {{"auth", 3},     {"pagination", 2}, {"passwords", 5}, {"validation", 90},
                          {"messages", 60}, {"navigation", 25}, {"dashboard", 40}, {"settings", 45},
                          {"orders", 50},   {"products", 55},  {"emails", 30},   {"errors", 20},
                          {"profile", 35}};

QByteArray text(const QByteArray& locale, const Group& group, int key)
{
    // Placeholders and an escaped quote, as real texts have them.
    QByteArray result = locale + " " + group.name + " text " + QByteArray::number(key);
    if (key % 3 == 0)
        result += " for :attribute";
    if (key % 7 == 0)
        result += " (it\\'s :count)";
    return result;
}

const char s_phpAnchor[] = R"php(<?php
$start = hrtime(true);
$files = glob($argv[1] . '/lang/*/*.php');
foreach ($files as $file) {
    $values = include $file;
    file_put_contents($argv[2], "<?php\n\nreturn " . var_export($values, true) . ";\n");
}
printf("%.1f %d\n", (hrtime(true) - $start) / 1e6, count($files));
)php";

// php's time for the round trip of every file below folder, -1 without php.
double phpMs(const QString& folder)
{
    const QString php = QStandardPaths::findExecutable(QStringLiteral("php"));
    if (php.isEmpty())
        return -1;
    const QString script = QDir(folder).filePath(QStringLiteral("anchor.php.txt"));
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly) || file.write(s_phpAnchor) < 0)
        return -1;
    file.close();
    QProcess process;
    process.start(php, {script, folder, QDir(folder).filePath(QStringLiteral("anchor.out"))});
    process.waitForFinished(600000);
    bool ok = false;
    const double ms =
        QString::fromUtf8(process.readAllStandardOutput()).trimmed().split(QLatin1Char(' ')).value(0).toDouble(&ok);
    return ok ? ms : -1;
}

bool s_sparse = false;

// Whether a translation's folder lacks the group (--sparse).
bool lacksGroup(int localeIndex, int groupIndex)
{
    return s_sparse && localeIndex > 0 && groupIndex >= 4 && (localeIndex + groupIndex) % 3 == 0;
}

QByteArray phpFile(const QByteArray& locale, const Group& group, bool tabs)
{
    if (tabs) {
        QByteArray php = phpFile(locale, group, false);
        return php.replace("        ", "\t\t").replace("    ", "\t");
    }
    QByteArray php = "<?php\n\nreturn [\n\n";
    for (int key = 0; key < group.keys; ++key) {
        if (key % 10 == 0)
            php += "    // Section " + QByteArray::number(key / 10) + "\n";
        php += "    '" + QByteArray(group.name) + "_key" + QByteArray::number(key) + "' => '" + text(locale, group, key)
               + "',\n";
    }
    if (QByteArray(group.name) == "validation") {
        for (const char* rule : {"between", "gt", "gte", "lt", "lte", "max", "min", "size"}) {
            php += "    '" + QByteArray(rule) + "' => [\n";
            for (const char* type : {"array", "file", "numeric", "string"})
                php += "        '" + QByteArray(type) + "' => '" + locale + " The :attribute field " + rule + " "
                       + type + " :value.',\n";
            php += "    ],\n";
        }
        php += "\n    'custom' => [\n        'attribute-name' => [\n            'rule-name' => '" + locale
               + " custom-message',\n        ],\n    ],\n\n    'attributes' => [],\n";
    }
    return php + "\n];\n";
}

int setup(const QString& folder)
{
    PrintingReporter reporter;
    ProjectController controller(&reporter);
    controller.newProject(QStringLiteral("laravel"));
    QStringList languages;
    QStringList paths;
    for (int l = 0; l < int(std::size(s_locales)); ++l) {
        const char* code = s_locales[l];
        const QString language = QString::fromLatin1(code);
        const QByteArray locale = QByteArray(code).replace('-', '_');
        const QString localeFolder = QDir(folder).filePath(QStringLiteral("lang/") + QString::fromLatin1(locale));
        QDir().mkpath(localeFolder);
        for (int g = 0; g < int(std::size(s_groups)); ++g) {
            const Group& group = s_groups[g];
            if (lacksGroup(l, g))
                continue;
            QFile file(QDir(localeFolder).filePath(QString::fromLatin1(group.name) + QStringLiteral(".php")));
            if (!file.open(QIODevice::WriteOnly) || file.write(phpFile(locale, group, s_sparse && l % 2 == 1)) < 0)
                return 1;
        }
        if (!controller.addLanguage(language))
            return 1;
        languages << language;
        paths << localeFolder;
    }
    if (!controller.addPackage(QStringLiteral("main"))
        || !controller.addTranslationFiles(QStringLiteral("main"), languages, paths))
        return 1;
    controller.changeSourceLanguage(languages.first(), false);
    if (!controller.saveAs(QDir(folder).filePath(QStringLiteral("project.verba"))) || reporter.errors != 0)
        return 1;
    // The folders stay as sparse as they were, whatever that save wrote.
    for (int l = 0; l < int(std::size(s_locales)); ++l) {
        const QString locale = QString::fromLatin1(s_locales[l]).replace(QLatin1Char('-'), QLatin1Char('_'));
        for (int g = 0; g < int(std::size(s_groups)); ++g) {
            if (lacksGroup(l, g))
                QFile::remove(QDir(folder).filePath(QStringLiteral("lang/%1/%2.php").arg(locale, QString::fromLatin1(s_groups[g].name))));
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    setResourcesDirectoryOverride(QStringLiteral(VX_SOURCE_RESOURCES_DIR));
    QStringList arguments = app.arguments();
    if (arguments.contains(QStringLiteral("--sparse"))) {
        s_sparse = true;
        arguments.removeAll(QStringLiteral("--sparse"));
    }
    if (arguments.value(1) == QLatin1String("--setup"))
        return setup(arguments.value(2));

    QTemporaryDir temporary;
    const QString folder = arguments.size() > 1 ? arguments.at(1) : temporary.path();
    QDir().mkpath(folder);
    QElapsedTimer timer;
    timer.start();
    QStringList setupArguments{QStringLiteral("--setup"), folder};
    if (s_sparse)
        setupArguments.prepend(QStringLiteral("--sparse"));
    if (QProcess::execute(app.applicationFilePath(), setupArguments) != 0) {
        std::fprintf(stderr, "setup failed\n");
        return 1;
    }
    std::printf("setup (%s PHP files, project file): %lld ms\n", s_sparse ? "sparse" : "611",
                static_cast<long long>(timer.elapsed()));

    PrintingReporter reporter;
    ProjectController controller(&reporter);
    timer.restart();
    const ProjectPtr project = controller.openProject(QDir(folder).filePath(QStringLiteral("project.verba")));
    const qint64 openMs = timer.elapsed();
    if (!project)
        return 1;
    int ids = 0;
    for (const Group& group : s_groups)
        ids += group.keys + (QByteArray(group.name) == "validation" ? 8 * 4 + 1 : 0);
    timer.restart();
    const bool saved = controller.saveAs(QDir(folder).filePath(QStringLiteral("copy.verba")));
    const qint64 saveMs = timer.elapsed();
    if (!saved)
        return 1;
    int files = 0;
    for (const char* code : s_locales) {
        const QString localeFolder = QDir(folder).filePath(QStringLiteral("lang/") + QString::fromLatin1(code).replace(QLatin1Char('-'), QLatin1Char('_')));
        files += int(QDir(localeFolder).entryList({QStringLiteral("*.php")}, QDir::Files).size());
    }
    std::printf("files after the save: %d\n", files);
    std::printf("languages: %d, files: %d, IDs: %d\n", int(std::size(s_locales)),
                int(std::size(s_locales) * std::size(s_groups)), ids);
    std::printf("openProject: %lld ms\n", static_cast<long long>(openMs));
    std::printf("saveAs: %lld ms\n", static_cast<long long>(saveMs));
    const double php = phpMs(folder);
    std::printf("php include + var_export of every file: %.1f ms; open / php %.2f, save / php %.2f\n", php,
                php > 0 ? double(openMs) / php : 0.0, php > 0 ? double(saveMs) / php : 0.0);
    std::printf("VmHWM: %lld KiB\n", static_cast<long long>(LoaderWorkload::peakResidentKiB()));
    return reporter.errors == 0 ? 0 : 1;
}
