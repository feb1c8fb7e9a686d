/*
 * Edits the translation tree by walking it: folder paths are found or created, translations of a
 * language added or removed, empty folders dropped. The free functions construct a visitor on the
 * stack and call accept() on a folder; the nodes then call back into the visitor's overrides,
 * which change the property lists with an undo text. The path walk descends into one child per
 * step and signals refusals by exceptions that createFolderPath turns into its result. The other
 * walks rely on the default subtree walk and do their own edits after it, so no list changes while
 * it is being walked.
 */
#include "model/TreeVisitors.h"

#include "core/WorkPulse.h"
#include "model/ConceptNode.h"
#include "model/FileNode.h"
#include "model/FolderNode.h"
#include "model/IFrameworkInfo.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "model/TranslationId.h"

CreateFolderPathVisitor::CreateFolderPathVisitor(Project* project, const QStringList& folderPath)
    : m_project(project)
    , m_remaining(folderPath)
{
}

CreateFolderPathVisitor::~CreateFolderPathVisitor() = default;

void CreateFolderPathVisitor::visit(PropertyStruct* property)
{
    // Each folder on the path uses up one segment. For {"app", "menu"} the root takes "app", that
    // package takes "menu", and the "menu" folder finds nothing left and becomes the result.
    auto* folder = dynamic_cast<FolderNode*>(property);
    if (!folder) {
        visitStruct(property);
        return;
    }
    // Tested before takeFirst(), which needs a non-empty list; an empty path thus yields the
    // folder the walk started at.
    if (m_remaining.isEmpty()) {
        m_result = folder;
        return;
    }
    const QString segment = m_remaining.takeFirst();
    m_walked.append(segment);
    TreeNode* child = folder->childNode(segment);
    if (child && !child->isFolder())
        throw child->translationId(3);
    if (!child)
        child = createFolderNode(folder, segment);
    // Comes back to visit() with one segment fewer. The current segment must still be in m_walked
    // here, because deeper folders created on the way take their whole path from it.
    child->accept(this);
    m_walked.removeLast();
}

FolderNode* CreateFolderPathVisitor::createFolderNode(FolderNode* parent, const QString& segment)
{
    // An empty path marks the root, and a child missing there would be a package. As packages come
    // first on a path, this is thrown before any folder has been added.
    const QStringList parentPath = parent->treePath();
    if (parentPath.isEmpty())
        throw VerbaError(4, QStringLiteral("Package %1 not found"), QStringList{segment});
    const IFrameworkInfo* framework = m_project->frameworkInfo();
    FolderNode* folder = nullptr;
    // A parent path of one element is a package. In mode 1, {"app", "main", "menu"} therefore
    // makes "main" a file node and "menu" a plain folder; without a framework both are plain
    // folders.
    if (parentPath.size() == 1 && framework && framework->fileMode() == 1)
        folder = new FileNode(m_project);
    else
        folder = new FolderNode(m_project);
    // Owns the node from here on, so an exception in the calls below frees it; after the add, the
    // list's share keeps the returned raw pointer valid.
    QSharedPointer<Property> owned(folder);
    folder->nameProperty()->setValue(segment);
    // Set before the add and without an undo text, so the add is the one undo step. The next level
    // reads this path: left empty, the new folder would pass for the root and its child for a
    // missing package.
    folder->treePathProperty()->setValue(m_walked);
    parent->children()->add(owned, QStringLiteral("create folder node"));
    return folder;
}

ErrorOr<FolderNode*> createFolderPath(Project* project, const QStringList& folderPath, const QString& conceptName)
{
    CreateFolderPathVisitor visitor(project, folderPath);
    try {
        project->folderNode()->accept(&visitor);
    } catch (const QString& existingId) {
        const QString newId = buildTranslationId(project, QStringList(folderPath) << conceptName, 3);
        return VerbaError(2,
                          QStringLiteral("Failed to create translation '%2': There "
                                         "is already a translation ID '%1'."),
                          QStringList{existingId, newId});
    } catch (const VerbaError& error) {
        return error;
    }
    // Without an exception the walk has reached the last segment, so the result is set.
    return visitor.result();
}

