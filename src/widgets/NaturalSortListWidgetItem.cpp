/*
 * Compares the texts of two list items through the shared display collator, which gives a sorting
 * list its order.
 */
#include "widgets/NaturalSortListWidgetItem.h"

#include "core/StringTools.h"

#include <QCollator>

NaturalSortListWidgetItem::NaturalSortListWidgetItem(QListWidget* parent)
    : QListWidgetItem(parent)
{
}

NaturalSortListWidgetItem::~NaturalSortListWidgetItem() = default;

bool NaturalSortListWidgetItem::operator<(const QListWidgetItem& other) const
{
    return displayCollator().compare(text(), other.text()) < 0;
}
