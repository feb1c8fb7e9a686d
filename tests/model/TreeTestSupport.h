#pragma once

// Projects with a tree or list format, in either file mode, for the tests of
// the tree operations, the conflict handling and the clipboard.

#include "model/ConceptNode.h"
#include "model/FileNode.h"
#include "model/FolderNode.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "property/GUndoStack.h"
#include "property/PropertyEnum.h"

#include "ModelTestSupport.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>

namespace TreeTestSupport {

using namespace ModelTestSupport;

inline QStringList path(std::initializer_list<const char*> names)
{
    QStringList result;
    for (const char* name : names)
        result.append(QString::fromUtf8(name));
    return result;
}

struct FrameworkOptions {
    QString name = QStringLiteral("tree-test");
    bool languageDir = false;
    // The format the project starts in: "tree" (nested keys) or "list".
    QString format = QStringLiteral("tree");
    QString namespaceDelimiter = QStringLiteral(":");
    // Without it "tree" names no list fallback (and there is no "list").
    bool withFallback = true;
    // More keys of the definition, such as "\"copy-without-namespace\": true".
    QString extraKeys;
};

inline FrameworkOptions frameworkOptions(bool languageDir, const QString& format,
                                         const QString& namespaceDelimiter = QStringLiteral(":"),
                                         bool withFallback = true)
{
    FrameworkOptions options;
    options.languageDir = languageDir;
    options.format = format;
    options.namespaceDelimiter = namespaceDelimiter;
    options.withFallback = withFallback;
    return options;
}

// The formats "tree" (nested keys, falling back to "list") and "list".
inline QString frameworkDefinition(const FrameworkOptions& options)
{
    const QString formats = options.withFallback
        ? QStringLiteral(R"("tree": {"flags": {"nested-keys": true}, "list-fallback-format": "list"}, "list": {})")
        : QStringLiteral(R"("tree": {"flags": {"nested-keys": true}}, "tree2": {"flags": {"nested-keys": true}})");
    const QString values = options.withFallback ? QStringLiteral(R"("tree": "Tree", "list": "List")")
                                                : QStringLiteral(R"("tree": "Tree", "tree2": "Tree 2")");
    return QStringLiteral(R"({"name": "%1", "file-mode": "%2", "delimiter": ".", "namespace-delimiter": "%3",
        "configuration": [{"name": "format", "type": "enum", "default": "%4", "values": {%5}}],
        "formats": {%6}%7})")
        .arg(options.name, options.languageDir ? QStringLiteral("language-dir") : QStringLiteral("language-file"),
             options.namespaceDelimiter, options.format, values, formats,
             options.extraKeys.isEmpty() ? QString() : QStringLiteral(", ") + options.extraKeys);
}

inline QString formatKey(const Project* project)
{
    return project->fileFormatProperty()->value().key();
}

// A project with the languages en (primary) and de and one package "app".
struct TreeProject {
    explicit TreeProject(const FrameworkOptions& options = FrameworkOptions())
        : project(makeProject(frameworkDefinition(options)))
    {
        addLanguage(project.data(), QStringLiteral("de"));
        addLanguage(project.data(), QStringLiteral("en"));
        project->primaryLanguageProperty()->setValue(QStringLiteral("en"));
        app = addPackage(QStringLiteral("app"));
    }

    PackageNode* addPackage(const QString& name)
    {
        addTranslationPackage(project.data(), name);
        return addPathNode<PackageNode>(project->folderNode(), name);
    }

    // A concept with an "en" and a "de" text, raw, at its folder's path.
    ConceptNode* addConcept(FolderNode* folder, const QString& name, const QString& text = QString())
    {
        auto* concept = addPathNode<ConceptNode>(folder, name);
        addTranslation(concept, QStringLiteral("de"), QString(), text);
        addTranslation(concept, QStringLiteral("en"), QString(), text);
        return concept;
    }

    GUndoStack* stack() const { return project->undoStack(); }

    ProjectPtr project;
    PackageNode* app = nullptr;
};

inline QStringList undoTexts(const Project* project)
{
    QStringList texts;
    for (int i = 0; i < project->undoStack()->count(); ++i)
        texts << project->undoStack()->text(i);
    return texts;
}

// Every node below the root as "path/of/names" with a trailing "/" for
// folders, in tree order; tree paths are checked against the position.
inline QStringList treeShape(const FolderNode* folder, const QStringList& above = QStringList())
{
    QStringList shape;
    const TreeNodeList* children = folder->children();
    for (int i = 0; i < children->count(); ++i) {
        const TreeNode* child = children->at(i);
        const QStringList own = QStringList(above) << child->name();
        QString line = own.join(QLatin1Char('/'));
        if (child->treePath() != own)
            line += QStringLiteral(" [path ") + child->treePath().join(QLatin1Char('/')) + QLatin1Char(']');
        if (const auto* sub = dynamic_cast<const FolderNode*>(child)) {
            shape << line + QLatin1Char('/');
            shape << treeShape(sub, own);
        } else {
            shape << line;
        }
    }
    return shape;
}

} // namespace TreeTestSupport
