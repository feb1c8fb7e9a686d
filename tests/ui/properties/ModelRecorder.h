/*
 * Turns a model's signals into strings kept in order of arrival, so a test can compare a whole
 * sequence of changes at once. The constructor connects a lambda per signal, which appends to the
 * shared list, and take() empties that list between steps. The lambdas hold the recorder's
 * address, so it has to outlive the model's last signal.
 */
#pragma once

#include <QAbstractItemModel>
#include <QObject>
#include <QStringList>

// Writes down the row and reset signals of a model as short lines, such as
// "moved 0-0 to 3", "removed 1-2", "inserted 1-1", "changed 2" (the row of a
// data change; "changed root" for the invalid index) and "reset".
class ModelRecorder
{
public:
    explicit ModelRecorder(QAbstractItemModel* model)
    {
        QObject::connect(model, &QAbstractItemModel::rowsMoved, model,
                         [this](const QModelIndex&, int first, int last, const QModelIndex&, int destination) {
                             // Qt gives the destination as counted before the move: "moved 0-0 to
                             // 3" puts the first row behind row 2, where it ends up as row 2.
                             lines << QStringLiteral("moved %1-%2 to %3").arg(first).arg(last).arg(destination);
                         });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, model,
                         [this](const QModelIndex&, int first, int last) {
                             lines << QStringLiteral("removed %1-%2").arg(first).arg(last);
                         });
        QObject::connect(model, &QAbstractItemModel::rowsInserted, model,
                         [this](const QModelIndex&, int first, int last) {
                             lines << QStringLiteral("inserted %1-%2").arg(first).arg(last);
                         });
        QObject::connect(model, &QAbstractItemModel::dataChanged, model,
                         [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                             QString line = topLeft.isValid() ? QStringLiteral("changed %1").arg(topLeft.row())
                                                              : QStringLiteral("changed root");
                             // Just the top row is written, so a change of rows 2 to 4 reads
                             // "changed 2 (range)". A span of columns in one row is marked too.
                             if (topLeft != bottomRight)
                                 line += QStringLiteral(" (range)");
                             if (!roles.isEmpty())
                                 line += QStringLiteral(" (roles)");
                             lines << line;
                         });
        QObject::connect(model, &QAbstractItemModel::modelReset, model,
                         [this] { lines << QStringLiteral("reset"); });
    }

    QStringList take()
    {
        QStringList taken = lines;
        lines.clear();
        return taken;
    }

    QStringList lines;
};
