#include "project/ProjectTools.h"

#include "core/Error.h"
#include "core/GLogServer.h"
#include "core/GLogStream.h"
#include "model/CollectNodesVisitor.h"
#include "model/ConceptNode.h"
#include "model/ErrorOr.h"
#include "model/FolderNode.h"
#include "model/IErrorReporter.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "model/TranslationId.h"
#include "model/TreeNode.h"
#include "model/TreeNodeList.h"
#include "model/TreeVisitors.h"
#include "model/VerbaError.h"
#include "project/DataModelReader.h"
#include "project/ItemSelectionModel.h"
#include "project/TreeManipulator.h"
#include "property/BulkOperation.h"
#include "property/GUndoStack.h"
#include "property/Property.h"
#include "serialization/DataModelWriter.h"

#include <QByteArray>
#include <QQueue>
#include <QSet>

#include <algorithm>

namespace {

// The nodes a removal of the selection takes out of the tree, in the order
// they are removed, each once: packages stay and give up their children
// instead.
QList<TreeNode*> nodesLeavingTree(const QList<TreeNode*>& selection)
{
    QList<TreeNode*> leaving;
    QSet<TreeNode*> seen;
    QQueue<TreeNode*> queue;
    for (TreeNode* node : selection)
        queue.enqueue(node);
    while (!queue.isEmpty()) {
        TreeNode* node = queue.dequeue();
        if (!node)
            continue;
        if (node->isPackage()) {
            const TreeNodeList* children = static_cast<FolderNode*>(node)->children();
            for (int i = 0; i < children->count(); ++i)
                queue.enqueue(children->at(i));
            continue;
        }
        if (!seen.contains(node)) {
            seen.insert(node);
            leaving.append(node);
        }
    }
    return leaving;
}

QSet<TreeNode*> nodeSet(const QList<TreeNode*>& nodes)
{
    return QSet<TreeNode*>(nodes.begin(), nodes.end());
}

// The refusal createFolderPath would give for folderPath once the leaving
// nodes are gone, found without creating anything; noError when the path can
// be made. Both refusals show at an existing node, so walking the existing
// part of the path is enough.
VerbaError checkTargetPath(Project* project, const QStringList& folderPath, const QString& conceptName,
                           const QSet<TreeNode*>& leaving)
{
    FolderNode* folder = project->folderNode();
    for (int i = 0; i < folderPath.size(); ++i) {
        TreeNode* child = folder->childNode(folderPath.at(i));
        if (child && leaving.contains(child))
            child = nullptr;
        if (!child) {
            if (i == 0)
                return VerbaError(4, QStringLiteral("Package %1 not found"), QStringList{folderPath.at(0)});
            return noError;
        }
        if (!child->isFolder()) {
            const QString newId = buildTranslationId(project, QStringList(folderPath) << conceptName, 3);
            return VerbaError(2,
                              QStringLiteral("Failed to create translation '%2': There "
                                             "is already a translation ID '%1'."),
                              QStringList{child->translationId(3), newId});
        }
        folder = static_cast<FolderNode*>(child);
    }
    return noError;
}

// A target that is a moved node's own path, or lies inside a moved node,
// would be created anew once the node is gone: the node would come back
// renamed beside an empty copy of itself, and every ID in it would change.
VerbaError checkMoveIntoItself(Project* project, const QStringList& targetPath, const QList<TreeNode*>& leaving)
{
    for (const TreeNode* node : leaving) {
        const QStringList nodePath = node->treePath();
        if (targetPath.size() >= nodePath.size() && targetPath.mid(0, nodePath.size()) == nodePath) {
            //: %1 is the moved translation ID, %2 the target path.
            return VerbaError(16,
                              ProjectTools::tr("'%1' cannot be moved to '%2', which is the node itself or lies "
                                               "inside it. Nothing was changed."),
                              QStringList{node->translationId(3), buildTranslationId(project, targetPath, 3)});
        }
    }
    return noError;
}

int childCount(const FolderNode* folder)
{
    return folder ? folder->children()->count() : 0;
}

} // namespace

ProjectTools::ProjectTools(const ProjectPtr& project, IErrorReporter* errorReporter)
    : m_project(project)
    , m_errorReporter(errorReporter)
{
}

ConceptNode* ProjectTools::findOrAddConcept(const QStringList& treePath)
{
    const ErrorOr<ConceptNode*> result = TreeManipulator(m_project).findOrAddConcept(treePath);
    if (result.isError()) {
        m_errorReporter->reportError(result.error());
        return nullptr;
    }
    return result.value();
}

