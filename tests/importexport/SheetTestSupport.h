#pragma once

// Projects for the sheet tests: packages and IDs built raw, the way loaders
// build them, with the languages de, en and fr.

#include "model/ConceptNode.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/Translation.h"

#include "model/ModelTestSupport.h"

#include <QFile>
#include <QString>

namespace SheetTestSupport {

using namespace ModelTestSupport;

struct SheetProject {
    // "gettext" joins the plural texts of a language in one cell.
    explicit SheetProject(const QString& framework = QStringLiteral("json"), bool addRemoveRename = true)
        : project(makeProject(definition(
              framework,
              QStringLiteral(R"("delimiter": ".", "formats": {"default": {"flags": )"
                             R"({"add-remove-rename-concepts": %1, "nested-keys": true}}})")
                  .arg(addRemoveRename ? QLatin1String("true") : QLatin1String("false")))))
    {
        project->frameworkProperty()->setValue(framework);
        for (const char* code : {"de", "en", "fr"})
            addLanguage(project.data(), QString::fromLatin1(code));
        project->primaryLanguageProperty()->setValue(QStringLiteral("en"));
    }

    PackageNode* addPackage(const QString& name)
    {
        addTranslationPackage(project.data(), name);
        return addPathNode<PackageNode>(project->folderNode(), name);
    }

    // One translation per given language, in the project's language order.
    ConceptNode* addConcept(FolderNode* folder, const QString& name, const QString& de,
                            const QString& en = QStringLiteral("en text"), bool withFr = true)
    {
        auto* concept = addPathNode<ConceptNode>(folder, name);
        addTranslation(concept, QStringLiteral("de"), QString(), de);
        addTranslation(concept, QStringLiteral("en"), QString(), en);
        if (withFr)
            addTranslation(concept, QStringLiteral("fr"), QString(), QString());
        return concept;
    }

    ProjectPtr project;
};

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

inline void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

} // namespace SheetTestSupport
