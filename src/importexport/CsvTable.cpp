/*
 * Converts between rows of strings and CSV bytes through libcsv. Writing quotes each cell in a
 * scratch buffer; parsing hands the whole input over in one call and gathers the cells through two
 * callbacks, which share a ParseState passed as an opaque pointer. Cells collect in a current row
 * until the end of the row moves it to the result. csv_fini has to follow csv_parse, because it
 * delivers a last row that has no line break.
 */
#include "importexport/CsvTable.h"

#include "core/Error.h"

#include <QCoreApplication>

#include <csv.h>

#include <vector>

namespace {

struct ParseState {
    QList<QStringList> rows;
    QStringList row;
};

void endOfCell(void* data, size_t length, void* state)
{
    auto* parse = static_cast<ParseState*>(state);
    parse->row.append(data ? QString::fromUtf8(static_cast<const char*>(data), qsizetype(length)) : QString());
}

void endOfRow(int, void* state)
{
    auto* parse = static_cast<ParseState*>(state);
    parse->rows.append(parse->row);
    parse->row.clear();
}

// Blanks around unquoted cells are part of the text: a translator's leading
// space must survive the round trip.
int noSpace(unsigned char)
{
    return 0;
}

Error invalidCsv()
{
    return Error(QCoreApplication::translate("Importer", "File does not contain valid CSV."));
}

} // namespace

namespace CsvTable {

QByteArray write(const QList<QStringList>& rows, QChar separator)
{
    const QByteArray joint = QString(separator).toUtf8();
    QByteArray out;
    std::vector<char> buffer;
    for (const QStringList& row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i > 0)
                out += joint;
            const QByteArray cell = row.at(i).toUtf8();
            // Each mark doubled plus the two enclosing ones.
            buffer.resize(size_t(cell.size()) * 2 + 2);
            // Returns the bytes used, often fewer than the buffer holds: a"b has 3 bytes, gets
            // room for 8 and takes 6. Only those are appended.
            const size_t written = csv_write2(buffer.data(), buffer.size(), cell.constData(), size_t(cell.size()), '"');
            out.append(buffer.data(), qsizetype(written));
        }
        out += '\n';
    }
    return out;
}

QList<QStringList> parse(const QByteArray& bytes, QChar separator)
{
    QByteArray input = bytes;
    if (input.startsWith("\xEF\xBB\xBF"))
        input.remove(0, 3);

    csv_parser parser;
    if (csv_init(&parser, CSV_APPEND_NULL) != 0)
        throw invalidCsv();
    csv_set_delim(&parser, static_cast<unsigned char>(separator.toLatin1()));
    csv_set_quote(&parser, '"');
    csv_set_space_func(&parser, noSpace);

    ParseState state;
    const size_t parsed = csv_parse(&parser, input.constData(), size_t(input.size()), endOfCell, endOfRow, &state);
    const bool ok = parsed == size_t(input.size()) && csv_fini(&parser, endOfCell, endOfRow, &state) == 0;
    // Runs before the throw, so a failed parse releases the parser's cell buffer too.
    csv_free(&parser);
    if (!ok)
        throw invalidCsv();
    return state.rows;
}

} // namespace CsvTable
