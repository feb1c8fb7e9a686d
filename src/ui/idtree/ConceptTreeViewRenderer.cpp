/*
 * Paints each row the standard way and then lays a context badge over its right end. setProject
 * decides once whether badges apply, and paint tests that flag before it asks the index for
 * ConceptContextRole, so rows of other projects cost one check more than the base painting.
 */
#include "ui/idtree/ConceptTreeViewRenderer.h"

#include "model/IFrameworkInfo.h"
#include "ui/idtree/ConceptTreeViewSpec.h"
#include "widgets/ApplicationStyleSheets.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>

ConceptTreeViewRenderer::ConceptTreeViewRenderer(QObject* parent)
    : GStyledItemDelegate(parent)
{
}

ConceptTreeViewRenderer::~ConceptTreeViewRenderer() = default;

void ConceptTreeViewRenderer::setProject(const ProjectPtr& project)
{
    // A null project, or one without framework info, turns the badges off.
    m_showBadges = project && project->frameworkInfo() && project->frameworkInfo()->idsCarryPluralAndContext();
}

void ConceptTreeViewRenderer::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    GStyledItemDelegate::paint(painter, option, index);
    if (!m_showBadges)
        return;
    QString text = index.data(ConceptContextRole).toString();
    if (text.isEmpty())
        return;
    text.prepend(QLatin1Char('@'));

    const QFontMetrics metrics(option.font);
    QRect rect = option.rect;
    int textWidth = metrics.size(Qt::TextSingleLine, text).width();
    // At most half the row.
    if (textWidth > rect.width() / 2) {
        text = metrics.elidedText(text, Qt::ElideRight, rect.width() / 2);
        textWidth = metrics.size(Qt::TextSingleLine, text).width();
    }
    // The badge ends 4 pixels before the row's edge and is 16 wider than its text: in a row 200
    // wide, text of 60 moves the left edge by 120, leaving 80, and the right edge by 4, leaving
    // 76.
    rect.adjust(rect.width() - textWidth - 20, 2, -4, -1);

    painter->save();
    painter->setBrush(badgeColor());
    painter->setPen(Qt::NoPen);
    painter->drawRoundedRect(rect, rect.height() / 2, rect.height() / 2, Qt::AbsoluteSize);
    painter->setPen(QPen(option.palette.brush(QPalette::Text), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->drawText(rect.adjusted(0, 0, 0, -1), Qt::AlignHCenter | Qt::AlignVCenter, text);
    painter->restore();
}
