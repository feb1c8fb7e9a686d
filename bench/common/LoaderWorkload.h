/*
 * Builds a project in memory for a given loader and supplies the names and texts that fill it.
 * makeProject sets up the language and the translation URL, then hangs package, folders and
 * concepts below the project through addNode. Names and texts depend on the ID number alone, so a
 * benchmark can work out any of them again without walking the tree. The consumer and the memory
 * reading do not depend on the project.
 */
#pragma once

// The workload the loader benchmarks share: 50,000 IDs in folders of 100, a
// consumer that only counts what a loader delivers, and a project whose tree
// holds every ID with a "de" text, so a save writes all of them.

#include "frameworks/ITranslationsConsumer.h"
#include "model/ConceptNode.h"
#include "model/EditorConfiguration.h"
#include "model/FolderNode.h"
#include "model/IFileLoader.h"
#include "model/Language.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "model/TranslationPackage.h"
#include "property/GFileName.h"
#include "property/PropertyValues.h"

#include <QFile>
#include <QSharedPointer>
#include <QString>

namespace LoaderWorkload {

constexpr int s_ids = 50000;
constexpr int s_idsPerFolder = 100;

// Only addTranslation leaves a trace. It counts calls, not distinct IDs, and nothing here sets the
// count back, so a second load into the same consumer adds to the first.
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

// Integer division groups the IDs: 0 to 99 give group0, 12345 gives group123.
inline QString folderName(int id)
{
    return QStringLiteral("group%1").arg(id / s_idsPerFolder);
}

// The number is the ID itself, not its place in the folder, so no two folders share a key.
inline QString keyName(int id)
{
    return QStringLiteral("key%1").arg(id);
}

inline QString textOf(int id)
{
    return QStringLiteral("Text number %1 with words").arg(id);
}

// Creates a node below folder. Its path is built from the folder's path at this moment, so a
// folder needs its own path before it gets children; makeProject therefore works from the top
// down.
template <typename Node>
Node* addNode(FolderNode* folder, const QString& name)
{
    auto* node = new Node(folder->project());
    node->nameProperty()->setValue(name);
    node->treePathProperty()->setValue(folder->treePath() << name);
    folder->children()->add(static_cast<Property*>(node));
    return node;
}

// The project of the loader, its one translation URL ("de") at path, with
// ids IDs.
inline ProjectPtr makeProject(const QSharedPointer<IFileLoader>& loader, const QString& path, PackageNode** package,
                              int ids = s_ids)
{
    ProjectPtr project(new Project(loader));
    project->editorConfiguration()->setDefaultConfiguration(project->frameworkInfo());
    // The code "de" set here is repeated in the URL and in each translation below; the three must
    // stay equal to refer to the same language.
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
    // Set before its first use, since ID 0 starts a folder. With 250 IDs there are three folders,
    // the last holding 50.
    FolderNode* folder = nullptr;
    for (int id = 0; id < ids; ++id) {
        if (id % s_idsPerFolder == 0)
            folder = addNode<FolderNode>(*package, folderName(id));
        auto* concept = addNode<ConceptNode>(folder, keyName(id));
        auto* translation = new Translation(project.data());
        translation->languageProperty()->setValue(QStringLiteral("de"));
        translation->textProperty()->setValue(textOf(id));
        // Sort IDs follow the order of creation, across folders.
        translation->setSortId(id);
        concept->translationsProperty()->add(static_cast<Property*>(translation));
    }
    return project;
}

// The peak resident memory of this process so far, or -1.
inline qint64 peakResidentKiB()
{
    // This is a Linux file; where it cannot be opened the result is -1.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Files below /proc report a size of 0, so the content is read whole instead of by size.
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The prefix has six characters, hence mid(6). A line "VmHWM: 20480 kB" leaves "20480 kB",
        // and its first part gives 20480. The peak never falls, so a later reading still includes
        // earlier work.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace LoaderWorkload
