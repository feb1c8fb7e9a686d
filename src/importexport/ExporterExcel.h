#pragma once

#include "importexport/ExcelWorkbook.h"
#include "importexport/Exporter.h"

// The sheet as an Excel workbook; every cell a text cell, so "TRUE" and
// "FALSE" stay texts. No single-quote fix: workbook cells are never formulas.
class ExporterExcel : public Exporter
{
public:
    ExporterExcel();
    ~ExporterExcel() override;

    VerbaError exportFile(const QStringList& languages, const QString& fileName) override;

    // The header row, then one row per ID.
    QList<QStringList> buildTable(const QStringList& header, const QStringList& languages) const;

private:
    ExcelWorkbook m_workbook;
};
