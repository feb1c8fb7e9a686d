/*
 * Feeds the bytes of a workbook through sheet import, column mapping and row checks in that order;
 * an Error from any step empties the results and is returned.
 */
#include "importexport/ImporterExcel.h"

#include "core/FileTools.h"

ImporterExcel::ImporterExcel() = default;

ImporterExcel::~ImporterExcel() = default;

VerbaError ImporterExcel::readFile(const QSharedPointer<Project>& project, const QString& fileName)
{
    try {
        m_project = project;
        clearResults();
        indexProjectIds();
        m_rows = m_workbook.importSheet(FileTools::readFile(fileName));
        mapColumns();
        checkRows();
        return noError;
    } catch (const Error& error) {
        clearResults();
        return VerbaError(error);
    }
}
