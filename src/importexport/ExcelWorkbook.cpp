/*
 * Turns rows of cell texts into the bytes of an xlsx package and back. Export checks the rows,
 * renders them as one sheet's XML and zips that with fixed parts that lead to it. Import goes the
 * other way: it opens the archive, follows the workbook's relationships to the first sheet, loads
 * the shared strings and then walks the sheet, padding gaps so that list positions match row and
 * column numbers. Both directions use the same limits, and failures leave as Error exceptions, so
 * no partial table is returned.
 */
#include "importexport/ExcelWorkbook.h"

#include "core/Error.h"
#include "core/ZipArchive.h"

#include <QBuffer>
#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <private/qzipwriter_p.h>

#include <optional>

namespace {

const char* const mainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const relationshipNamespace = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// What a workbook may hold (the limits of the spreadsheet programs) and what
// one of ours may cost: a file within them is read, a larger one is refused
// before its size turns into memory, and the exporter refuses to write one.
constexpr int s_maxColumns = 16384; // A to XFD
constexpr int s_maxRows = 1048576;
// On import this counts padding as well as cells in the file: a lone cell in column XFD costs
// 16,384, so 610 such rows still fit and the 611th is refused.
constexpr qsizetype s_maxCells = 10000000;
// Applies to a single entry after inflation, not to the archive as a whole.
constexpr qint64 s_maxEntryBytes = 64 * 1024 * 1024;

QString ns(const char* text)
{
    return QString::fromLatin1(text);
}

// "A" is column 0, "Z" 25, "AA" 26 (ECMA-376 Part 1, 18.3.1.4 cell references).
QString columnName(int column)
{
    QString name;
    // Base 26 without a zero digit, hence the n - 1 in both places. Column 27 starts with n = 28:
    // 27 % 26 = 1 gives "B", n becomes 27 / 26 = 1, which gives "A" in front, so the name is "AB".
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

// -1 for a reference without column letters; past the last column for more
// than three letters, which could overflow the sum.
int columnIndex(const QString& reference)
{
    int index = 0;
    int letters = 0;
    for (const QChar c : reference) {
        if (c < u'A' || c > u'Z')
            break;
        if (++letters > 3)
            return s_maxColumns;
        // Letters count from 1 here: "BC12" gives 2, then 2 * 26 + 3 = 55, the digit ends the loop
        // and the result is 54. "XFD" gives 16383, the last column allowed. Three letters can
        // still go beyond that, so the caller has to check the range.
        index = index * 26 + (c.unicode() - u'A' + 1);
    }
    return index - 1;
}

// Characters outside XML 1.0's Char production (2.2) cannot be stored in a
// sheet; returns the first one, or nothing when the text has none (NUL is one
// of them, so 0 cannot mean "none").
std::optional<char32_t> firstCharacterXmlCannotHold(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        // A complete pair is one character above U+FFFF, which XML allows, so both halves are
        // passed over. A half without its partner falls through to the test below and is reported.
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            ++i;
            continue;
        }
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || QChar::isSurrogate(u) || u == 0xFFFE || u == 0xFFFF)
            return u;
    }
    return std::nullopt;
}

