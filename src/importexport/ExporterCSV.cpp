/*
 * Turns the shared sheet layout into CSV bytes and writes them to disk. exportFile checks the
 * input, builds header and data rows in memory, lets CsvTable join them and hands the result to
 * the atomic write.
 */
#include "importexport/ExporterCSV.h"

#include "core/FileTools.h"
#include "importexport/CsvTable.h"
#include "model/ConceptNode.h"

namespace {

// The marking can be undone: "=1+2" becomes "'=1+2" and "'a" becomes "''a", and undoSingleQuoteFix
// takes the extra apostrophe off both.
QString quoteFixed(const QString& cell)
{
    if (cell.startsWith(QLatin1Char('\'')) || cell.startsWith(QLatin1Char('=')))
        return QLatin1Char('\'') + cell;
    return cell;
}

} // namespace

ExporterCSV::ExporterCSV() = default;

ExporterCSV::~ExporterCSV() = default;

void ExporterCSV::dataRows(const QStringList& languages, QList<QStringList>& table) const
{
    for (const ConceptNode* concept : m_concepts) {
        QStringList cells = rowCells(concept, languages);
        if (m_singleQuoteFix) {
            // Approved cells hold only TRUE or FALSE and need no protection.
            const int languageStart = m_withDescription ? 3 : 2;
            const int perLanguage = m_withApprovedFlags ? 2 : 1;
            for (int i = 0; i < cells.size(); ++i) {
                // With description, flags and two languages, languageStart is 3 and perLanguage is
                // 2, so columns 4 and 6 are skipped: (4 - 3) % 2 is 1.
                const bool approvedCell = m_withApprovedFlags && i >= languageStart
                    && i < languageStart + perLanguage * int(languages.size())
                    && (i - languageStart) % perLanguage == 1;
                if (!approvedCell)
                    cells[i] = quoteFixed(cells.at(i));
            }
        }
        table.append(cells);
    }
}

VerbaError ExporterCSV::exportFile(const QStringList& languages, const QString& fileName)
{
    try {
        checkInput(languages);
        QList<QStringList> table{headerRow(languages)};
        dataRows(languages, table);
        const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + CsvTable::write(table, m_separator);
        // The inner catch swaps the write error for one that names the file; the outer catch then
        // turns that one into the result.
        try {
            FileTools::writeFileAtomic(fileName, bytes);
        } catch (const Error&) {
            //: %1 is the file name
            throw exportError(tr("cannot write file '%1'").arg(fileName));
        }
        return noError;
    } catch (const Error& error) {
        return VerbaError(error);
    }
}
