/*
 * Settles one kind of conflict without giving up the tree: a text at a path such as items beside
 * plural forms such as items.one and items.other. The analysis comes first and changes no project
 * data; it lists the clashing paths of the tree and of the buffer separately. A single clash that
 * does not look like plural forms hands the whole load to the base handler. Otherwise each
 * clashing text moves down to items.other, in the tree by node operations and in the buffer by a
 * longer path.
 */
#include "project/TreeConflictHandlerRails.h"

#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/Project.h"
#include "model/StringOrders.h"
#include "project/TranslationBuffer.h"
#include "property/BulkOperation.h"
#include "property/GUndoStack.h"

#include <algorithm>

namespace {

const QString otherCategory = QStringLiteral("other");

bool isPluralCategory(const QString& name)
{
    static const QStringList categories{QStringLiteral("zero"), QStringLiteral("one"), QStringLiteral("few"),
                                        QStringLiteral("many"), otherCategory};
    return categories.contains(name);
}

bool startsWith(const QStringList& path, const QStringList& prefix)
{
    // std::equal reads as many elements of path as prefix has, so a shorter path must be turned
    // away first.
    if (path.size() < prefix.size())
        return false;
    return std::equal(prefix.cbegin(), prefix.cend(), path.cbegin());
}

// Whether the IDs below candidate look like the plural forms of one text:
// direct children only, at most eight of them, and either the single child
// "other" or two or more plural categories among them.
bool isPluralizationPrefix(const QStringList& candidate, const QList<QStringList>& allLeaves)
{
    QStringList children;
    for (const QStringList& leaf : allLeaves) {
        // The candidate is itself among the leaves; the size test passes over it.
        if (leaf.size() <= candidate.size() || !startsWith(leaf, candidate))
            continue;
        // For the candidate items, a leaf items.one.short lies too deep, and one such leaf rules
        // the candidate out.
        if (leaf.size() > candidate.size() + 1)
            return false;
        children.append(leaf.constLast());
        if (children.size() > 8)
            return false;
    }
    if (children.size() == 1 && children.constFirst() == otherCategory)
        return true;
    // The children one, other and title count 2 and pass; one and title count 1 and fail.
    const auto categories = std::count_if(children.cbegin(), children.cend(), isPluralCategory);
    return categories >= 2;
}

void collectLeavesAndPrefixes(const QList<QStringList>& paths, QSet<QStringList>& leaves, QSet<QStringList>& prefixes)
{
    for (const QStringList& path : paths) {
        leaves.insert(path);
        // a.b.c adds a.b and a but not itself, so a leaf turns up among the prefixes only when a
        // longer path runs through it. A path of one component adds none.
        for (qsizetype length = path.size() - 1; length >= 1; --length)
            prefixes.insert(path.mid(0, length));
    }
}

} // namespace

TreeConflictHandlerRails::TreeConflictHandlerRails(IErrorReporter* errorReporter)
    : TreeConflictHandler(errorReporter)
{
}

TreeConflictHandlerRails::~TreeConflictHandlerRails() = default;

bool TreeConflictHandlerRails::handleConflicts(Project* project, TranslationBuffer* buffer, bool isReload)
{
    analyseConflicts(existingIdPaths(project, isReload), buffer->allIdPaths());
    // Tested before anything is converted, so the base handler starts from an untouched tree and
    // buffer.
    if (m_hasOtherConflicts)
        return TreeConflictHandler::handleConflicts(project, buffer, isReload);
    convertPluralizationIds(project, buffer);
    return true;
}

void TreeConflictHandlerRails::analyseConflicts(const QList<QStringList>& existing,
                                                const QList<QStringList>& buffered)
{
    QSet<QStringList> existingLeaves;
    QSet<QStringList> existingPrefixes;
    collectLeavesAndPrefixes(existing, existingLeaves, existingPrefixes);
    QSet<QStringList> bufferedLeaves;
    QSet<QStringList> bufferedPrefixes;
    collectLeavesAndPrefixes(buffered, bufferedLeaves, bufferedPrefixes);

    // Both sources are merged because items in the tree and items.one in the buffer clash only
    // when seen together.
    const QSet<QStringList> allPrefixes = existingPrefixes + bufferedPrefixes;
    const QSet<QStringList> allLeafSet = existingLeaves + bufferedLeaves;
    const QList<QStringList> allLeaves = allLeafSet.values();

    m_bufferedConflicts = pluralizationConflicts(bufferedLeaves, allPrefixes, allLeaves);
    m_existingConflicts = pluralizationConflicts(existingLeaves, allPrefixes, allLeaves);
}

QList<QStringList> TreeConflictHandlerRails::pluralizationConflicts(const QSet<QStringList>& leaves,
                                                                    const QSet<QStringList>& allPrefixes,
                                                                    const QList<QStringList>& allLeaves)
{
    QList<QStringList> candidates;
    for (const QStringList& leaf : leaves) {
        if (allPrefixes.contains(leaf))
            candidates.append(leaf);
    }
    for (const QStringList& candidate : candidates) {
        if (!isPluralizationPrefix(candidate, allLeaves)) {
            // Either call can set the flag. The empty list returned with it is not converted,
            // since handleConflicts then leaves the work to the base handler.
            m_hasOtherConflicts = true;
            return {};
        }
    }
    // A QSet has no defined order; sorting makes the conversions run in the same order each time.
    std::sort(candidates.begin(), candidates.end(), stringListNaturalLessThan);
    return candidates;
}

void TreeConflictHandlerRails::convertPluralizationIds(Project* project, TranslationBuffer* buffer)
{
    BulkOperation operation(project->undoStack(), QStringLiteral("Convert pluralization IDs"), true);
    for (const QStringList& path : m_existingConflicts) {
        // An ID at the top level gives an empty parent path. The cast yields null when the parent
        // is no folder, and the path is then skipped.
        auto* folder = dynamic_cast<FolderNode*>(project->folderNode()->nodeAtPath(path.mid(0, path.size() - 1)));
        if (!folder)
            continue;
        const QString name = path.constLast();
        TreeNodeList* children = folder->children();
        for (int i = 0; i < children->count(); ++i) {
            if (children->at(i)->name() != name)
                continue;
            // Held here between leaving the folder and joining the new one.
            const QSharedPointer<Property> concept = children->PropertyList::sharedAt(i);
            auto* node = static_cast<TreeNode*>(concept.data());
            // The concept leaves before a folder of the same name joins, so the two are not
            // siblings even for a moment. Removing inside the loop does no harm because the break
            // ends it.
            children->remove(i, QStringLiteral("remove pluralization concept"));

            QSharedPointer<FolderNode> pluralFolder(new FolderNode(project));
            pluralFolder->setName(name, QStringLiteral("set folder name"));
            pluralFolder->setTreePath(path, QStringLiteral("set folder path"));
            children->add(pluralFolder, QStringLiteral("add pluralization folder"));

            // The name and the tree path must change together: items becomes other with the path
            // items.other, below the new folder items.
            node->setName(otherCategory, QStringLiteral("set concept name"));
            node->setTreePath(QStringList(path) << otherCategory, QStringLiteral("set folder path"));
            pluralFolder->children()->add(concept, QStringLiteral("add pluralization id"));
            break;
        }
    }
    // Buffered texts get the same move, items to items.other, so they merge beside the plural
    // forms instead of clashing with the folder.
    buffer->appendPathComponent(m_bufferedConflicts, otherCategory);
}