// Expects rows that checkExportable has accepted. Texts are stored inline in their cells, so the
// package needs no shared string table. Empty cells are written too, which keeps the length of a
// row when it is read back.
QByteArray sheetXml(const QList<QStringList>& rows)
{
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.writeStartDocument(QStringLiteral("1.0"), true);
    writer.writeStartElement(QStringLiteral("worksheet"));
    writer.writeDefaultNamespace(ns(mainNamespace));
    writer.writeStartElement(QStringLiteral("sheetData"));
    for (int r = 0; r < rows.size(); ++r) {
        writer.writeStartElement(QStringLiteral("row"));
        writer.writeAttribute(QStringLiteral("r"), QString::number(r + 1));
        const QStringList& cells = rows.at(r);
        for (int c = 0; c < cells.size(); ++c) {
            writer.writeStartElement(QStringLiteral("c"));
            writer.writeAttribute(QStringLiteral("r"), columnName(c) + QString::number(r + 1));
            writer.writeAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
            writer.writeStartElement(QStringLiteral("is"));
            writer.writeStartElement(QStringLiteral("t"));
            // Without this a spreadsheet program may drop blanks at the start or end of the text.
            writer.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            // A carriage return written as it is comes back as a line feed
            // (XML 1.0, 2.11): write it as a character reference.
            const QStringList pieces = cells.at(c).split(QLatin1Char('\r'));
            for (qsizetype i = 0; i < pieces.size(); ++i) {
                if (i > 0)
                    writer.writeEntityReference(QStringLiteral("#13"));
                writer.writeCharacters(pieces.at(i));
            }
            writer.writeEndElement();
            writer.writeEndElement();
            writer.writeEndElement();
        }
        writer.writeEndElement();
    }
    // Also closes sheetData and worksheet, which are still open here.
    writer.writeEndDocument();
    return xml;
}

// One message for all import failures, whether the archive, an entry or the sheet's content is at
// fault.
Error importFailed()
{
    return Error(ExcelWorkbook::tr("Excel import/export failed: ") + ExcelWorkbook::tr("Failed to import translations."));
}

// The reason is shown to the user as it stands, so callers pass it already translated.
Error exportFailed(const QString& reason)
{
    return Error(ExcelWorkbook::tr("Excel import/export failed: ") + reason);
}

// The entry's bytes, refused when its declared or inflated size passes the
// cap or its data is damaged; a missing entry gives empty bytes.
QByteArray entryData(const ZipArchive& zip, const QString& path)
{
    QByteArray data;
    switch (zip.read(path, s_maxEntryBytes, data)) {
    // A missing entry is no error at this level because some parts are optional, such as the
    // shared strings. A caller that needs the entry has to test for empty bytes, as importSheet
    // does for the sheet.
    case ZipArchive::Status::Ok:
    case ZipArchive::Status::Missing:
        return data;
    case ZipArchive::Status::TooLarge:
    case ZipArchive::Status::Damaged:
        break;
    }
    throw importFailed();
}

// Refuses what the reader would refuse, so every workbook we write reads back.
void checkExportable(const QList<QStringList>& rows)
{
    // Comes before the loop, whose int index and row numbers rely on the row count being small.
    if (rows.size() > s_maxRows)
        throw exportFailed(ExcelWorkbook::tr("The sheet would have more than %1 rows.").arg(s_maxRows));
    qsizetype cells = 0;
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList& row = rows.at(r);
        if (row.size() > s_maxColumns)
            throw exportFailed(ExcelWorkbook::tr("The sheet would have more than %1 columns.").arg(s_maxColumns));
        // Summed in qsizetype because rows and columns within their own limits can still multiply
        // to 1,048,576 * 16,384, about 17 billion, which is too much for 32 bits.
        cells += row.size();
        for (int c = 0; c < row.size(); ++c) {
            if (const std::optional<char32_t> bad = firstCharacterXmlCannotHold(row.at(c))) {
                // Padded to the usual four digits: a vertical tab, 0x0B, is shown as U+000B.
                const QString code = QString::number(uint(*bad), 16).toUpper().rightJustified(4, QLatin1Char('0'));
                //: %1 is a cell reference such as "B7", %2 a character code such as "FFFE"
                throw exportFailed(ExcelWorkbook::tr("Cell %1 holds a character a workbook cannot store (U+%2).")
                                       .arg(columnName(c) + QString::number(r + 1), code));
            }
        }
    }
    if (cells > s_maxCells)
        throw exportFailed(ExcelWorkbook::tr("The sheet would have more than %1 cells.").arg(s_maxCells));
}

