// The files a user drops on the languages dialog: a generic-json project tree
// of 2,000 translation files (100 modules, each with one file of 100 keys for
// each of 20 languages) and a "node_modules" folder of 2,000 more JSON files
// that must be skipped. Times, in one run, medians of 5:
//  - collectTranslationFiles + addFiles (finding, inspecting and ranking the
//    files), and each alone;
//  - FileTools::collectFiles with "*.json" over the same tree, the anchor;
//  - ProjectUiActions::addLanguageFiles until the "Add languages" dialog is
//    up, offscreen.
// Goal: "Add languages" up for 2,000 files under 2 s.

#include "core/Error.h"
#include "core/FileTools.h"
#include "model/IErrorReporter.h"
#include "project/ProjectController.h"
#include "project/TranslationFileCandidates.h"
#include "ui/mainwindow/ProjectUiActions.h"
#include "ui/setup/LanguageMappingDialog.h"

#include "BenchTiming.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <vector>

namespace {

using BenchTiming::elapsedMs;
using BenchTiming::median;

// Writes a throw-away source tree into a temporary home folder and times how its translation files
// are found and offered, first in single steps and then through the user's action. The environment
// is set before the QApplication and the controller exist, and the tree is complete before the
// first timing. All runs share one tree, project and ProjectUiActions, while the candidates are
// collected anew each time. The action blocks while its modal dialog is open, so a polling timer
// notes the time and closes the dialog. The exit code is 1 when the tree or the project can't be
// made, or when the dialog's median shows that it mostly didn't appear.
constexpr int s_modules = 100;
constexpr int s_keys = 100;
constexpr int s_decoyPackages = 200;
constexpr int s_runs = 5;
// The order matters to the decoys, which take only the first ten codes, de to nb; the real modules
// use all twenty.
const char* const languages[] = {"de", "fr", "es", "it", "nl", "pt", "sv", "da", "fi", "nb",
                                 "pl", "cs", "hu", "ro", "tr", "el", "ru", "uk", "ja", "ko"};

class SilentReporter : public IErrorReporter
{
public:
    // Keeps only the latest message, which main prints when no project could be created.
    void reportError(const Error& error) override { ++errors, last = error.toString(); }
    void reportWarning(const Error&) override {}
    void beginDeferring() override {}
    void endDeferring() override {}
    int errors = 0;
    QString last;
};

// Creates missing parent folders and replaces an existing file. The result of mkpath isn't looked
// at, because without the folder the open fails and gives false; a short write gives false too.
bool write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A flat object whose keys carry a section number for each ten: key 37 of module 5 in German
// becomes "section3_key37": "Text 37 of module 5 in de".
QByteArray jsonOf(int module, const char* language)
{
    QByteArray json = "{\n";
    for (int key = 0; key < s_keys; ++key) {
        json += "  \"section" + QByteArray::number(key / 10) + "_key" + QByteArray::number(key) + "\": \"Text " +
                QByteArray::number(key) + " of module " + QByteArray::number(module) + " in " + language + "\"";
        // JSON allows no comma after the last member, so key 99 gets only the line break.
        json += key + 1 < s_keys ? ",\n" : "\n";
    }
    return json + "}\n";
}

// The tree below root; the number of translation files, -1 on a write error.
int makeTree(const QString& root)
{
    int files = 0;
    for (int module = 0; module < s_modules; ++module) {
        for (const char* language : languages) {
            // The module number is padded to three digits: module 7 in German is
            // src/modules/module007/i18n/de.json.
            const QString path = QStringLiteral("%1/src/modules/module%2/i18n/%3.json")
                                     .arg(root)
                                     .arg(module, 3, 10, QLatin1Char('0'))
                                     .arg(QLatin1String(language));
            if (!write(path, jsonOf(module, language)))
                return -1;
            ++files;
        }
    }
    // These 200 x 10 files stay out of the returned count, so a printed "found" above that count
    // would show that decoys got through.
    for (int package = 0; package < s_decoyPackages; ++package) {
        for (int i = 0; i < 10; ++i) {
            const QString path = QStringLiteral("%1/node_modules/package%2/locales/%3.json")
                                     .arg(root)
                                     .arg(package)
                                     .arg(QLatin1String(languages[i]));
            if (!write(path, "{\"a\": \"b\"}\n"))
                return -1;
        }
    }
    return files;
}

} // namespace

