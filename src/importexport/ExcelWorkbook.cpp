#include "importexport/ExcelWorkbook.h"

#include "property/Error.h"

#include <QBuffer>
#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <private/qzipreader_p.h>
#include <private/qzipwriter_p.h>

namespace {

const char* const mainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const relationshipNamespace = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

QString ns(const char* text)
{
    return QString::fromLatin1(text);
}

// "A" is column 0, "Z" 25, "AA" 26 (ECMA-376 Part 1, 18.3.1.4 cell references).
QString columnName(int column)
{
    QString name;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

int columnIndex(const QString& reference)
{
    int index = 0;
    for (const QChar c : reference) {
        if (c < u'A' || c > u'Z')
            break;
        index = index * 26 + (c.unicode() - u'A' + 1);
    }
    return index - 1;
}

QString xmlSafe(const QString& text)
{
    QString safe;
    safe.reserve(text.size());
    for (const QChar c : text)
        if (c.unicode() >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r')
            safe.append(c);
    return safe;
}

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
            writer.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            writer.writeCharacters(xmlSafe(cells.at(c)));
            writer.writeEndElement();
            writer.writeEndElement();
            writer.writeEndElement();
        }
        writer.writeEndElement();
    }
    writer.writeEndDocument();
    return xml;
}

Error importFailed()
{
    return Error(ExcelWorkbook::tr("Excel import/export failed: ") + ExcelWorkbook::tr("Failed to import translations."));
}

// The text of every <t> inside the element the reader stands on (rich text
// runs joined), leaving the reader at its end.
QString collectText(QXmlStreamReader& reader)
{
    QString text;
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
        if (reader.isStartElement() && reader.name() == QLatin1String("si"))
            strings << collectText(reader);
    }
    return strings;
}

// The path of the first sheet the workbook lists, through its relationships.
QString firstSheetPath(QZipReader& zip)
{
    QString relationshipId;
    QXmlStreamReader workbook(zip.fileData(QStringLiteral("xl/workbook.xml")));
    while (!workbook.atEnd() && relationshipId.isEmpty()) {
        workbook.readNext();
        if (workbook.isStartElement() && workbook.name() == QLatin1String("sheet"))
            relationshipId = workbook.attributes().value(ns(relationshipNamespace), QStringLiteral("id")).toString();
    }
    QXmlStreamReader relationships(zip.fileData(QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!relationships.atEnd()) {
        relationships.readNext();
        if (relationships.isStartElement() && relationships.name() == QLatin1String("Relationship")
            && relationships.attributes().value(QStringLiteral("Id")) == relationshipId) {
            QString target = relationships.attributes().value(QStringLiteral("Target")).toString();
            if (target.startsWith(QLatin1Char('/')))
                return target.mid(1);
            return QStringLiteral("xl/") + target;
        }
    }
    return QStringLiteral("xl/worksheets/sheet1.xml");
}

} // namespace

QByteArray ExcelWorkbook::exportSheet(const QList<QStringList>& rows) const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QZipWriter zip(&buffer);
    zip.setCompressionPolicy(QZipWriter::AutoCompress);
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
    zip.addFile(QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(rows));
    zip.close();
    if (zip.status() != QZipWriter::NoError)
        throw Error(tr("Excel import/export failed: ") + tr("Failed to export translations"));
    return buffer.data();
}

QList<QStringList> ExcelWorkbook::importSheet(const QByteArray& bytes) const
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QZipReader zip(&buffer);
    if (zip.status() != QZipReader::NoError || !zip.isReadable())
        throw importFailed();
    const QString sheetPath = firstSheetPath(zip);
    const QByteArray sheet = zip.fileData(sheetPath);
    if (sheet.isEmpty())
        throw importFailed();
    const QStringList strings = sharedStrings(zip.fileData(QStringLiteral("xl/sharedStrings.xml")));

    QList<QStringList> rows;
    QXmlStreamReader reader(sheet);
    QStringList* row = nullptr;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == QLatin1String("row")) {
            // Rows without cells may be left out of the file; keep the numbering.
            const int number = reader.attributes().value(QStringLiteral("r")).toInt();
            while (number > 0 && rows.size() < number - 1)
                rows.append(QStringList());
            rows.append(QStringList());
            row = &rows.last();
        } else if (reader.name() == QLatin1String("c") && row) {
            const QXmlStreamAttributes attributes = reader.attributes();
            const QString type = attributes.value(QStringLiteral("t")).toString();
            const QString reference = attributes.value(QStringLiteral("r")).toString();
            const int column = reference.isEmpty() ? int(row->size()) : columnIndex(reference);
            QString value;
            QString inlineText;
            while (reader.readNextStartElement()) {
                if (reader.name() == QLatin1String("v"))
                    value = reader.readElementText();
                else if (reader.name() == QLatin1String("is"))
                    inlineText = collectText(reader);
                else
                    reader.skipCurrentElement();
            }
            QString text;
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
            if (column < 0 || column > 16383)
                continue;
            while (row->size() <= column)
                row->append(QString());
            (*row)[column] = text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        }
    }
    if (reader.hasError())
        throw importFailed();
    return rows;
}