// The text of every <t> inside the element the reader stands on (rich text
// runs joined), leaving the reader at its end.
QString collectText(QXmlStreamReader& reader)
{
    QString text;
    // Counts the open elements, starting with the one the reader stands on. The calls for "t" and
    // "rPh" consume their end tags as well, so those two do not change the depth. For a rich text
    // run inside "si" it goes 1, 2, 1, 0. Damaged XML ends the loop through atEnd.
    int depth = 1;
    while (depth > 0 && !reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (reader.name() == QLatin1String("t"))
                text += reader.readElementText();
            else if (reader.name() == QLatin1String("rPh"))
                reader.skipCurrentElement(); // phonetic hints are no part of the text
            else
                ++depth;
        } else if (reader.isEndElement()) {
            --depth;
        }
    }
    return text;
}

QStringList sharedStrings(const QByteArray& xml)
{
    QStringList strings;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        // Cells refer to these texts by position, so an entry without text still adds an empty
        // string; skipping it would shift the ones after it. Empty bytes from a missing entry give
        // an empty list.
        if (reader.isStartElement() && reader.name() == QLatin1String("si"))
            strings << collectText(reader);
    }
    return strings;
}

// The path of the first sheet the workbook lists, through its relationships.
QString firstSheetPath(const ZipArchive& zip)
{
    QString relationshipId;
    QXmlStreamReader workbook(entryData(zip, QStringLiteral("xl/workbook.xml")));
    // Stops at the first sheet that has an id; sheets listed after it are not looked at.
    while (!workbook.atEnd() && relationshipId.isEmpty()) {
        workbook.readNext();
        // The id is looked up by namespace because the prefix in front of it, "r" in our own
        // files, is the writing program's choice.
        if (workbook.isStartElement() && workbook.name() == QLatin1String("sheet"))
            relationshipId = workbook.attributes().value(ns(relationshipNamespace), QStringLiteral("id")).toString();
    }
    QXmlStreamReader relationships(entryData(zip, QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!relationships.atEnd()) {
        relationships.readNext();
        if (relationships.isStartElement() && relationships.name() == QLatin1String("Relationship")
            && relationships.attributes().value(QStringLiteral("Id")) == relationshipId) {
            QString target = relationships.attributes().value(QStringLiteral("Target")).toString();
            // Entry names in the archive have no leading slash. "/xl/worksheets/sheet2.xml" only
            // loses its slash, while "worksheets/sheet2.xml" is relative to the workbook's folder
            // and gets "xl/" in front.
            if (target.startsWith(QLatin1Char('/')))
                return target.mid(1);
            return QStringLiteral("xl/") + target;
        }
    }
    // The usual place, tried when no relationship matches. If nothing is stored there either,
    // importSheet gets empty bytes and refuses the file.
    return QStringLiteral("xl/worksheets/sheet1.xml");
}

} // namespace

QByteArray ExcelWorkbook::exportSheet(const QList<QStringList>& rows) const
{
    checkExportable(rows);
    const QByteArray sheet = sheetXml(rows);
    // Compares the size before compression, since entryData applies the same cap to the inflated
    // entry.
    if (sheet.size() > s_maxEntryBytes)
        throw exportFailed(tr("The sheet would be larger than %1 MiB.").arg(s_maxEntryBytes / (1024 * 1024)));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QZipWriter zip(&buffer);
    zip.setCompressionPolicy(QZipWriter::AutoCompress);
    // The fixed parts form a chain: the root relationships name xl/workbook.xml, its sheet carries
    // the id rId1, and the workbook's relationships resolve that id to worksheets/sheet1.xml.
    // Moving the sheet means changing that target, the Override in the content types and the entry
    // name used further down together.
    zip.addFile(QStringLiteral("[Content_Types].xml"),
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                "<Override PartName=\"/xl/workbook.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
                "</Types>");
    zip.addFile(QStringLiteral("_rels/.rels"),
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                "Target=\"xl/workbook.xml\"/></Relationships>");
    zip.addFile(QStringLiteral("xl/workbook.xml"),
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                "<sheets><sheet name=\"Translations\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    zip.addFile(QStringLiteral("xl/_rels/workbook.xml.rels"),
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                "Target=\"worksheets/sheet1.xml\"/></Relationships>");
    zip.addFile(QStringLiteral("xl/worksheets/sheet1.xml"), sheet);
    // Writes the archive's directory at the end, so the status and the buffer are good to read
    // only after it.
    zip.close();
    if (zip.status() != QZipWriter::NoError)
        throw Error(tr("Excel import/export failed: ") + tr("Failed to export translations"));
    return buffer.data();
}