int main(int argc, char** argv)
{
    // A platform chosen by the caller is kept, so the dialog can also be run on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The package-root search climbs to the home folder: keep it inside the
    // fixture, with the settings beside it, away from the user's own.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    QApplication app(argc, argv);
    const QString root = home.filePath(QStringLiteral("app"));
    const int expected = makeTree(root);
    if (expected < 0) {
        std::printf("could not write the tree\n");
        return 1;
    }
    write(root + QStringLiteral("/package.json"), "{\"name\": \"app\"}\n");

    SilentReporter reporter;
    ProjectController controller(&reporter);
    const ProjectPtr project = controller.newProject(QStringLiteral("generic-json"));
    if (!project) {
        std::printf("no generic-json project: %s\n", qPrintable(reporter.last));
        return 1;
    }

    std::vector<double> collectTimes, addTimes, anchorTimes, dialogTimes;
    qsizetype found = 0;
    qsizetype candidates = 0;
    qsizetype anchorFound = 0;
    int rows = 0;
    QWidget window;
    ProjectUiActions actions(&window, &controller);
    for (int run = 0; run < s_runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const QStringList anchor = FileTools::collectFiles({root}, {QStringLiteral("*.json")});
        anchorTimes.push_back(elapsedMs(timer));
        anchorFound = anchor.size();

        timer.restart();
        // A fresh object per run, so no candidates of the run before remain. Its construction is
        // part of the collecting time.
        TranslationFileCandidates offered(project);
        const QStringList files = offered.collectTranslationFiles({root});
        collectTimes.push_back(elapsedMs(timer));
        timer.restart();
        offered.addFiles(files);
        addTimes.push_back(elapsedMs(timer));
        found = files.size();
        candidates = offered.candidates().size();

        // Stays at -1 if the dialog never comes up, which sets a failed run apart from a very fast
        // one.
        double dialogMs = -1;
        QTimer watcher;
        watcher.setInterval(1);
        // Runs inside addLanguageFiles, from the event loop that the modal dialog turns. With a
        // tick each millisecond, the time can be late by about that much.
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<LanguageMappingDialog*>(QApplication::activeModalWidget());
            // Passes over ticks before the dialog is up or while another modal window is active,
            // and takes the time only once per run.
            if (!dialog || dialogMs >= 0)
                return;
            dialogMs = elapsedMs(timer);
            rows = int(dialog->languageBoxes().size());
            // Lets the blocked addLanguageFiles call return. The time and the row count are taken
            // before, while the dialog is still open.
            dialog->reject();
        });
        watcher.start();
        // The watcher can't fire before this restart, as no event loop runs in between, so its
        // ticks measure from here.
        timer.restart();
        actions.addLanguageFiles({root}, QStringLiteral("main"));
        dialogTimes.push_back(dialogMs);
    }

    const double collectMs = median(collectTimes);
    const double addMs = median(addTimes);
    const double anchorMs = median(anchorTimes);
    // Based on the translation files alone, without the decoys: with 2,000 files the factor is
    // 0.5, so 300 ms are shown as 150 per 1,000.
    const double perThousand = 1000.0 / double(expected);
    std::printf("tree: %d translation files of %d keys, %d decoy files in node_modules\n", expected, s_keys,
                s_decoyPackages * 10);
    std::printf("found %lld files, %lld candidates; anchor found %lld\n", static_cast<long long>(found),
                static_cast<long long>(candidates), static_cast<long long>(anchorFound));
    std::printf("%-44s %9s %14s\n", "", "ms", "ms per 1,000");
    std::printf("%-44s %9.1f %14.1f\n", "collectTranslationFiles", collectMs, collectMs * perThousand);
    std::printf("%-44s %9.1f %14.1f\n", "addFiles", addMs, addMs * perThousand);
    // The sum of two medians, which may differ from the median of the summed runs.
    std::printf("%-44s %9.1f %14.1f\n", "collectTranslationFiles + addFiles", collectMs + addMs,
                (collectMs + addMs) * perThousand);
    std::printf("%-44s %9.1f %14.1f\n", "FileTools::collectFiles (anchor)", anchorMs, anchorMs * perThousand);
    std::printf("%-44s %9.1f %14.1f (%d rows)\n", "addLanguageFiles until \"Add languages\" is up",
                median(dialogTimes), median(dialogTimes) * perThousand, rows);
    std::printf("medians of %d runs; goal: \"Add languages\" up under 2000 ms\n", s_runs);
    // With five runs the median is negative only if at least three never saw the dialog. Missing
    // the 2,000 ms goal doesn't change the exit code.
    return median(dialogTimes) < 0 ? 1 : 0;
}
