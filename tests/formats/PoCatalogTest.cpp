/*
 * Checks the in-memory model of a PO file: entries, the header parsed out of an entry's msgstr,
 * and the catalog that holds both. Header fields are read from the text as it stands, and the text
 * is rebuilt only when a field is set. Several cases turn on the difference between a null string,
 * which means absent, and an empty one, which means present.
 */
#include "formats/PoCatalog.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Builds a header the way a PO file stores it: an entry with an empty msgid whose single msgstr
// holds the "Name: value" lines.
PoHeader headerWith(const QString& text)
{
    PoEntry entry;
    entry.setMsgid(QStringLiteral(""));
    entry.addMsgstr(text);
    return PoHeader(entry);
}

} // namespace

TEST(PoCatalog, ParsesHeaderFields)
{
    const PoHeader header = headerWith(QStringLiteral(
        "Project-Id-Version: demo 1.0\n"
        "Plural-Forms: nplurals=2; plural=(n != 1);\n"
        "Language-Team:\n"
        "no colon here\n"
        "Project-Id-Version: second\n"));
    // Names come back in file order with duplicates kept; the line without a colon is no field and
    // is left out.
    EXPECT_EQ(header.fieldNames(),
              (QStringList{QStringLiteral("Project-Id-Version"), QStringLiteral("Plural-Forms"),
                           QStringLiteral("Language-Team"), QStringLiteral("Project-Id-Version")}));
    EXPECT_EQ(header.field(QStringLiteral("Plural-Forms")),
              QStringLiteral("nplurals=2; plural=(n != 1);"));
    // The field is there with no value, so the result is empty and the default "none" is not used.
    EXPECT_EQ(header.field(QStringLiteral("Language-Team"), QStringLiteral("none")), QString());
    // With two fields of one name, the first wins.
    EXPECT_EQ(header.field(QStringLiteral("Project-Id-Version")), QStringLiteral("demo 1.0"));
    EXPECT_EQ(header.field(QStringLiteral("plural-forms"), QStringLiteral("none")),
              QStringLiteral("none"));
    EXPECT_EQ(header.language(), QString());
}

