#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QStringList>

// Reads and writes the one sheet of an Excel workbook (.xlsx, Office Open
// XML) that the exporters and importers exchange: rows of cell texts, the
// first being the header row. Writes text cells only; reads text, number and
// boolean cells (booleans as TRUE and FALSE, so approved flags survive a
// spreadsheet program that turned them into booleans) from the first sheet.
// A plain value without state; any thread.
class ExcelWorkbook
{
    Q_DECLARE_TR_FUNCTIONS(ExcelWorkbook)

public:
    // Throws Error "Excel import/export failed: Failed to import
    // translations." when the bytes are no workbook, hold no sheet, or pass
    // what a workbook holds: an entry over 64 MiB (declared or inflated), a
    // row number over 1,048,576 or going backwards, a column past XFD, more
    // than 10 million cells.
    QList<QStringList> importSheet(const QByteArray& bytes) const;
    // The bytes of the finished workbook. Throws Error ("Excel import/export
    // failed: " and the reason) for rows the reader would refuse and for a
    // character XML cannot hold (a control character other than tab and line
    // breaks, U+FFFE, U+FFFF, a lone surrogate), naming its cell.
    QByteArray exportSheet(const QList<QStringList>& rows) const;
};