CreateEmptyTranslationsVisitor::CreateEmptyTranslationsVisitor(Project* project, const QStringList& languages,
                                                               FolderNode* startNode)
    : m_project(project)
    , m_languages(languages)
    , m_startNode(startNode ? startNode : project->folderNode())
{
}

CreateEmptyTranslationsVisitor::~CreateEmptyTranslationsVisitor() = default;

void CreateEmptyTranslationsVisitor::visitConceptNode(ConceptNode* node)
{
    // A language added to a large project gives every ID a translation.
    WorkPulse::beat();
    visitStruct(node);
    const QString undoText = QStringLiteral("create empty translation");
    PropertyListT<Translation>* list = node->translationsProperty();
    for (const QString& language : m_languages) {
        // Looks for the empty plural form, so a concept with only plural forms still counts as
        // lacking the language.
        if (node->translation(language, QString()))
            continue;
        QSharedPointer<Property> created = QSharedPointer<Translation>::create(m_project);
        // The language is filled in before the translation joins the list, so the sorted add can
        // place it and no separate undo step arises.
        static_cast<Translation*>(created.data())->languageProperty()->setValue(language);
        const QList<Translation*> existing = node->translations(language);
        if (existing.isEmpty()) {
            list->add(created, undoText);
            continue;
        }
        // The sorted add would put the new translation after the plural forms
        // of its language; every reader takes a language's first translation
        // as its base, so it goes in front of them.
        PropertyList::Items items = list->items();
        for (int i = 0; i < items.size(); ++i) {
            if (items.at(i).data() == existing.first()) {
                // With items [de, en one, en other] the match is at 1, giving [de, en new, en one,
                // en other]. The loop has to stop here: the matched item has moved to 2 and would
                // match again.
                items.insert(i, created);
                break;
            }
        }
        // The edited copy replaces the list's items in one call, hence one undo step.
        list->setItems(items, undoText);
    }
}

RemoveTranslationsForLanguageVisitor::RemoveTranslationsForLanguageVisitor(const QString& language)
    : m_language(language)
{
}

RemoveTranslationsForLanguageVisitor::~RemoveTranslationsForLanguageVisitor() = default;

void RemoveTranslationsForLanguageVisitor::visitConceptNode(ConceptNode* node)
{
    WorkPulse::beat();
    VerbaPropertyVisitor::visitTreeNode(node);
    // The range is evaluated once, before the first removal, so removing items from the property
    // list does not disturb the loop.
    for (Translation* translation : node->translations(m_language))
        node->translationsProperty()->remove(translation, QStringLiteral("remove translation"));
}

RemoveEmptyFoldersVisitor::~RemoveEmptyFoldersVisitor() = default;

void RemoveEmptyFoldersVisitor::visitFolderNode(FolderNode* node)
{
    VerbaPropertyVisitor::visitTreeNode(node);
    TreeNodeList* children = node->children();
    // Runs backwards because a removal shifts the later items, which are already checked. The
    // visited folder itself is left to its parent's loop, so the start folder stays even when it
    // ends up empty.
    for (int i = children->count() - 1; i >= 0; --i) {
        const TreeNode* child = children->at(i);
        const auto* folder = dynamic_cast<const FolderNode*>(child);
        if (folder && folder->children()->isEmpty() && !child->isFile() && !child->isPackage())
            children->remove(i, QStringLiteral("remove empty folder"));
    }
}

void createEmptyTranslations(Project* project, FolderNode* startFolder)
{
    CreateEmptyTranslationsVisitor visitor(project, project->languageCodes(1), startFolder);
    // Starts at the visitor's node, not at startFolder, which may be null.
    visitor.startNode()->accept(&visitor);
}

void createEmptyTranslationsForLanguage(Project* project, const QString& language, FolderNode* startFolder)
{
    CreateEmptyTranslationsVisitor visitor(project, QStringList{language}, startFolder);
    visitor.startNode()->accept(&visitor);
}

void removeTranslationsForLanguage(Project* project, const QString& language)
{
    RemoveTranslationsForLanguageVisitor visitor(language);
    project->folderNode()->accept(&visitor);
}

void removeEmptyFolders(Project* project)
{
    RemoveEmptyFoldersVisitor visitor;
    project->folderNode()->accept(&visitor);
}
