// The loader modules read and write most files natively (LoaderNativeFunctions)
// and the rest on their script road; a file must give the same result on
// either. Each input is loaded, saved unedited and saved after one edit
// through the module of VERBATRIX_FUZZ_FRAMEWORK, once on each road: the
// texts, the errors and the saved bytes must be equal, or the target
// aborts with both outcomes. Neither road may deliver more texts than a YAML
// file may read as (YamlBlockDocument::entryLimit), and the native YAML reader
// keeps to that limit however the aliases fan out. Where the load kept a
// record of the read (YAML, JSON, .properties), the edit saved in place
// through it, for the edited ID and for the whole file, must read back as
// the whole-file writer's save does.

#include "common/LoaderWorkload.h"

#include "core/Error.h"
#include "core/GApplicationAddons.h"
#include "formats/FileLoaderFactory.h"
#include "frameworks/LoaderNativeFunctions.h"
#include "frameworks/TranslationImporterObject.h"
#include "frameworks/yaml/YamlBlockDocument.h"
#include "model/IErrorReporter.h"
#include "model/VerbaError.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

using namespace LoaderWorkload;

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
    void setFileFormat(const QString& value) override { format = value; }

    QList<QStringList> paths;
    QStringList texts;
    QString format;
};

class RecordingReporter : public IErrorReporter
{
public:
    void reportError(const Error& error) override { notices << error.message(); }
    void reportWarning(const Error& warning) override { notices << warning.message(); }
    void beginDeferring() override {}
    void endDeferring() override {}

    QStringList notices;
};

QString shownError(const Error& error)
{
    return error.fileName() + QLatin1Char(':') + QString::number(error.line()) + QStringLiteral(": ")
           + error.message();
}

// The project of the file's URL holding what consumer recorded, in that
// order; edited changes the first text.
ProjectPtr deliveredProject(const QSharedPointer<IFileLoader>& loader, const QString& path,
                            const RecordingConsumer& consumer, bool edited, PackageNode** package)
{
    ProjectPtr project(new Project(loader));
    project->editorConfiguration()->setDefaultConfiguration(project->frameworkInfo());
    if (!consumer.format.isEmpty())
        project->guessFileFormat(consumer.format);
    auto* code = new Language(project.data());
    code->codeProperty()->setValue(QStringLiteral("de"));
    project->languages()->add(static_cast<Property*>(code));
    auto* translationPackage = new TranslationPackage(project.data());
    translationPackage->nameProperty()->setValue(QStringLiteral("main"));
    auto* url = new TranslationUrl(project.data());
    url->languageProperty()->setValue(QStringLiteral("de"));
    url->pathProperty()->setValue(GFileName(path));
    translationPackage->translationUrls()->add(static_cast<Property*>(url));
    project->translationPackages()->add(static_cast<Property*>(translationPackage));
    *package = addNode<PackageNode>(project->folderNode(), QStringLiteral("main"));
    QHash<QString, FolderNode*> folders;
    for (int i = 0; i < consumer.paths.size(); ++i) {
        const QStringList& idPath = consumer.paths.at(i);
        if (idPath.isEmpty())
            continue;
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
        translation->languageProperty()->setValue(QStringLiteral("de"));
        translation->textProperty()->setValue(edited && i == 0 ? consumer.texts.at(i) + QStringLiteral(" neu")
                                                               : consumer.texts.at(i));
        translation->setSortId(i);
        concept->translationsProperty()->add(static_cast<Property*>(translation));
    }
    return project;
}

QByteArray readBack(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("(no file)");
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        abort();
}

// What a load of bytes delivers: "path=text" lines, or the error it threw.
QString readTexts(const QSharedPointer<IFileLoader>& loader, const QString& path, const QByteArray& bytes)
{
    writeFile(path, bytes);
    RecordingConsumer consumer;
    TranslationImporterObject importer(&consumer);
    importer.setFilePath(path);
    importer.setLanguage(QStringLiteral("de"), true);
    try {
        loader->loadTranslationFile(path, QString(), &importer, QString());
    } catch (const Error& error) {
        return QStringLiteral("load threw ") + shownError(error);
    }
    loader->takeFileReadRecord(path);
    QString texts;
    for (int i = 0; i < consumer.paths.size(); ++i)
        texts += consumer.paths.at(i).join(QLatin1Char('/')) + QLatin1Char('=') + consumer.texts.at(i)
                 + QLatin1Char('\n');
    return texts;
}

ConceptNode* conceptAt(FolderNode* folder, const QStringList& idPath)
{
    for (int n = 0; n + 1 < idPath.size() && folder; ++n)
        folder = folder->childFolder(idPath.at(n));
    return folder && !idPath.isEmpty() ? folder->childConcept(idPath.last()) : nullptr;
}

