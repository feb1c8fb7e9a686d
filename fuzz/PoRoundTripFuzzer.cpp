// Parses arbitrary bytes as a PO file; whatever parses must write and parse
// back to the same catalog (wrapping aside, which only moves line breaks), and
// writing what was read back gives the same bytes again: as read, and with
// every entry formatted by the writer, as an edit leaves it.
#include "core/Error.h"
#include "formats/PoParser.h"
#include "formats/PoWriter.h"
#include "model/EncoderError.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace {

bool sameEntry(const PoEntry& a, const PoEntry& b)
{
    return a.msgid() == b.msgid() && a.msgidPlural() == b.msgidPlural() && a.msgctxt() == b.msgctxt()
           && a.isPlural() == b.isPlural() && a.msgstrs() == b.msgstrs() && a.flags() == b.flags()
           && a.references() == b.references() && a.translatorComments() == b.translatorComments()
           && a.extractedComments() == b.extractedComments() && a.previous() == b.previous();
}

[[noreturn]] void differs(const char* what, const QByteArray& written)
{
    std::fprintf(stderr, "round trip changed the %s; written file:\n%s\n", what, written.constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    PoCatalog first;
    try {
        PoParser parser;
        first = parser.parseData(bytes, QStringLiteral("input.po"));
    } catch (const Error&) {
        return 0;
    }
    QByteArray written;
    try {
        written = PoWriter().encodeCatalog(QStringLiteral("input.po"), first);
    } catch (const EncoderError&) {
        differs("text: it could not be encoded again", QByteArray());
    }
    PoCatalog second;
    try {
        PoParser parser;
        second = parser.parseData(written, QStringLiteral("written.po"));
    } catch (const Error& error) {
        differs(qPrintable(QStringLiteral("syntax (%1)").arg(error.toString())), written);
    }
    if (!sameEntry(first.header(), second.header()) || first.header().fieldNames() != second.header().fieldNames())
        differs("header", written);
    if (first.entryCount() != second.entryCount())
        differs("number of entries", written);
    for (qsizetype i = 0; i < first.entryCount(); ++i) {
        if (!sameEntry(first.entry(i), second.entry(i))) {
            const PoEntry& a = first.entry(i);
            const PoEntry& b = second.entry(i);
            std::fprintf(stderr, "msgid:\n%s\n%s\nmsgstrs:\n%s\n%s\n", a.msgid().toUtf8().toHex(' ').constData(),
                         b.msgid().toUtf8().toHex(' ').constData(), a.msgstrs().join(QLatin1Char('|')).toUtf8().toHex(' ').constData(),
                         b.msgstrs().join(QLatin1Char('|')).toUtf8().toHex(' ').constData());
            differs(qPrintable(QStringLiteral("entry %1").arg(i)), written);
        }
    }
    if (first.obsoleteBlockCount() != second.obsoleteBlockCount())
        differs("obsolete blocks", written);
    for (qsizetype i = 0; i < first.obsoleteBlockCount(); ++i) {
        if (first.obsoleteBlock(i) != second.obsoleteBlock(i))
            differs("obsolete blocks", written);
    }
    if (PoWriter().encodeCatalog(QStringLiteral("written.po"), second) != written)
        differs("bytes of a second save", written);

    // Every entry as the writer formats an edited one: its output must read
    // back to the same text and wrap width, so a second save keeps it.
    PoCatalog edited = first;
    for (qsizetype i = 0; i < edited.entryCount(); ++i)
        edited.entry(i).setMsgstrs(edited.entry(i).msgstrs());
    QByteArray formatted;
    try {
        formatted = PoWriter().encodeCatalog(QStringLiteral("input.po"), edited);
    } catch (const EncoderError&) {
        differs("text: it could not be encoded again", QByteArray());
    }
    PoCatalog reread;
    try {
        PoParser parser;
        reread = parser.parseData(formatted, QStringLiteral("formatted.po"));
    } catch (const Error& error) {
        differs(qPrintable(QStringLiteral("syntax (%1)").arg(error.toString())), formatted);
    }
    if (reread.entryCount() != edited.entryCount())
        differs("number of formatted entries", formatted);
    for (qsizetype i = 0; i < reread.entryCount(); ++i) {
        if (!sameEntry(edited.entry(i), reread.entry(i)))
            differs(qPrintable(QStringLiteral("formatted entry %1").arg(i)), formatted);
    }
    return 0;
}
