/*
 * Builds the whole sheet as a table of strings, has the workbook object turn it into bytes and
 * writes these in one step; an Error raised on the way becomes the returned VerbaError.
 */
#include "importexport/ExporterExcel.h"

#include "core/FileTools.h"

ExporterExcel::ExporterExcel() = default;

ExporterExcel::~ExporterExcel() = default;

QList<QStringList> ExporterExcel::buildTable(const QStringList& header, const QStringList& languages) const
{
    QList<QStringList> table;
    table.reserve(m_concepts.size() + 1);
    table.append(header);
    for (const ConceptNode* concept : m_concepts)
        table.append(rowCells(concept, languages));
    return table;
}

VerbaError ExporterExcel::exportFile(const QStringList& languages, const QString& fileName)
{
    try {
        // Checked before a row is built, so a missing project, ID or language leaves the target
        // file alone.
        checkInput(languages);
        const QByteArray bytes = m_workbook.exportSheet(buildTable(headerRow(languages), languages));
        // Atomic, like the CSV export: a failed write keeps an existing file.
        FileTools::writeFileAtomic(fileName, bytes);
        return noError;
    } catch (const Error& error) {
        return VerbaError(error);
    }
}
