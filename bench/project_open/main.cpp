// Times ProjectController::openProject and ProjectController::saveAs on a
// gettext project of 50,000 IDs in 10 languages, and reports the peak
// resident memory of the measuring process.
//
//   bench_project_open [work folder [number of IDs]]
//
// The PO files and the project file are made by a child run of this program
// (--setup), so the peak memory read from /proc/self/status (VmHWM) belongs to
// opening and saving alone. Open and save run once each: the open is what a
// user waits for, and a second open in the same process would measure a warm
// allocator.

#include "model/FolderNode.h"
#include "model/Language.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/TranslationPackage.h"
#include "project/ProjectController.h"
#include "property/Error.h"
#include "property/PropertyValues.h"
#include "ui/mainwindow/IErrorReporter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <random>

namespace {

// The number of IDs; the second argument changes it (for quick runs).
int idCount = 50000;
const char* const languages[] = {"de-DE", "en-US", "fr-FR", "es-ES", "it-IT",
                                 "nl-NL", "pt-BR", "sv-SE", "pl-PL", "ja-JP"};

class PrintingReporter : public IErrorReporter
{
public:
    void reportError(const Error& error) override
    {
        ++errors;
        std::fprintf(stderr, "error: %s\n", qPrintable(error.toString()));
    }
    void reportWarning(const Error& warning) override
    {
        std::fprintf(stderr, "warning: %s\n", qPrintable(warning.toString()));
    }
    void beginDeferring() override {}
    void endDeferring() override {}

    int errors = 0;
};

QByteArray poFile(const QString& language, unsigned seed)
{
    std::mt19937 random(seed);
    QByteArray bytes = "msgid \"\"\nmsgstr \"\"\n\"Language: " + language.toUtf8()
                       + "\\n\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n";
    bytes.reserve(idCount * 90);
    for (int i = 0; i < idCount; ++i) {
        bytes += '\n';
        if (i % 10 == 0)
            bytes += "#. Shown in dialog " + QByteArray::number(i % 97) + "\n";
        bytes += "msgid \"screen" + QByteArray::number(i % 50) + ".label" + QByteArray::number(i) + "\"\n";
        bytes += "msgstr \"" + language.toUtf8() + " text " + QByteArray::number(random() % 100000) + " for item "
                 + QByteArray::number(i) + "\"\n";
    }
    return bytes;
}

qint64 peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// The project file names the files and languages only, as after a save: the
// IDs come from the PO files when the project is opened.
int setup(const QString& folder)
{
    PrintingReporter reporter;
    ProjectController controller(&reporter);
    const ProjectPtr project = controller.newProject(QStringLiteral("gettext"));
    auto* package = new TranslationPackage(project.data());
    package->nameProperty()->setValue(QStringLiteral("main"));
    unsigned seed = 1;
    for (const char* code : languages) {
        const QString language = QString::fromLatin1(code);
        const QString path = QDir(folder).filePath(language + QStringLiteral(".po"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(poFile(language, seed++)) < 0)
            return 1;
        auto* entry = new Language(project.data());
        entry->codeProperty()->setValue(language);
        project->languages()->add(static_cast<Property*>(entry));
        auto* url = new TranslationUrl(project.data());
        url->languageProperty()->setValue(language);
        url->pathProperty()->setValue(GFileName(path));
        package->translationUrls()->add(static_cast<Property*>(url));
    }
    project->translationPackages()->add(static_cast<Property*>(package));
    auto* node = new PackageNode(project.data());
    node->nameProperty()->setValue(QStringLiteral("main"));
    node->treePathProperty()->setValue(QStringList{QStringLiteral("main")});
    project->folderNode()->children()->add(static_cast<Property*>(node));
    project->filenameProperty()->setValue(GFileName(QDir(folder).filePath(QStringLiteral("project.verba"))));
    try {
        controller.writeProjectFile(QDir(folder).filePath(QStringLiteral("project.verba")));
    } catch (const Error& error) {
        std::fprintf(stderr, "error: %s\n", qPrintable(error.toString()));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.value(1) == QLatin1String("--setup")) {
        idCount = arguments.value(3, QString::number(idCount)).toInt();
        return setup(arguments.value(2));
    }
    idCount = arguments.value(2, QString::number(idCount)).toInt();

    QTemporaryDir temporary;
    const QString folder = arguments.size() > 1 ? arguments.at(1) : temporary.path();
    QDir().mkpath(folder);
    QElapsedTimer timer;
    timer.start();
    if (QProcess::execute(app.applicationFilePath(), {QStringLiteral("--setup"), folder, QString::number(idCount)}) != 0) {
        std::fprintf(stderr, "setup failed\n");
        return 1;
    }
    std::printf("setup (10 PO files, project file): %lld ms\n", timer.elapsed());

    PrintingReporter reporter;
    ProjectController controller(&reporter);
    timer.restart();
    const ProjectPtr project = controller.openProject(QDir(folder).filePath(QStringLiteral("project.verba")));
    const qint64 openMs = timer.elapsed();
    if (!project)
        return 1;
    timer.restart();
    const bool saved = controller.saveAs(QDir(folder).filePath(QStringLiteral("copy.verba")));
    const qint64 saveMs = timer.elapsed();
    if (!saved)
        return 1;
    std::printf("IDs: %d, languages: %d\n", idCount, int(std::size(languages)));
    std::printf("openProject: %lld ms\n", openMs);
    std::printf("saveAs: %lld ms\n", saveMs);
    std::printf("VmHWM: %lld KiB\n", peakResidentKiB());
    return reporter.errors == 0 ? 0 : 1;
}
