#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Reads and writes the cells of a CSV table; the only place that talks to the
// CSV library. Texts are UTF-8 on both sides.
namespace CsvTable {

// Every cell in double quotation marks (a mark inside written twice), cells
// joined by the separator, every row ended by one line feed; line breaks
// inside a cell are kept as they stand.
QByteArray write(const QList<QStringList>& rows, QChar separator);

// The rows of the table. Cells keep their leading and trailing blanks, quoted
// or not; empty lines give no row. Throws Error "File does not contain valid
// CSV." when the bytes do not parse. A leading byte-order mark is dropped.
QList<QStringList> parse(const QByteArray& bytes, QChar separator);

} // namespace CsvTable
