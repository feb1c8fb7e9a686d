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
    // translations." when the bytes are no workbook or hold no sheet.
    QList<QStringList> importSheet(const QByteArray& bytes) const;
    // The bytes of the finished workbook. Characters that XML cannot hold
    // (control characters other than tab and line breaks) are left out.
    QByteArray exportSheet(const QList<QStringList>& rows) const;
};
