/*
 * Compares names and lists of names in one of two orders chosen by mode. The functions build on
 * stringCompare, so single strings and lists follow the same order.
 */
#include "model/StringOrders.h"

#include "core/StringTools.h"

#include <QCollator>

#include <algorithm>

int stringCompare(const QString& left, const QString& right, int mode)
{
    if (mode == 1)
        return displayCollator().compare(left, right);
    return naturalCompare(left, right);
}

bool stringLessThan(const QString& left, const QString& right, int mode)
{
    return stringCompare(left, right, mode) < 0;
}

bool stringListLessThan(const QStringList& left, const QStringList& right, int mode)
{
    const qsizetype shared = std::min(left.size(), right.size());
    for (qsizetype i = 0; i < shared; ++i) {
        // The first pair that differs decides; later elements and the lengths no longer count.
        if (const int result = stringCompare(left.at(i), right.at(i), mode))
            return result < 0;
    }
    // {"a"} comes before {"a", "b"}, while equal lists give false, as a strict order for sorting
    // needs.
    return left.size() < right.size();
}

bool stringListNaturalLessThan(const QStringList& left, const QStringList& right)
{
    return stringListLessThan(left, right, 0);
}
