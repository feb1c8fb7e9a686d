#include "importexport/ImporterCSV.h"

#include "core/FileTools.h"
#include "importexport/CsvTable.h"

namespace {

// Columns A to XFD, as many as a workbook holds.
constexpr qsizetype s_maxColumns = 16384;

// A file whose line ends are carriage returns alone (old Mac programs) is
// turned into one with line feeds; CR LF files parse as they are.
void normaliseLineEnds(QByteArray& bytes)
{
    const qsizetype cr = bytes.indexOf('\r');
    if (cr == -1)
        return;
    const qsizetype lf = bytes.indexOf('\n');
    if (lf == -1 || (lf > cr && lf != cr + 1))
        bytes.replace('\r', '\n');
}

} // namespace

ImporterCSV::ImporterCSV() = default;

ImporterCSV::~ImporterCSV() = default;

bool ImporterCSV::isUtf8(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return true;
    // A lone high byte between plain ones is the usual sign of a Latin-1 file.
    const auto high = [&bytes](qsizetype i) {
        return i >= 0 && i < bytes.size() && static_cast<unsigned char>(bytes.at(i)) >= 0x80;
    };
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (high(i) && !high(i - 1) && !high(i + 1))
            return false;
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

VerbaError ImporterCSV::readFile(const QSharedPointer<Project>& project, const QString& fileName)
{
    try {
        m_project = project;
        clearResults();
        indexProjectIds();
        QByteArray bytes = FileTools::readFile(fileName);
        normaliseLineEnds(bytes);
        if (!isUtf8(bytes))
            throw Error(tr("File does not contain valid UTF-8 text."));

        QByteArray firstLine = bytes.left(bytes.indexOf('\n'));
        if (firstLine.startsWith("\xEF\xBB\xBF"))
            firstLine.remove(0, 3);
        const QChar separator = detectCsvSeparator(QString::fromUtf8(firstLine));
        const QList<QStringList> parsed = CsvTable::parse(bytes, separator);
        // Rows are read cell by cell, never padded; a header wider than a
        // workbook's columns is no sheet of ours.
        if (parsed.isEmpty() || parsed.first().size() > s_maxColumns)
            throw Error(tr("File does not contain valid CSV."));
        m_rows = undoSingleQuoteFix(parsed);
        mapColumns();
        checkRows();
        return noError;
    } catch (const Error& error) {
        clearResults();
        return VerbaError(error);
    }
}
