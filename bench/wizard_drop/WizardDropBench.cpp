// The start page receives a drop of one i18next project folder holding 5,000
// namespace files, 2,500 in each of two languages. Times the drop until the
// "Add languages" dialog is up (the 10 ms hand-over, detection, the new
// project and the ranking of the offered files), next to
// FrameworkDetector::detectFrameworks alone on the same folder, in one run.
// Goal: under 2 s to the dialog.

#include "core/Error.h"
#include "frameworks/FrameworkDetector.h"
#include "model/IErrorReporter.h"
#include "project/ProjectController.h"
#include "ui/mainwindow/ProjectUiActions.h"
#include "ui/setup/LanguageMappingDialog.h"
#include "ui/setup/wizard/ProjectWizard.h"
#include "ui/setup/wizard/ProjectWizardPage.h"

#include "BenchTiming.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdio>

namespace {

using BenchTiming::elapsedMs;

// Each language gets this many files, so the folder holds 2 * 2500 = 5,000 of them plus the
// package.json.
constexpr int s_namespacesPerLanguage = 2500;

// Deferral does nothing here, so a message is printed at once, even between beginDeferring and
// endDeferring.
class PrintingReporter : public IErrorReporter
{
public:
    void reportError(const Error& error) override { std::printf("error: %s\n", qPrintable(error.toString())); }
    void reportWarning(const Error& warning) override { std::printf("warning: %s\n", qPrintable(warning.toString())); }
    void beginDeferring() override {}
    void endDeferring() override {}
};

// Creates the parent folders first, because QFile::open does not. A failed open or a short write
// is only printed, and the run goes on with the files it has.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::printf("could not write %s\n", qPrintable(path));
}

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before QApplication is constructed, which is when Qt picks its platform
    // plugin. A value from the caller's environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The detector climbs to the home folder: keep it inside the fixture,
    // with the settings beside it, away from the user's own.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    QApplication app(argc, argv);
    const QString folder = home.filePath(QStringLiteral("app"));
    write(folder + QStringLiteral("/package.json"), R"({"dependencies": {"i18next": "^23.0.0"}})");
    for (const char* language : {"en", "de"}) {
        for (int i = 0; i < s_namespacesPerLanguage; ++i) {
            // The folder and language fill %1 and %2 in one step, then the number fills %3, padded
            // to four digits: i = 7 in "de" gives public/locales/de/ns0007.json.
            write(QStringLiteral("%1/public/locales/%2/ns%3.json")
                      .arg(folder, QLatin1String(language))
                      .arg(i, 4, 10, QLatin1Char('0')),
                  "{\"title\": \"Title " + QByteArray::number(i) + "\", \"body\": \"Body text\"}\n");
        }
    }

    QElapsedTimer timer;
    timer.start();
    // Runs before any window exists, so this figure holds no UI work.
    const QStringList detected = FrameworkDetector().detectFrameworks({folder});
    const double detectionMs = elapsedMs(timer);

    PrintingReporter reporter;
    ProjectController controller(&reporter);
    QWidget window;
    ProjectUiActions actions(&window, &controller);
    // The window owns the wizard and deletes it. The controller is declared before the window and
    // so outlives both.
    auto* wizard = new ProjectWizard(&window, &controller, &actions);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(wizard);
    window.resize(1000, 700);
    window.show();
    wizard->start();
    // Handles the pending show and layout events, so that the page has its real size when the drop
    // position is taken from its rect.
    QCoreApplication::processEvents();

    double dialogMs = -1;
    int rows = 0;
    QTimer watcher;
    watcher.setInterval(1);
    // A timer looks for the dialog because it also fires inside a nested event loop, while the
    // waiting loop of main stands still. Only the first sighting counts. The rows are read before
    // reject() closes the dialog.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<LanguageMappingDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialogMs >= 0)
            return;
        dialogMs = elapsedMs(timer);
        rows = int(dialog->languageBoxes().size());
        dialog->reject();
    });

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(folder)});
    QWidget* page = wizard->page(QStringLiteral("NewProject"));
    const QPoint position = page->rect().center();
    watcher.start();
    // Restarted just before the enter event, so handling that event is part of the drop time.
    timer.restart();
    QDragEnterEvent enter(position, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &enter);
    QDropEvent drop(QPointF(position), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &drop);
    // Gives up after 60 s. dialogMs then stays -1, rows stays 0 and the exit code is 1.
    while (dialogMs < 0 && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

    std::printf("files: %d in 2 languages, detected: %s\n", 2 * s_namespacesPerLanguage,
                qPrintable(detected.join(QLatin1Char(','))));
    std::printf("detectFrameworks alone:            %8.1f ms\n", detectionMs);
    std::printf("drop to \"Add languages\" ready:     %8.1f ms (%d rows)\n", dialogMs, rows);
    return dialogMs < 0 ? 1 : 0;
}