FolderNode* ProjectTools::moveSelectedConcepts(ItemSelectionModel* selectionModel, const QStringList& targetPath,
                                               bool copy)
{
    Project* project = m_project.data();
    const QList<TreeNode*> selection = selectionModel->selection();
    QList<TreeNode*> nodes = selection;
    // One folder to a path that can take a new ID: its content goes there, so
    // the folder is in effect renamed (move) or duplicated (copy).
    if (nodes.size() == 1 && nodes.first()->isFolder() && project->validateTranslationId(targetPath) == 0) {
        const TreeNodeList* children = static_cast<FolderNode*>(nodes.first())->children();
        nodes.clear();
        for (int i = 0; i < children->count(); ++i)
            nodes << children->at(i);
    }
    const QString firstName = nodes.isEmpty() ? QString() : nodes.first()->name();

    // Refuse a blocked target before anything is removed, so a failed move
    // never leaves the IDs gone.
    const QList<TreeNode*> leaving = copy ? QList<TreeNode*>() : nodesLeavingTree(selection);
    VerbaError refusal = checkMoveIntoItself(project, targetPath, leaving);
    if (!refusal.isError())
        refusal = checkTargetPath(project, targetPath, firstName, nodeSet(leaving));
    if (refusal.isError()) {
        m_errorReporter->reportError(refusal);
        return nullptr;
    }

    TreeManipulator manipulator(m_project);
    const QList<TreeNode*> transferred = manipulator.topLevelNodes(nodes);
    // The paste reads this copy, not the clipboard: another program may
    // replace the clipboard's content between the copy and the paste.
    const QByteArray payload = DataModelWriter(project).writeClipboardPayload(transferred).toUtf8();

    FolderNode* target = nullptr;
    VerbaError failure = noError;
    {
        BulkOperation operation(project->undoStack(),
                                copy ? QStringLiteral("copy translation ids") : QStringLiteral("move translation ids"),
                                true);
        manipulator.copyNodesToClipboard(nodes);
        if (!copy)
            removeSelectedConcepts(selectionModel);

        const ErrorOr<FolderNode*> created = createFolderPath(project, targetPath, firstName);
        if (created.isError()) {
            failure = created.error();
        } else {
            target = created.value();
            FolderNode* parent = target->parentFolder();
            const int targetBefore = childCount(target);
            const int parentBefore = childCount(parent);
            QString message;
            FolderNode* pastedInto = manipulator.pastePayload(target, payload, &message);
            const int inserted = pastedInto == target   ? childCount(target) - targetBefore
                                 : pastedInto == parent ? childCount(parent) - parentBefore
                                                        : 0;
            if (!message.isEmpty()) {
                G_LOG_CAT(GLogServer::Warning, "ProjectTools::moveSelectedConcepts") << message;
                failure = VerbaError(16, message);
            } else if (inserted < transferred.size()) {
                //: %1 and %2 are numbers of tree nodes, %3 the target path.
                failure = VerbaError(16, tr("Only %1 of %2 nodes could be placed at '%3'. Nothing was changed."),
                                     QStringList{QString::number(inserted), QString::number(transferred.size()),
                                                 buildTranslationId(project, targetPath, 3)});
            }
        }
        if (failure.isError()) {
            target = nullptr;
            operation.discard();
        }
    }
    if (failure.isError())
        m_errorReporter->reportError(failure);
    return target;
}

void ProjectTools::removeSelectedConcepts(ItemSelectionModel* selectionModel)
{
    const QList<TreeNode*> selection = selectionModel->selection();
    if (selection.isEmpty())
        return;
    const bool single = selection.size() == 1 && !selection.first()->isFolder();
    BulkOperation operation(m_project->undoStack(),
                            single ? QStringLiteral("remove translation id") : QStringLiteral("remove translation ids"),
                            true);
    // Removed nodes live on in the undo stack and would stay selected.
    selectionModel->clearSelection();

    TreeManipulator(m_project).removeNodes(nodesLeavingTree(selection), true);
}

bool ProjectTools::hasNoText(const ConceptNode* concept, const QString& language)
{
    const QList<Translation*> translations = concept->translations(language);
    return std::all_of(translations.cbegin(), translations.cend(),
                       [](const Translation* translation) { return translation->text().isEmpty(); });
}

QList<ConceptNode*> ProjectTools::unusedConcepts() const
{
    QList<ConceptNode*> unused;
    if (!m_project->hasPrimaryLanguage())
        return unused;
    const QString primary = m_project->primaryLanguageProperty()->value();
    for (ConceptNode* concept : CollectNodesVisitor::collectConceptNodes(m_project->folderNode())) {
        if (hasNoText(concept, primary))
            unused << concept;
    }
    return unused;
}

void ProjectTools::deleteUnusedTranslations()
{
    const QList<ConceptNode*> unused = unusedConcepts();
    BulkOperation operation(m_project->undoStack(), QStringLiteral("Delete unused translations"), true);
    TreeManipulator(m_project).removeNodes(QList<TreeNode*>(unused.cbegin(), unused.cend()), true);
}

void ProjectTools::fillEmptyTranslations(const QString& sourceLanguage, const QStringList& targetLanguages,
                                         const QList<ConceptNode*>& concepts)
{
    if (targetLanguages.isEmpty() || concepts.isEmpty() || sourceLanguage.isEmpty())
        return;
    BulkOperation operation(m_project->undoStack(), QStringLiteral("Fill empty translations"), true);
    for (ConceptNode* concept : concepts) {
        for (const QString& language : targetLanguages) {
            for (Translation* translation : concept->translations(language)) {
                if (!translation->text().isEmpty())
                    continue;
                const QString source = concept->translationText(translation->pluralForm(), sourceLanguage);
                if (!source.isEmpty())
                    translation->setText(source, QString());
            }
        }
    }
}
