#pragma once

// Projects for the ID tree's models: packages, folders and IDs built raw, the
// way loaders build them, in a framework of a given name and format flags.

#include "model/ConceptNode.h"
#include "model/FileNode.h"
#include "model/FolderNode.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/TreeNodeList.h"
#include "services/xref/IXrefCheck.h"

#include "model/ModelTestSupport.h"

#include <QSet>

namespace IdTreeTestSupport {

using namespace ModelTestSupport;

struct IdTreeProject {
    // "gettext" gets the gettext traits by its name alone.
    explicit IdTreeProject(const QString& framework = QStringLiteral("json"), bool addRemoveRename = true,
                           bool nestedKeys = false)
        : project(makeProject(definition(
              framework,
              QStringLiteral(R"("formats": {"default": {"flags": )"
                             R"({"add-remove-rename-concepts": %1, "nested-keys": %2}}})")
                  .arg(addRemoveRename ? QLatin1String("true") : QLatin1String("false"),
                       nestedKeys ? QLatin1String("true") : QLatin1String("false")))))
    {
        project->frameworkProperty()->setValue(framework);
        addLanguage(project.data(), QStringLiteral("en"));
        addLanguage(project.data(), QStringLiteral("de"));
        project->primaryLanguageProperty()->setValue(QStringLiteral("en"));
    }

    PackageNode* addPackage(const QString& name)
    {
        addTranslationPackage(project.data(), name);
        return addPathNode<PackageNode>(project->folderNode(), name);
    }

    FolderNode* addFolder(FolderNode* parent, const QString& name) { return addPathNode<FolderNode>(parent, name); }

    ConceptNode* addConcept(FolderNode* folder, const QString& name, const QString& primaryText = QStringLiteral("x"))
    {
        auto* concept = addPathNode<ConceptNode>(folder, name);
        addTranslation(concept, QStringLiteral("en"), QString(), primaryText);
        addTranslation(concept, QStringLiteral("de"), QString(), QString());
        return concept;
    }

    ProjectPtr project;
};

// A reference index of a chosen state and used IDs that counts the questions.
class FakeXrefCheck : public IXrefCheck
{
public:
    XrefState xrefState() const override
    {
        ++stateQuestions;
        return state;
    }
    bool hasXrefs(TreeNode* node) const override
    {
        ++usageQuestions;
        return used.contains(node);
    }

    XrefState state = XrefState::Ready;
    QSet<TreeNode*> used;
    mutable int stateQuestions = 0;
    mutable int usageQuestions = 0;
};

} // namespace IdTreeTestSupport
