/*
 * Draws the standard row first and then the warning icon over its last 24 pixels, so the icon lies
 * on top of any long text.
 */
#include "ui/idtree/CustomDelegate.h"

#include "widgets/IconTools.h"

#include <QAbstractItemView>
#include <QIcon>
#include <QPainter>

namespace {

constexpr int s_iconColumnWidth = 24;

const QIcon& warningIcon()
{
    static const QIcon icon = svgIcon(QStringLiteral(":fnw_icons/small-colored/warning.svg"));
    return icon;
}

} // namespace

CustomDelegate::CustomDelegate(QObject* parent, int role)
    : QStyledItemDelegate(parent)
    , m_role(role)
{
}

void CustomDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (index.data(m_role).toString().isEmpty())
        return;
    QRect iconRect = option.rect;
    // QRect::right() is left plus width minus 1, hence the 1: a row from 0 to 99 gets an icon
    // column from 76 to 99.
    iconRect.setLeft(option.rect.right() + 1 - s_iconColumnWidth);
    warningIcon().paint(painter, iconRect, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
}

void installCustomDelegate(QAbstractItemView* view, int role)
{
    // setItemDelegate takes no ownership; the view deletes the delegate as its parent.
    view->setItemDelegate(new CustomDelegate(view, role));
}
