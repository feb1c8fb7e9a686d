#include "frameworks/SaveTranslationFileVisitor.h"

#include "core/Error.h"
#include "core/WorkPulse.h"
#include "model/ConceptNode.h"
#include "model/EditorConfiguration.h"
#include "model/FolderNode.h"
#include "model/IFrameworkInfo.h"
#include "model/Translation.h"
#include "property/PropertyValues.h"

#include <QFileInfo>
#include <QVarLengthArray>

#include <algorithm>

namespace {

enum class TranslationOrder { Alphabetically = 0, PrimaryLanguage = 1, KeepOriginal = 2 };

// Hands visit every node below node in the order accept walks them, node
// first, until visit returns false. Walked by hand, with a stack of positions
// in the folders' children: accept would visit every property on the way,
// and copying each folder's children to a list of pending nodes costs more
// than looking at them.
template <typename Visit>
void walkNodes(TreeNode* node, Visit&& visit)
{
    if (!visit(node) || !node->isFolder())
        return;
    struct Position
    {
        const TreeNodeList* children;
        int next;
    };
    QVarLengthArray<Position, 16> stack;
    stack.append({static_cast<FolderNode*>(node)->children(), 0});
    while (!stack.isEmpty()) {
        Position& position = stack.last();
        if (position.next == position.children->count()) {
            stack.removeLast();
            continue;
        }
        TreeNode* child = position.children->at(position.next++);
        if (!visit(child))
            return;
        if (child->isFolder())
            stack.append({static_cast<FolderNode*>(child)->children(), 0});
    }
}

bool translationFileExists(const ProjectPtr& project, const QString& language, const FolderNode* node)
{
    try {
        const QString path = project->translationFilePath(language, node);
        return !path.isEmpty() && QFileInfo::exists(path);
    } catch (const Error&) {
        // A path the node cannot be saved to; the save reports it.
        return false;
    }
}

} // namespace

SaveTranslationFileVisitor::SaveTranslationFileVisitor(const ProjectPtr& project, const QString& language,
                                                       bool languageIsNew)
    : m_primaryLanguage(project->primaryLanguageProperty()->value())
    , m_language(language)
    , m_saveEmptyTranslations(project->editorConfiguration()->saveEmptyTranslationsProperty()->value())
    , m_languageIsNew(languageIsNew)
    , m_sortByPrimaryLanguage(project->editorConfiguration()->translationOrder()
                                      == int(TranslationOrder::PrimaryLanguage)
                              && !m_primaryLanguage.isEmpty() && language != m_primaryLanguage)
    , m_framework(project->frameworkInfo())
    , m_delimiter(m_framework ? m_framework->delimiter() : QString())
{
}

SaveTranslationFileVisitor::~SaveTranslationFileVisitor() = default;

void SaveTranslationFileVisitor::visitConceptNode(ConceptNode* node)
{
    WorkPulse::beat();
    int primaryKey = -1;
    if (m_sortByPrimaryLanguage) {
        if (const Translation* primary = node->translation(m_primaryLanguage, QString()))
            primaryKey = primary->sortId();
    }

    // The primary file keeps its empty texts, so an ID that has no source
    // text yet still appears in it; plural variants are the exception.
    // Worked out only for an empty text: the plural check builds the ID from
    // the whole path, and most texts are not empty.
    const bool isPrimaryFile = m_language == m_primaryLanguage;
    auto takesEmpty = [&]() {
        return m_saveEmptyTranslations || m_primaryLanguage.isEmpty()
               || (isPrimaryFile && !(m_framework && m_framework->hasPluralSuffix(node->treePath().join(m_delimiter))));
    };

    const PropertyListT<Translation>* translations = node->translationsProperty();
    const int count = translations->count();
    // An ID no file delivered in any language, asked only for an empty text.
    auto conceptIsNew = [&]() {
        for (int i = 0; i < count; ++i) {
            if (translations->at(i)->sortId() != Translation::noSortId)
                return false;
        }
        return true;
    };
    for (int i = 0; i < count; ++i) {
        Translation* translation = translations->at(i);
        // Compared in place: a save asks this of every text of every file.
        if (translation->languageProperty()->valueRef() != m_language)
            continue;
        const bool held = translation->sortId() != Translation::noSortId;
        const bool taken = !translation->textProperty()->valueRef().isEmpty()
                           || (takesEmpty() && (held || m_languageIsNew || conceptIsNew()));
        if (!taken)
            continue;
        m_entries.append({node, translation, primaryKey >= 0 ? primaryKey : translation->sortId()});
    }
}

bool filesHoldLanguage(TreeNode* node, const QString& language)
{
    // Stops at the first text a file delivered: asked for every file of a
    // save, it must not visit every property of the package.
    bool held = false;
    walkNodes(node, [&](TreeNode* current) {
        if (!current->isConcept())
            return true;
        const PropertyListT<Translation>* translations = static_cast<ConceptNode*>(current)->translationsProperty();
        for (int i = 0; i < translations->count() && !held; ++i) {
            const Translation* translation = translations->at(i);
            held = translation->language() == language && translation->sortId() != Translation::noSortId;
        }
        return !held;
    });
    return held;
}

namespace {

// Whether no file of node's package holds a text of the language.
bool languageIsNewFor(FolderNode* node, const ProjectPtr& project, const QString& language)
{
    // A language folder that lacks one file of the package is no new
    // language: its missing namespace stays missing.
    TreeNode* package = node;
    while (package && !package->isPackage() && package->parentFolder())
        package = package->parentFolder();
    // A file that is there but holds no key (a bundle that leaves every text
    // to its base bundle) is no new language either: it gains only what was
    // edited, as a file with keys does.
    return !translationFileExists(project, language, node) && !filesHoldLanguage(package ? package : node, language);
}

QList<TranslationFileEntry> inTranslationOrder(QList<TranslationFileEntry> entries, const ProjectPtr& project)
{
    if (project->editorConfiguration()->translationOrder() == int(TranslationOrder::Alphabetically))
        return entries;
    std::stable_sort(entries.begin(), entries.end(), [](const TranslationFileEntry& a, const TranslationFileEntry& b) {
        const QString languageA = a.translation->language();
        const QString languageB = b.translation->language();
        if (languageA != languageB)
            return languageA < languageB;
        return a.sortKey < b.sortKey;
    });
    return entries;
}

} // namespace

QList<TranslationFileEntry> collectTranslationFileEntries(FolderNode* node, const ProjectPtr& project,
                                                          const QString& language)
{
    SaveTranslationFileVisitor visitor(project, language, languageIsNewFor(node, project, language));
    // The visitor only wants the concepts.
    walkNodes(node, [&visitor](TreeNode* current) {
        if (current->isConcept())
            visitor.visitConceptNode(static_cast<ConceptNode*>(current));
        else if (!current->isFolder())
            current->accept(&visitor);
        return true;
    });
    return inTranslationOrder(visitor.entries(), project);
}

QList<TranslationFileEntry> collectTranslationFileEntries(FolderNode* node, const ProjectPtr& project,
                                                          const QString& language,
                                                          const QList<ConceptNode*>& concepts)
{
    SaveTranslationFileVisitor visitor(project, language, languageIsNewFor(node, project, language));
    for (ConceptNode* concept : concepts)
        visitor.visitConceptNode(concept);
    return inTranslationOrder(visitor.entries(), project);
}
