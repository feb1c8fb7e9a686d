// The script loader's cost per entry: loading a file of 50,000 IDs (one
// addTranslation call from the module for each) and saving 50,000 entries
// (one saveTranslation call each, plus collecting and writing the file).
// The module (bench.mjs) is as plain as a format can be.

#include "app/GApplicationAddons.h"
#include "frameworks/FileLoaderFactory.h"
#include "frameworks/IFileLoader.h"
#include "frameworks/TranslationImporterObject.h"
#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/Language.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "model/TranslationPackage.h"
#include "project/ITranslationsConsumer.h"
#include "property/Error.h"
#include "property/GFileName.h"
#include "property/PropertyValues.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int s_ids = 50000;
constexpr int s_idsPerFolder = 100;
constexpr int s_runs = 3;

class CountingConsumer : public ITranslationsConsumer
{
public:
    void setSourceText(const QStringList&, const QString&, const QString&, const QString&) override {}
    void addTranslation(const QStringList&, const QString&, const QString&, const QString&) override { ++added; }
    void setDescription(const QStringList&, const QString&) override {}
    void setComment(const QStringList&, const QString&) override {}
    void setParameters(const QStringList&, const QList<ConceptParameter>&) override {}
    void setSourceChanged(const QStringList&) override {}
    void setFileFormat(const QString&) override {}
    void proposeAsSourceLanguage(const QString&) override {}

    int added = 0;
};

QString folderName(int id)
{
    return QStringLiteral("group%1").arg(id / s_idsPerFolder);
}

QString keyName(int id)
{
    return QStringLiteral("key%1").arg(id);
}

QString textOf(int id)
{
    return QStringLiteral("Text number %1 with a few words").arg(id);
}

template <typename Node>
Node* addNode(FolderNode* folder, const QString& name)
{
    auto* node = new Node(folder->project());
    node->nameProperty()->setValue(name);
    node->treePathProperty()->setValue(folder->treePath() << name);
    folder->children()->add(static_cast<Property*>(node));
    return node;
}

// The project of the loader with 50,000 concepts in folders of 100, all with
// a "de" text, saved to path.
ProjectPtr makeProject(const QSharedPointer<IFileLoader>& loader, const QString& path, PackageNode** package)
{
    ProjectPtr project(new Project(loader));
    auto* language = new Language(project.data());
    language->codeProperty()->setValue(QStringLiteral("de"));
    project->languages()->add(static_cast<Property*>(language));
    auto* translationPackage = new TranslationPackage(project.data());
    translationPackage->nameProperty()->setValue(QStringLiteral("main"));
    auto* url = new TranslationUrl(project.data());
    url->languageProperty()->setValue(QStringLiteral("de"));
    url->pathProperty()->setValue(GFileName(path));
    translationPackage->translationUrls()->add(static_cast<Property*>(url));
    project->translationPackages()->add(static_cast<Property*>(translationPackage));

    *package = addNode<PackageNode>(project->folderNode(), QStringLiteral("main"));
    FolderNode* folder = nullptr;
    for (int id = 0; id < s_ids; ++id) {
        if (id % s_idsPerFolder == 0)
            folder = addNode<FolderNode>(*package, folderName(id));
        auto* concept = addNode<ConceptNode>(folder, keyName(id));
        auto* translation = new Translation(project.data());
        translation->languageProperty()->setValue(QStringLiteral("de"));
        translation->textProperty()->setValue(textOf(id));
        concept->translationsProperty()->add(static_cast<Property*>(translation));
    }
    return project;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir resources;
    QDir().mkpath(resources.filePath(QStringLiteral("fileio")));
    if (!QFile::copy(QStringLiteral(VX_BENCH_MODULE), resources.filePath(QStringLiteral("fileio/bench.mjs")))) {
        std::fprintf(stderr, "cannot copy %s\n", VX_BENCH_MODULE);
        return 1;
    }
    setResourcesDirectoryOverride(resources.path());

    try {
        const QSharedPointer<IFileLoader> loader = createFileLoader(QStringLiteral("bench"));
        const QString inputPath = resources.filePath(QStringLiteral("in.txt"));
        QByteArray input;
        for (int id = 0; id < s_ids; ++id)
            input += (folderName(id) + QLatin1Char('.') + keyName(id) + QLatin1Char('=') + textOf(id)).toUtf8() + '\n';
        QFile file(inputPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(input) != input.size())
            return 1;
        file.close();

        PackageNode* package = nullptr;
        const QString outputPath = resources.filePath(QStringLiteral("out.txt"));
        const ProjectPtr project = makeProject(loader, outputPath, &package);

        for (int run = 1; run <= s_runs; ++run) {
            CountingConsumer consumer;
            TranslationImporterObject importer(&consumer);
            importer.setFilePath(inputPath);
            importer.setLanguage(QStringLiteral("de"), false);
            QElapsedTimer timer;
            timer.start();
            loader->loadTranslationFile(inputPath, QString(), &importer, QString());
            const qint64 loadMs = timer.elapsed();

            timer.restart();
            loader->saveTranslationFile(project, QStringLiteral("de"), package, nullptr);
            const qint64 saveMs = timer.elapsed();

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
