#pragma once

#include <QStyledItemDelegate>

// An item delegate that never draws the focus frame of the current item.
class GStyledItemDelegate : public QStyledItemDelegate
{
public:
    explicit GStyledItemDelegate(QObject* parent);
    ~GStyledItemDelegate() override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
