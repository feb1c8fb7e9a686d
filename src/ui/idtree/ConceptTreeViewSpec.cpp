/*
 * Answers what a row shows, which properties feed it and whether it can be renamed, reading the
 * nodes afresh on each call. Text goes through displayText, icons through nodeIcon, and both font
 * and colour through isUnusedConcept. That test and isEditable rest on the same format check with
 * opposite outcomes, so an ID drawn as unused is never editable.
 */
#include "ui/idtree/ConceptTreeViewSpec.h"

#include "model/ConceptDisplayName.h"
#include "model/ConceptNode.h"
#include "model/FileFormat.h"
#include "model/FolderNode.h"
#include "model/IFrameworkInfo.h"
#include "model/TranslationId.h"
#include "model/TreeNodeList.h"
#include "project/ProjectTools.h"
#include "property/PropertyValues.h"
#include "widgets/IconTools.h"

#include <QColor>
#include <QFont>
#include <QIcon>

namespace {

bool allowsRenaming(const Project* project)
{
    // A project without a file format counts as allowing renames.
    const FileFormat* format = project->fileFormat();
    return !format || format->addRemoveRenameConcepts();
}

// Made on first use and shared by every row.
QVariant nodeIcon(const TreeNode* node)
{
    static const QIcon translation = svgIcon(QStringLiteral(":fnw_icons/tree/translation.svg"));
    static const QIcon quote = svgIcon(QStringLiteral(":fnw_icons/tree/quote.svg"));
    static const QIcon folder = svgIcon(QStringLiteral(":fnw_icons/tree/folder-yellow.svg"));
    static const QIcon document = svgIcon(QStringLiteral(":fnw_icons/tree/document.svg"));
    static const QIcon package = svgIcon(QStringLiteral(":fnw_icons/tree/package.svg"));
    switch (node->nodeKind()) {
    case 0:
        // The cast is unchecked, so kind 0 must mean a ConceptNode.
        return static_cast<const ConceptNode*>(node)->displayNameProperty()->isSourceText() ? quote : translation;
    case 1:
        return folder;
    case 2:
        return document;
    case 3:
        return package;
    default:
        return QVariant();
    }
}

} // namespace

bool isUnusedConcept(const ConceptNode* concept, const ProjectPtr& project)
{
    if (allowsRenaming(project.data()))
        return false;
    // Without a primary language there is no text to judge by, so no ID counts as unused.
    const QString primary = project->primaryLanguageProperty()->value();
    if (primary.isEmpty())
        return false;
    if (project->frameworkProperty()->value() == QLatin1String("gettext") && !project->embeddedSourceTexts())
        return false;
    return ProjectTools::hasNoText(concept, primary);
}

// The project is dereferenced here and must not be null; m_showContext keeps the framework's
// answer for the lifetime of the specification.
ConceptTreeViewSpec::ConceptTreeViewSpec(const ProjectPtr& project)
    : m_project(project)
    , m_showContext(project->frameworkInfo() && project->frameworkInfo()->idsCarryPluralAndContext())
{
}

ConceptTreeViewSpec::~ConceptTreeViewSpec() = default;

// The one element returned for a folder is the child list itself, not the nodes in it.
QList<Property*> ConceptTreeViewSpec::children(Property* property)
{
    if (auto* folder = dynamic_cast<FolderNode*>(property))
        return {folder->children()};
    return {};
}

QString ConceptTreeViewSpec::displayText(Property* property) const
{
    auto* node = dynamic_cast<TreeNode*>(property);
    if (!node)
        return QString();
    const auto* concept = dynamic_cast<const ConceptNode*>(node);
    if (!concept)
        return node->name().simplified();
    if (!m_showFullIds)
        return concept->displayName().simplified();
    QStringList path = concept->treePath();
    // Only the last segment is swapped for the display name; the segments before it stay as they
    // are. last() must not be called on an empty path.
    if (!path.isEmpty())
        path.last() = concept->displayName();
    return buildTranslationId(m_project.data(), path, 3).simplified();
}

QVariant ConceptTreeViewSpec::data(Property* property, int role)
{
    auto* node = dynamic_cast<TreeNode*>(property);
    if (!node)
        return QVariant();
    const auto* concept = dynamic_cast<const ConceptNode*>(node);
    switch (role) {
    case Qt::DisplayRole:
        return displayText(property);
    case Qt::DecorationRole:
        return nodeIcon(node);
    case Qt::EditRole:
        // The editor gets the raw name while the row shows it simplified: a folder name with two
        // spaces in a row is drawn with one but edited with both.
        return node->name();
    case Qt::FontRole:
        if (concept && isUnusedConcept(concept, m_project)) {
            // Only the strike-out is set, so that Qt's styled delegate can resolve the rest, such
            // as family and size, from the view's font.
            QFont font;
            font.setStrikeOut(true);
            return font;
        }
        return QVariant();
    case Qt::ForegroundRole:
        if (concept && isUnusedConcept(concept, m_project))
            return QColor(Qt::gray);
        return QVariant();
    case ConceptContextRole:
        if (concept && m_showContext) {
            QString name;
            QString pluralId;
            QString context;
            splitIdSegment(concept->name(), name, pluralId, context);
            return context;
        }
        return QVariant();
    default:
        return QVariant();
    }
}

void ConceptTreeViewSpec::observe(Property* property, Observer* observer)
{
    auto* node = dynamic_cast<TreeNode*>(property);
    if (!node)
        return;
    node->nameProperty()->addObserver(observer);
    // An ID's icon depends on its display name property, so watching the name alone would miss
    // that change.
    if (auto* concept = dynamic_cast<ConceptNode*>(node))
        concept->displayNameProperty()->addObserver(observer);
}

bool ConceptTreeViewSpec::isEditable(Property*)
{
    return allowsRenaming(m_project.data());
}