// The in-place roads of a read's record: the edit saved through it, for the
// edited ID alone and for the whole file as read, must read back as the
// whole-file writer's save of the same edit reads.
void checkSavesAsRead(const QSharedPointer<IFileLoader>& loader, const QString& path, const QByteArray& input,
                      const RecordingConsumer& consumer, const IFileReadRecord& record)
{
    for (const bool editedOnly : {true, false}) {
        writeFile(path, input);
        PackageNode* package = nullptr;
        const ProjectPtr project = deliveredProject(loader, path, consumer, true, &package);
        RecordingReporter reporter;
        QString asRead;
        try {
            if (editedOnly) {
                QSet<const ConceptNode*> edited;
                if (ConceptNode* concept = conceptAt(package, consumer.paths.value(0)))
                    edited.insert(concept);
                loader->saveEditedIdsAsRead(project, QStringLiteral("de"), package, &reporter, record, edited);
            } else {
                loader->saveTranslationFileAsRead(project, QStringLiteral("de"), package, &reporter, record);
            }
            asRead = readTexts(loader, path, readBack(path));
        } catch (const Error& error) {
            asRead = QStringLiteral("threw ") + error.message();
        }
        writeFile(path, input);
        QString whole;
        try {
            loader->saveTranslationFile(project, QStringLiteral("de"), package, &reporter);
            whole = readTexts(loader, path, readBack(path));
        } catch (const Error& error) {
            whole = QStringLiteral("threw ") + error.message();
        }
        if (asRead != whole) {
            fprintf(stderr, "%s save through the read's record reads:\n%s\nthe whole-file save reads:\n%s\n",
                    editedOnly ? "edited-IDs" : "as-read", asRead.toUtf8().constData(), whole.toUtf8().constData());
            abort();
        }
    }
}

// What one road makes of the input: its texts and errors, then the bytes of
// the unedited and the edited save (or the error each threw). Where the
// load kept a record of the read, its in-place saves are checked too.
QString runRoad(const QSharedPointer<IFileLoader>& loader, const QString& path, const QByteArray& input,
                qsizetype* delivered)
{
    QString outcome;
    writeFile(path, input);
    RecordingConsumer consumer;
    {
        TranslationImporterObject importer(&consumer);
        importer.setFilePath(path);
        importer.setLanguage(QStringLiteral("de"), true);
        try {
            loader->loadTranslationFile(path, QString(), &importer, QString());
        } catch (const Error& error) {
            return QStringLiteral("load threw ") + shownError(error);
        }
        for (const VerbaError& error : importer.errors())
            outcome += QStringLiteral("error ") + shownError(error) + QLatin1Char('\n');
    }
    if (std::shared_ptr<const IFileReadRecord> record = loader->takeFileReadRecord(path))
        checkSavesAsRead(loader, path, input, consumer, *record);
    *delivered = consumer.paths.size();
    outcome += QStringLiteral("format ") + consumer.format + QLatin1Char('\n');
    for (int i = 0; i < consumer.paths.size(); ++i)
        outcome += consumer.paths.at(i).join(QLatin1Char('/')) + QLatin1Char('=') + consumer.texts.at(i)
                   + QLatin1Char('\n');
    for (const bool edited : {false, true}) {
        writeFile(path, input);
        PackageNode* package = nullptr;
        const ProjectPtr project = deliveredProject(loader, path, consumer, edited, &package);
        RecordingReporter reporter;
        outcome += edited ? QStringLiteral("edited save:\n") : QStringLiteral("unedited save:\n");
        try {
            loader->saveTranslationFile(project, QStringLiteral("de"), package, &reporter);
            outcome += QString::fromUtf8(readBack(path).toPercentEncoding(" \n")) + QLatin1Char('\n');
        } catch (const Error& error) {
            outcome += QStringLiteral("threw ") + shownError(error) + QLatin1Char('\n');
        }
        for (const QString& notice : std::as_const(reporter.notices))
            outcome += QStringLiteral("notice ") + notice + QLatin1Char('\n');
    }
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    static const bool resources = [] {
        setResourcesDirectoryOverride(QStringLiteral(VERBATRIX_FUZZ_RESOURCES));
        return true;
    }();
    Q_UNUSED(resources);
    static const QSharedPointer<IFileLoader> loader =
        createFileLoader(QStringLiteral(VERBATRIX_FUZZ_FRAMEWORK));
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral(VERBATRIX_FUZZ_FILE));
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    // The loaders decode UTF-8, so that is the text the limit is measured on.
    const QString text = QString::fromUtf8(input);
    const qsizetype limit = YamlBlockDocument::entryLimit(text);

    YamlBlockDocument document;
    if (document.read(text) && document.entries().size() > limit) {
        fprintf(stderr, "the native YAML reader made %lld entries, more than %lld\n",
                static_cast<long long>(document.entries().size()), static_cast<long long>(limit));
        abort();
    }

    qsizetype nativeTexts = 0;
    qsizetype scriptTexts = 0;
    LoaderNativeFunctions::setReadersEnabled(true);
    const QString native = runRoad(loader, path, input, &nativeTexts);
    LoaderNativeFunctions::setReadersEnabled(false);
    const QString script = runRoad(loader, path, input, &scriptTexts);
    LoaderNativeFunctions::setReadersEnabled(true);
    if (native != script) {
        fprintf(stderr, "native road:\n%s\nscript road:\n%s\n", native.toUtf8().constData(),
                script.toUtf8().constData());
        abort();
    }
    if (nativeTexts > limit) {
        fprintf(stderr, "%lld texts read from %lld characters\n", static_cast<long long>(nativeTexts),
                static_cast<long long>(text.size()));
        abort();
    }
    return 0;
}