QList<QStringList> ExcelWorkbook::importSheet(const QByteArray& bytes) const
{
    ZipArchive zip;
    if (!zip.open(bytes))
        throw importFailed();
    const QString sheetPath = firstSheetPath(zip);
    const QByteArray sheet = entryData(zip, sheetPath);
    if (sheet.isEmpty())
        throw importFailed();
    const QStringList strings = sharedStrings(entryData(zip, QStringLiteral("xl/sharedStrings.xml")));

    QList<QStringList> rows;
    qsizetype cells = 0;
    QXmlStreamReader reader(sheet);
    // Points into rows, where an append may move the elements, so it is set again after the
    // appends for each new row. While it is null, cells outside a row are skipped.
    QStringList* row = nullptr;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == QLatin1String("row")) {
            // Rows without cells may be left out of the file; keep the numbering.
            // A number past the last row, or one going backwards, is no sheet
            // a spreadsheet program writes.
            const QStringView numberText = reader.attributes().value(QStringLiteral("r"));
            // A row without a number follows the one before it. Text that is no number gives 0,
            // which the next check refuses, as it does a repeated number.
            const int number = numberText.isEmpty() ? int(rows.size()) + 1 : numberText.toInt();
            if (number <= rows.size() || number > s_maxRows)
                throw importFailed();
            // With 2 rows read and number 5, this adds empty rows 3 and 4, and the append after it
            // makes row 5.
            while (rows.size() < number - 1)
                rows.append(QStringList());
            rows.append(QStringList());
            row = &rows.last();
        } else if (reader.name() == QLatin1String("c") && row) {
            // Taken before the loop over the child elements, which moves the reader off the cell's
            // start tag.
            const QXmlStreamAttributes attributes = reader.attributes();
            const QString type = attributes.value(QStringLiteral("t")).toString();
            const QString reference = attributes.value(QStringLiteral("r")).toString();
            // A cell without a reference goes right after the last one in its row.
            const int column = reference.isEmpty() ? int(row->size()) : columnIndex(reference);
            QString value;
            QString inlineText;
            // Ends at the cell's own end tag. This needs every branch to consume its child element
            // completely, which is why unknown ones, such as formulas, are skipped.
            while (reader.readNextStartElement()) {
                if (reader.name() == QLatin1String("v"))
                    value = reader.readElementText();
                else if (reader.name() == QLatin1String("is"))
                    inlineText = collectText(reader);
                else
                    reader.skipCurrentElement();
            }
            QString text;
            // For type "s" the value is a position in the shared strings, and one beyond the table
            // gives an empty text. Error cells become empty. Cells of other types or none, numbers
            // among them, keep the stored value as text.
            if (type == QLatin1String("s"))
                text = strings.value(value.toInt());
            else if (type == QLatin1String("inlineStr"))
                text = inlineText;
            else if (type == QLatin1String("b"))
                text = value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            else if (type == QLatin1String("e"))
                text = QString();
            else
                text = value;
            if (column < 0 || column >= s_maxColumns)
                throw importFailed();
            if (row->size() <= column) {
                // Adds only the growth, before the memory is taken: a row of 1 cell that gets one
                // in column D grows by 3 + 1 - 1 = 3. A cell in a column the row already has
                // replaces the text there and adds nothing.
                cells += column + 1 - row->size();
                if (cells > s_maxCells)
                    throw importFailed();
                while (row->size() <= column)
                    row->append(QString());
            }
            (*row)[column] = text;
        }
    }
    // Broken XML also ends the loop, as atEnd turns true on an error. Without this check a
    // truncated sheet would pass as a shorter one.
    if (reader.hasError())
        throw importFailed();
    return rows;
}
