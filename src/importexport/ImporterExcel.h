#pragma once

#include "importexport/ExcelWorkbook.h"
#include "importexport/Importer.h"

// Reads the first sheet of an Excel workbook; line breaks in cells come back
// as line feeds. A workbook has no single-quote fix to undo.
class ImporterExcel : public Importer
{
public:
    ImporterExcel();
    ~ImporterExcel() override;

    VerbaError readFile(const QSharedPointer<Project>& project, const QString& fileName) override;

private:
    ExcelWorkbook m_workbook;
};
