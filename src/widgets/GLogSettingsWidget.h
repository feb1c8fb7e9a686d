#pragma once

#include <QStringList>
#include <QWidget>

class QStandardItem;
class QStandardItemModel;
class QTreeView;

// A tree of the log categories the log server has seen, split into levels at
// "::" (or else at "/"), with a box per category for DEBG, WARN and FUNC.
// Ticking or clearing one changes that category's level mask at once.
// Categories first seen after construction do not appear.
class GLogSettingsWidget : public QWidget
{
    Q_OBJECT

public:
    // A top-level widget.
    GLogSettingsWidget();

    QStandardItemModel* model() const { return m_model; }
    QTreeView* view() const { return m_view; }

public slots:
    void onItemChanged(QStandardItem* item);

private:
    void populate();
    void addPath(const QString& prefix, QStandardItem* parent, QStringList parts, const QString& separator);

    QStandardItemModel* m_model;
    QStandardItem* m_rootItem;
    QTreeView* m_view;
};
