/*
 * Fills one QMenu with entries chosen by the clicked node, the selection and what the project's
 * file format permits. One of the create methods runs first, then exec blocks until the menu
 * closes. The entries hold the node pointers captured while filling, so those nodes must stay
 * alive until then. Copying and pasting go through m_treeManipulator; adding, renaming, removing,
 * moving and duplicating are left to the listeners of the signals.
 */
#include "ui/idtree/TreeNodeContextMenu.h"

#include "model/ConceptNode.h"
#include "model/EditorConfiguration.h"
#include "model/FileFormat.h"
#include "model/FolderNode.h"
#include "model/IFrameworkInfo.h"
#include "model/TranslationId.h"
#include "model/TreeNode.h"
#include "property/PropertyListT.h"
#include "property/PropertyValues.h"
#include "ui/idtree/ConceptTreeViewSpec.h"
#include "ui/idtree/IdTreeKeySequences.h"
#include "ui/mainwindow/CopyConceptIdShortcuts.h"
#include "widgets/GMessageBox.h"

#include <QAction>

namespace {

constexpr int s_maxShownIdLength = 64;

// A QAction reads a single "&" as a mnemonic mark.
QString escapedForMenu(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Fills in each "%1" and leaves a pattern without one as it is: foo("%1") with a.b gives
// foo("a.b"). The inserted ID is not scanned again, so an ID that itself contains "%1" survives.
QString withId(QString pattern, const QString& id)
{
    return pattern.replace(QStringLiteral("%1"), id);
}

} // namespace

// A project without a file format counts as editable; otherwise the format decides. The answer is
// taken once and holds for the life of the menu.
TreeNodeContextMenu::TreeNodeContextMenu(const ProjectPtr& project)
    : m_project(project)
    , m_treeManipulator(project)
    , m_idsEditable(!project->fileFormat() || project->fileFormat()->addRemoveRenameConcepts())
{
}

TreeNodeContextMenu::~TreeNodeContextMenu() = default;

QAction* TreeNodeContextMenu::addAction(const QString& text, const QKeySequence& shortcut)
{
    QAction* action = m_menu.addAction(text);
    action->setShortcut(shortcut);
    return action;
}

void TreeNodeContextMenu::createNodeActions(TreeNode* node, const QList<TreeNode*>& selection)
{
    // Kept for copySelectedNodes and cutSelectedNodes, which run later, from inside exec.
    m_selection = selection;
    auto* folder = dynamic_cast<FolderNode*>(node);
    const bool isPackage = node->isPackage();
    const FileFormat* format = m_project->fileFormat();
    const bool nestedKeys = format && format->nestedKeys();

    if (m_idsEditable && folder) {
        connect(addAction(QStringLiteral("Add translation..."), addItemKeySequence()), &QAction::triggered, this,
                [this, folder] { emit addConcept(folder); });
        m_menu.addSeparator();
    }

    // These stay null when the block below is skipped, so the loop at the end has to test them.
    QAction* rename = nullptr;
    QAction* duplicate = nullptr;
    QAction* pasteAction = nullptr;
    if (m_idsEditable && !isPackage) {
        rename = addAction(QStringLiteral("Rename..."), renameKeySequence());
        connect(rename, &QAction::triggered, this, &TreeNodeContextMenu::renameClickedNode);
        connect(addAction(QStringLiteral("Delete"), QKeySequence::Delete), &QAction::triggered, this,
                &TreeNodeContextMenu::removeSelectedConcepts);
        m_menu.addSeparator();
        duplicate = addAction(QStringLiteral("Duplicate"), QKeySequence());
        connect(duplicate, &QAction::triggered, this, &TreeNodeContextMenu::duplicateNode);
        if (nestedKeys) {
            connect(addAction(QStringLiteral("Move to..."), QKeySequence()), &QAction::triggered, this,
                    [this] { emit moveSelectedConcepts(false); });
            connect(addAction(QStringLiteral("Copy to..."), QKeySequence()), &QAction::triggered, this,
                    [this] { emit moveSelectedConcepts(true); });
            m_menu.addSeparator();
        }
        connect(addAction(QStringLiteral("Cut"), QKeySequence::Cut), &QAction::triggered, this,
                &TreeNodeContextMenu::cutSelectedNodes);
        connect(addAction(QStringLiteral("Copy"), QKeySequence::Copy), &QAction::triggered, this,
                &TreeNodeContextMenu::copySelectedNodes);
        pasteAction = addAction(QStringLiteral("Paste"), QKeySequence::Paste);
        // Asked once while filling; a clipboard change while the menu is open does not update the
        // entry.
        pasteAction->setEnabled(m_treeManipulator.canPaste());
        connect(pasteAction, &QAction::triggered, this, [this, node] { paste(node); });
        m_menu.addSeparator();
    }

    auto* concept = dynamic_cast<ConceptNode*>(node);
    // Takes the place of the Delete entry where IDs cannot be edited, and appears only if the
    // clicked ID itself is unused.
    if (!m_idsEditable && concept && isUnusedConcept(concept, m_project)) {
        connect(addAction(QStringLiteral("Delete all unused translations..."), QKeySequence()), &QAction::triggered,
                this, &TreeNodeContextMenu::deleteUnusedConcepts);
        m_menu.addSeparator();
    }

    if (folder) {
        connect(addAction(QStringLiteral("Expand all"), expandAllKeySequence()), &QAction::triggered, this,
                &TreeNodeContextMenu::expandSelectedItems);
        connect(addAction(QStringLiteral("Collapse all"), collapseAllKeySequence()), &QAction::triggered, this,
                &TreeNodeContextMenu::collapseSelectedItems);
    } else {
        addCopyIdActions(node);
    }

    // These act on one node only; the others take the whole selection.
    if (m_selection.size() > 1) {
        // Runs last so that it overrides the enabled state Paste got from canPaste.
        for (QAction* action : {rename, duplicate, pasteAction}) {
            if (action)
                action->setEnabled(false);
        }
    }
}

void TreeNodeContextMenu::createEmptySpaceActions()
{
    if (!m_idsEditable)
        return;
    // Null tells the listener that no folder was clicked.
    connect(addAction(QStringLiteral("Add translation"), addItemKeySequence()), &QAction::triggered, this,
            [this] { emit addConcept(nullptr); });
    QAction* pasteAction = addAction(QStringLiteral("Paste"), QKeySequence::Paste);
    pasteAction->setEnabled(m_treeManipulator.canPaste());
    connect(pasteAction, &QAction::triggered, this, [this] { paste(nullptr); });
}

void TreeNodeContextMenu::addCopyIdActions(TreeNode* node)
{
    // The framework info may be null; the ID then comes from translationId with 1. Where IDs carry
    // plural and context, the node's own name without its suffix is used instead of the path.
    const IFrameworkInfo* framework = m_project->frameworkInfo();
    QString fullId;
    if (framework && framework->idsCarryPluralAndContext())
        fullId = stripIdSegmentSuffix(node->name());
    else
        fullId = node->translationId(framework && framework->copyWithoutNamespace() ? 2 : 1);
    // Only the menu text is tidied and shortened; fullId is what reaches the clipboard. Runs of
    // white space, line breaks included, become one space, and an ID of 70 characters shows its
    // first 64 and an ellipsis.
    QString shownId = fullId.simplified();
    if (shownId.size() > s_maxShownIdLength)
        shownId = shownId.left(s_maxShownIdLength) + QChar(0x2026);

    // The inner lambda holds its own copy of the text, since it runs after this method has
    // returned. The position picks the shortcut.
    const auto addCopyEntry = [this, node](const QString& shown, const QString& copied, int position) {
        connect(addAction(QStringLiteral("Copy  ") + escapedForMenu(shown), copyIdKeySequence(position)),
                &QAction::triggered, this,
                [this, node, copied] { m_treeManipulator.copyNodeToClipboard(node, copied); });
    };
    // Position 0 belongs to the plain ID, so the template at index 0 gets position 1.
    addCopyEntry(shownId, fullId, 0);

    const PropertyListT<PropertyString>* templates = m_project->editorConfiguration()->copyTemplates();
    for (int k = 0; k < templates->count(); ++k) {
        const QString pattern = templates->at(k)->value();
        // An empty template keeps its place in the shortcut numbering.
        if (pattern.isEmpty())
            continue;
        // The pattern is filled twice, with the short ID for the menu and the full one for the
        // clipboard.
        addCopyEntry(withId(pattern, shownId), withId(pattern, fullId), k + 1);
    }
}

QAction* TreeNodeContextMenu::exec(const QPoint& globalPosition)
{
    return m_menu.exec(globalPosition);
}

void TreeNodeContextMenu::paste(TreeNode* target)
{
    QString error;
    // Success is told by the empty error text, not by the folder, which may be null even then;
    // there is just nothing to expand in that case.
    FolderNode* folder = m_treeManipulator.paste(target, &error);
    if (error.isEmpty()) {
        if (folder)
            emit expandFolder(folder);
        return;
    }
    GMessageBox::warning(tr("Cannot paste clipboard content"), error);
}

void TreeNodeContextMenu::copySelectedNodes()
{
    m_treeManipulator.copyNodesToClipboard(m_selection);
}

void TreeNodeContextMenu::cutSelectedNodes()
{
    // Has to come before the signal: a listener may delete the nodes that m_selection points to.
    copySelectedNodes();
    emit removeSelectedConcepts();
}
