// Parses arbitrary bytes as a PO file; whatever parses must write and parse
// back to the same catalog (wrapping aside, which only moves line breaks).
#include "formats/PoParser.h"
#include "formats/PoWriter.h"
#include "model/EncoderError.h"
#include "property/Error.h"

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
    return 0;
}
