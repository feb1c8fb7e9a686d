#pragma once

#include <QListWidgetItem>

// A list item ordered by the process's locale collation in numeric mode, so
// "file2" sorts before "file10" in a sorting list.
class NaturalSortListWidgetItem : public QListWidgetItem
{
public:
    explicit NaturalSortListWidgetItem(QListWidget* parent);
    ~NaturalSortListWidgetItem() override;

    bool operator<(const QListWidgetItem& other) const override;
};
