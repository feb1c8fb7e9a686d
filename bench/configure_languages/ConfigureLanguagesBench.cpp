// A project of 40 packages in 21 languages, every translation file set. Times
// ProjectController::addLanguage of a 22nd language while the "Configure
// languages" dialog is shown, until its panels are rebuilt and painted, next
// to the same operation on the same project without the dialog. Each run is a
// whole process (--measure); the figures are medians. Goal: at most 100 ms
// with the dialog open.
//
//   bench_configure_languages [--packages N] [--languages N] [--runs N]

#include "model/Project.h"
#include "project/ProjectController.h"
#include "property/PropertyValues.h"
#include "ui/setup/ConfigureLanguagesDialog.h"
#include "ui/setup/PackageConfigListWidget.h"
#include "ui/setup/PackageConfigWidget.h"

#include "BenchTiming.h"
#include "PrintingReporter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using BenchTiming::elapsedMs;
using BenchTiming::median;

const char* const s_codes[] = {"en-US", "de-DE", "fr-FR", "es-ES", "it-IT", "pt-BR", "pt-PT", "nl-NL",
                               "sv-SE", "da-DK", "fi-FI", "nb-NO", "pl-PL", "cs-CZ", "hu-HU", "ro-RO",
                               "ru-RU", "uk-UA", "tr-TR", "ja-JP", "ko-KR", "zh-CN", "zh-TW", "el-GR"};
constexpr int s_codeCount = int(sizeof(s_codes) / sizeof(s_codes[0]));

// Drains the event loop: the dialog's queued refresh, the old panels' deferred
// deletion and the repaint that follows.
void settle(QWidget* window)
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (window)
        window->repaint();
}

// Prints "alone-ms dialog-ms".
int measure(int packages, int languages)
{
    QTemporaryDir folder;
    PrintingReporter reporter;
    ProjectController controller(&reporter);
    const ProjectPtr project = controller.newProject(QStringLiteral("generic-json"));
    for (int p = 1; p <= packages; ++p)
        controller.addPackage(QStringLiteral("Package %1").arg(p));
    for (int l = 0; l < languages; ++l) {
        const QString code = QString::fromLatin1(s_codes[l]);
        controller.addLanguage(code);
        for (int p = 1; p <= packages; ++p)
            controller.setTranslationFile(QStringLiteral("Package %1").arg(p), code,
                                          folder.filePath(QStringLiteral("p%1/%2.json").arg(p).arg(code)));
    }
    project->primaryLanguageProperty()->setValue(QString::fromLatin1(s_codes[0]));

    QElapsedTimer timer;
    timer.start();
    controller.addLanguage(QString::fromLatin1(s_codes[languages]));
    settle(nullptr);
    const double aloneMs = elapsedMs(timer);
    controller.removeLanguage(QString::fromLatin1(s_codes[languages]));

    ConfigureLanguagesDialog dialog(nullptr, &controller, false);
    dialog.show();
    settle(&dialog);
    timer.restart();
    controller.addLanguage(QString::fromLatin1(s_codes[languages + 1]));
    settle(&dialog);
    const double dialogMs = elapsedMs(timer);
    // A run whose panels did not follow is no figure.
    const auto panels = dialog.packagesWidget()->widget()->findChildren<PackageConfigWidget*>();
    const qsizetype rows =
        panels.isEmpty() ? 0 : panels.first()->findChildren<QLabel*>(QStringLiteral("language")).size();
    if (panels.size() != packages || rows != languages + 1) {
        std::fprintf(stderr, "the dialog shows %lld packages, %lld languages\n", qlonglong(panels.size()),
                     qlonglong(rows));
        return 1;
    }

    std::printf("%.1f %.1f\n", aloneMs, dialogMs);
    std::fflush(stdout);
    // The teardown is not what a user waits for.
    std::_Exit(reporter.errors == 0 ? 0 : 1);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    int packages = 40;
    int languages = 21;
    int runs = 3;
    bool measuring = false;
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--measure"))
            measuring = true;
        else if (arguments.at(i) == QLatin1String("--packages"))
            packages = std::max(1, arguments.value(++i).toInt());
        else if (arguments.at(i) == QLatin1String("--languages"))
            languages = std::clamp(arguments.value(++i).toInt(), 1, s_codeCount - 2);
        else if (arguments.at(i) == QLatin1String("--runs"))
            runs = std::max(1, arguments.value(++i).toInt());
    }
    if (measuring)
        return measure(packages, languages);

    std::vector<double> alone;
    std::vector<double> dialog;
    for (int r = 0; r < runs; ++r) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(app.applicationFilePath(),
                      {QStringLiteral("--measure"), QStringLiteral("--packages"), QString::number(packages),
                       QStringLiteral("--languages"), QString::number(languages)});
        if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            std::fprintf(stderr, "run %d failed\n", r + 1);
            return 1;
        }
        const QList<QByteArray> fields = process.readAllStandardOutput().trimmed().split(' ');
        alone.push_back(fields.value(0).toDouble());
        dialog.push_back(fields.value(1).toDouble());
    }
    std::printf("%d packages x %d languages, add one language; median of %d whole-process runs\n", packages,
                languages, runs);
    std::printf("without the dialog:        %8.1f ms\n", median(alone));
    std::printf("with the dialog open:      %8.1f ms (goal: at most 100 ms)\n", median(dialog));
    return 0;
}
