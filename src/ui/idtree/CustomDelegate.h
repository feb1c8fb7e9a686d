#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;

// Marks rows whose data in one role is a non-empty text with a warning icon
// at their right edge.
class CustomDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    CustomDelegate(QObject* parent, int role);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const int m_role;
};

// A CustomDelegate for the role, owned by the view, as its item delegate.
void installCustomDelegate(QAbstractItemView* view, int role);