TEST(PoCatalog, CharsetFromContentType)
{
    // A missing charset and the template's CHARSET both fall back to UTF-8, but "charset=" with
    // nothing after it gives an empty name. The spellings latin1 and iso-8859-1 both come back as
    // ISO-8859-1.
    struct Case {
        const char* name;
        QString header;
        QString expected;
    } cases[] = {
        {"template placeholder", QStringLiteral("Content-Type: text/plain; charset=CHARSET\n"),
         QStringLiteral("UTF-8")},
        {"no charset", QStringLiteral("Content-Type: text/plain\n"), QStringLiteral("UTF-8")},
        {"no Content-Type", QStringLiteral("Language: de\n"), QStringLiteral("UTF-8")},
        {"named charset", QStringLiteral("Content-Type: text/plain; charset=ISO-8859-15\n"),
         QStringLiteral("ISO-8859-15")},
        {"no blank after the semicolon", QStringLiteral("Content-Type: text/plain;charset=latin1\n"),
         QStringLiteral("ISO-8859-1")},
        {"Latin-1 alias", QStringLiteral("Content-Type: text/plain; charset=iso-8859-1\n"),
         QStringLiteral("ISO-8859-1")},
        {"key is case-sensitive", QStringLiteral("content-type: text/plain; charset=KOI8-R\n"),
         QStringLiteral("UTF-8")},
        {"empty name", QStringLiteral("Content-Type: text/plain; charset=\n"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(headerWith(c.header).charset(), c.expected);
    }
}

TEST(PoCatalog, SetCharsetRewritesOnlyContentType)
{
    PoCatalog catalog;
    catalog.header() = headerWith(QStringLiteral("Project-Id-Version: demo\n"
                                                 "Content-Type: text/plain; charset=ISO-8859-1; x=y\n"
                                                 "Language: de\n"));
    catalog.setCharset(QStringLiteral("UTF-8"));
    EXPECT_EQ(catalog.charset(), QStringLiteral("UTF-8"));
    // The whole Content-Type value is replaced, so the trailing "; x=y" goes too, while the lines
    // around it keep their place and text.
    EXPECT_EQ(catalog.header().msgstrs(),
              QStringList{QStringLiteral("Project-Id-Version: demo\n"
                                         "Content-Type: text/plain; charset=UTF-8\n"
                                         "Language: de\n")});

    // With no Content-Type to rewrite, the field is added after the last line.
    PoHeader without = headerWith(QStringLiteral("Language: de\n"));
    without.setCharset(QStringLiteral("UTF-8"));
    EXPECT_EQ(without.msgstrs(), QStringList{QStringLiteral("Language: de\n"
                                                            "Content-Type: text/plain; charset=UTF-8\n")});
}

TEST(PoCatalog, RebuildKeepsHeaderLinesWithoutColon)
{
    PoHeader header = headerWith(QStringLiteral("Language: de\n"
                                                "a note without colon\n"
                                                "\n"
                                                "X-Generator:  Tool 1.0 \n"));
    // Taken before the field is read: the value returned is trimmed, but reading must leave the
    // stored blanks as they are.
    const QStringList untouched = header.msgstrs();
    EXPECT_EQ(header.field(QStringLiteral("X-Generator")), QStringLiteral("Tool 1.0"));
    EXPECT_EQ(header.msgstrs(), untouched);

    // Setting one field rebuilds every line. The lines without a colon, the blank one included,
    // stay in place, while X-Generator loses its extra blanks although it was not the field set.
    header.setField(QStringLiteral("Language"), QStringLiteral("fr"));
    EXPECT_EQ(header.msgstrs(), QStringList{QStringLiteral("Language: fr\n"
                                                           "a note without colon\n"
                                                           "\n"
                                                           "X-Generator: Tool 1.0\n")});
    header.setField(QStringLiteral("Last-Translator"), QStringLiteral("E"));
    EXPECT_TRUE(header.msgstrs().constFirst().endsWith(
        QStringLiteral("X-Generator: Tool 1.0\nLast-Translator: E\n")));
    EXPECT_EQ(header.language(), QStringLiteral("fr"));
}

TEST(PoCatalog, HeaderEntryIsEmptyMsgidWithoutPluralOrContext)
{
    PoEntry header;
    header.setMsgid(QStringLiteral(""));
    EXPECT_TRUE(header.isHeaderEntry());

    // An empty context still counts as a context, so this is an ordinary entry with an empty
    // msgid.
    PoEntry withContext = header;
    withContext.setMsgctxt(QStringLiteral(""));
    EXPECT_FALSE(withContext.isHeaderEntry());

    // Likewise an empty msgid_plural is enough to make the entry plural; only a null one means
    // singular.
    PoEntry withPlural = header;
    withPlural.setMsgidPlural(QStringLiteral(""));
    EXPECT_FALSE(withPlural.isHeaderEntry());
    EXPECT_TRUE(withPlural.isPlural());
}

TEST(PoCatalog, FlagsCompareCaseSensitively)
{
    PoEntry entry;
    entry.addFlag(QStringLiteral("fuzzy"));
    entry.addFlag(QStringLiteral("c-format"));
    entry.addFlag(QStringLiteral("fuzzy"));
    // Adding fuzzy a second time changes nothing, and the order of first adding is kept.
    EXPECT_EQ(entry.flags(), (QStringList{QStringLiteral("fuzzy"), QStringLiteral("c-format")}));
    EXPECT_FALSE(entry.hasFlag(QStringLiteral("Fuzzy")));
    entry.removeFlag(QStringLiteral("Fuzzy"));
    EXPECT_TRUE(entry.hasFlag(QStringLiteral("fuzzy")));
    entry.removeFlag(QStringLiteral("fuzzy"));
    EXPECT_EQ(entry.flags(), QStringList{QStringLiteral("c-format")});
}

TEST(PoCatalog, EntryConstructorAndClear)
{
    // The null third argument is the context, which must stay null rather than become an empty one
    // that would be written as present.
    PoEntry entry(QStringLiteral("%d file"), QStringLiteral("%d files"), QString(),
                  {QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("c-format")},
                  {QStringLiteral("x.c:1")}, {QStringLiteral("t")}, {QStringLiteral("e")},
                  {QStringLiteral("msgid \"old\"")});
    EXPECT_TRUE(entry.isPlural());
    EXPECT_TRUE(entry.msgctxt().isNull());
    EXPECT_FALSE(entry.isEmpty());
    entry.clear();
    EXPECT_TRUE(entry.isEmpty());
    EXPECT_FALSE(entry.isPlural());

    const PoEntry singular(QStringLiteral("a"), QString(), QString(), {}, {}, {}, {}, {}, {});
    EXPECT_FALSE(singular.isPlural());
}

TEST(PoCatalog, ClearResetsWrapWidth)
{
    PoCatalog catalog;
    catalog.header() = headerWith(QStringLiteral("Language: de\n"));
    catalog.addEntry(PoEntry(QStringLiteral("a"), QString(), QString(), {QStringLiteral("b")}, {},
                             {}, {}, {}, {}));
    catalog.addObsoleteBlock({QStringLiteral("#~ msgid \"x\"")});
    catalog.setWrapWidth(79);

    // The copy is taken before clear, so the checks on it below show that clearing one catalog
    // leaves the other untouched.
    const PoCatalog copy = catalog;
    catalog.clear();
    // -1 is the width of a cleared catalog, not the 79 set above.
    EXPECT_EQ(catalog.wrapWidth(), -1);
    EXPECT_EQ(catalog.entryCount(), 0);
    EXPECT_EQ(catalog.obsoleteBlockCount(), 0);
    EXPECT_TRUE(catalog.header().isEmpty());
    EXPECT_EQ(copy.wrapWidth(), 79);
    // The obsolete block and the header are not counted as entries.
    EXPECT_EQ(copy.entryCount(), 1);
    EXPECT_EQ(copy.header().language(), QStringLiteral("de"));
}
