// Reads arbitrary bytes as a workbook and as CSV. Whatever the workbook
// reader accepts must stay within a workbook's limits, and what it reads
// must come back unchanged through the exporter and the reader again.
#include "core/Error.h"
#include "importexport/CsvTable.h"
#include "importexport/ExcelWorkbook.h"

#include <QByteArray>
#include <QChar>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const QList<QStringList> rows = ExcelWorkbook().importSheet(bytes);
        qsizetype cells = 0;
        for (const QStringList& row : rows) {
            if (row.size() > 16384)
                std::abort();
            cells += row.size();
        }
        if (rows.size() > 1048576 || cells > 10000000)
            std::abort();
        QByteArray written;
        try {
            written = ExcelWorkbook().exportSheet(rows);
        } catch (const Error&) {
            // A text a workbook cannot store is refused, never dropped.
        }
        if (!written.isEmpty() && ExcelWorkbook().importSheet(written) != rows)
            std::abort();
    } catch (const Error&) {
    }
    for (const QChar separator : {QLatin1Char(';'), QLatin1Char(',')}) {
        try {
            CsvTable::parse(bytes, separator);
        } catch (const Error&) {
        }
    }
    return 0;
}
