#include "ui/idtree/TreeNodeContextMenu.h"

#include "frameworks/IFrameworkInfo.h"
#include "model/EditorConfiguration.h"
#include "model/TranslationId.h"
#include "model/TreeNode.h"
#include "property/PropertyValues.h"
#include "ui/mainwindow/CopyConceptIdShortcuts.h"

#include <QAction>

namespace {

constexpr int s_maxShownIdLength = 64;

} // namespace

TreeNodeContextMenu::TreeNodeContextMenu(const ProjectPtr& project)
    : m_project(project)
    , m_treeManipulator(project)
{
}

TreeNodeContextMenu::~TreeNodeContextMenu() = default;

void TreeNodeContextMenu::addCopyIdActions(TreeNode* node)
{
    const IFrameworkInfo* framework = m_project->frameworkInfo();
    QString fullId;
    if (framework && framework->idsCarryPluralAndContext())
        fullId = stripIdSegmentSuffix(node->name());
    else
        fullId = node->translationId(framework && framework->copyWithoutNamespace() ? 2 : 1);
    QString shownId = fullId.simplified();
    if (shownId.size() > s_maxShownIdLength)
        shownId = shownId.left(s_maxShownIdLength) + QChar(0x2026);

    const auto addEntry = [this, node](const QString& text, const QString& copied, const QKeySequence& keys) {
        QAction* action = m_menu.addAction(text);
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, [this, node, copied] { m_treeManipulator.copyNodeToClipboard(node, copied); });
    };
    addEntry(QStringLiteral("Copy  ") + shownId, fullId, copyIdKeySequence(0));
    const PropertyListT<PropertyString>* templates = m_project->editorConfiguration()->copyTemplates();
    for (int k = 0; k < templates->count(); ++k) {
        const QString copyTemplate = templates->at(k)->value();
        if (copyTemplate.isEmpty())
            continue;
        QString shown = copyTemplate;
        QString copied = copyTemplate;
        shown.replace(QLatin1String("%1"), shownId);
        copied.replace(QLatin1String("%1"), fullId);
        addEntry(QStringLiteral("Copy  ") + shown, copied, copyIdKeySequence(k + 1));
    }
}

QAction* TreeNodeContextMenu::exec(const QPoint& globalPosition)
{
    return m_menu.exec(globalPosition);
}
