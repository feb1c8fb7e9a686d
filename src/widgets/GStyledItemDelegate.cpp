/*
 * Suppresses the focus frame by clearing the focus flag after the base class has filled in the
 * item's style option.
 */
#include "widgets/GStyledItemDelegate.h"

GStyledItemDelegate::GStyledItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

GStyledItemDelegate::~GStyledItemDelegate() = default;

void GStyledItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->state &= ~QStyle::State_HasFocus;
}
