/*
 * Pins down the exact text that PoWriter gives for a catalog: where strings wrap, how comments,
 * flags and obsolete blocks are laid out, and which bytes reach the disk. The formatting tests
 * build a PoEntry in memory, put it alone into a catalog with a chosen wrap width and compare the
 * lines from writeCatalog. Tests about files that already exist go through PoParser and compare
 * the bytes from encodeCatalog, because entries that were read keep their own lines until a setter
 * is called on them. The save tests write into a temporary folder and read the result back. No
 * state is shared between tests.
 */
#include "formats/PoParser.h"
#include "formats/PoWriter.h"
#include "model/EncoderError.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Covers the common case of one translation with neither plural nor context. Passing an empty
// msgstr still gives a list of one empty string, not an empty list.
PoEntry entry(const QString& msgid, const QString& msgstr, const QStringList& flags = {})
{
    // The constructor takes its arguments by position: msgid, plural, context, translations,
    // flags, references, translator comments, extracted comments, previous lines. Several
    // neighbours share a type, so swapping two of them would still compile.
    return PoEntry(msgid, QString(), QString(), {msgstr}, flags, {}, {}, {}, {});
}

// The lines of one catalog entry at a width, without the empty line after it.
QStringList entryLines(const PoEntry& e, int width)
{
    PoCatalog catalog;
    // The width has to be set before writeCatalog runs, as the writer takes it from the catalog
    // and not from the entry.
    catalog.setWrapWidth(width);
    catalog.addEntry(e);
    QStringList lines = PoWriter().writeCatalog(catalog);
    // The writer closes the entry with an empty separator line. Dropping it here lets the expected
    // lists hold just the lines of the entry.
    lines.removeLast();
    return lines;
}

// Gives text of exactly the wanted length by cutting the last word short. 71 columns are fourteen
// whole words and a single "w", while 300 columns end on a blank, since each "word " takes five.
QString repeatedWords(int columns)
{
    QString text;
    while (text.size() < columns)
        text += QStringLiteral("word ");
    return text.left(columns);
}

// Counts UTF-16 units, which equal display columns here because the measured text is plain ASCII.
int maxColumns(const QStringList& lines)
{
    int widest = 0;
    for (const QString& line : lines)
        widest = qMax(widest, int(line.size()));
    return widest;
}

} // namespace

TEST(PoWriter, FitsStringsOnTheKeywordLineUpToTheWidth)
{
    // "msgid " + two quotes + 71 columns is exactly 79.
    const QString fits = repeatedWords(71);
    EXPECT_EQ(entryLines(entry(fits, QString()), 79),
              (QStringList{QStringLiteral("msgid \"%1\"").arg(fits), QStringLiteral("msgstr \"\"")}));

    const QString tooLong = repeatedWords(72);
    EXPECT_EQ(entryLines(entry(tooLong, QString()), 79),
              (QStringList{QStringLiteral("msgid \"\""), QStringLiteral("\"%1\"").arg(tooLong),
                           QStringLiteral("msgstr \"\"")}));

    const QStringList lines = entryLines(entry(repeatedWords(300), QString()), 79);
    EXPECT_EQ(lines.first(), QStringLiteral("msgid \"\""));
    // A line of 79 leaves 77 columns between the quotes, which hold fifteen words of five, so 75.
    // The 300 columns therefore fill four lines, and the empty msgid line and the msgstr line make
    // six.
    EXPECT_EQ(lines.size(), 6);
    EXPECT_LE(maxColumns(lines), 79);
}

TEST(PoWriter, NarrowWidthsKeepEightColumnsOfText)
{
    // Width 8 less two quotes would leave 6 columns, enough for "aaa " alone. The expected "aaa
    // bbb " shows the lower limit of 8 text columns at work, so the written line is 10 wide and
    // goes past the requested width.
    const QStringList lines = entryLines(entry(QStringLiteral("aaa bbb ccc ddd eee"), QString()), 8);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("msgid \"\""), QStringLiteral("\"aaa bbb \""),
                                  QStringLiteral("\"ccc ddd \""), QStringLiteral("\"eee\""),
                                  QStringLiteral("msgstr \"\"")}));
}

TEST(PoWriter, SplitsAfterLineFeeds)
{
    struct Case {
        const char* name;
        QString text;
        // -1 turns wrapping by width off. Line feeds inside the text still split it, as the third
        // case shows, but one at the very end does not.
        int width;
        // Holds the msgid lines alone; the loop removes the msgstr line before comparing.
        QStringList expected;
    } cases[] = {
        {"unwrapped stays on one line", repeatedWords(120), -1,
         {QStringLiteral("msgid \"%1\"").arg(repeatedWords(120))}},
        {"only line feed at the end", QStringLiteral("one line\n"), -1,
         {QStringLiteral("msgid \"one line\\n\"")}},
        {"line feeds inside", QStringLiteral("one\ntwo\nthree"), -1,
         {QStringLiteral("msgid \"\""), QStringLiteral("\"one\\n\""), QStringLiteral("\"two\\n\""),
          QStringLiteral("\"three\"")}},
        {"line feeds inside, wrapped", QStringLiteral("one\ntwo\n"), 79,
         {QStringLiteral("msgid \"\""), QStringLiteral("\"one\\n\""), QStringLiteral("\"two\\n\"")}},
        {"empty string", QString(), 79, {QStringLiteral("msgid \"\"")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList lines = entryLines(entry(c.text, QString()), c.width);
        // The msgstr is empty and so takes exactly one line, which is the last one.
        lines.removeLast();
        EXPECT_EQ(lines, c.expected);
    }
}

// Each unit must come out whole on some line, wherever it falls relative to the wrap column. Units
// with a blank inside are the hard ones, because a blank is otherwise a place to break.
TEST(PoWriter, NeverBreaksInsideDirectivesOrEscapes)
{
    struct Case {
        const char* name;
        const char* flag;
        // The unit as it looks in the written file. For the escape that is a backslash and a
        // quote, although the text in memory has the quote alone.
        QString unit;
    } cases[] = {
        {"printf with precision", "c-format", QStringLiteral("%5.2f")},
        {"printf with a blank flag", "c-format", QStringLiteral("% d")},
        {"percent sign", "c-format", QStringLiteral("%%")},
        {"positional php", "php-format", QStringLiteral("%1$s")},
        {"php with a blank flag", "php-format", QStringLiteral("% 5d")},
        {"brace placeholder", "c++-format", QStringLiteral("{0:>10}")},
        {"brace with a blank fill", "c++-format", QStringLiteral("{1: >8}")},
        {"named python", "python-format", QStringLiteral("%(name)s")},
        {"escape", "", QStringLiteral("\\\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty flag name stands for an entry without flags, since a list holding an empty
        // string would be a flag of its own.
        const QStringList flags =
            *c.flag ? QStringList{QString::fromLatin1(c.flag)} : QStringList();
        // Move the unit across the wrap column one column at a time.
        for (int start = 60; start < 78; ++start) {
            // The unit starts after start columns of text, and a line holds 77. "%5.2f" still fits
            // at start 72, where it ends at column 77, and would cross the edge from 73 on. The
            // tail makes the text too long for the keyword line at each start.
            QString text = QStringLiteral("x").repeated(start - 1) + QLatin1Char(' ') + c.unit
                + QStringLiteral(" tail words after it");
            // Turns the escape unit into the bare quote that the writer has to escape again. The
            // other units contain no backslash and stay as they are.
            text.replace(QStringLiteral("\\\""), QStringLiteral("\""));
            const QStringList lines = entryLines(entry(text, QString(), flags), 79);
            // One line must contain the complete unit; a unit split over two lines is found in
            // neither.
            bool whole = false;
            for (const QString& line : lines)
                whole = whole || line.contains(c.unit);
            EXPECT_TRUE(whole) << start << ": " << lines.join(QLatin1Char('|')).toStdString();
        }
    }
}

TEST(PoWriter, MayBreakDirectivesWithoutFormatFlag)
{
    // 74 letters and " % " make exactly 77 columns, so the blank inside "% d" is the last place to
    // break on a full line. Without a format flag it counts as an ordinary blank, and the
    // directive is split there.
    const QString text = QStringLiteral("x").repeated(74) + QStringLiteral(" % d tail");
    EXPECT_EQ(entryLines(entry(text, QString()), 79).mid(0, 3),
              (QStringList{QStringLiteral("msgid \"\""),
                           QStringLiteral("\"%1 % \"").arg(QStringLiteral("x").repeated(74)),
                           QStringLiteral("\"d tail\"")}));
}

TEST(PoWriter, KeepsLongWordsAndNoWrapEntriesWhole)
{
    // At 90 columns the word is wider than a line can be. It is set on a line of its own with its
    // following blank, and that line runs past 79 instead of being cut.
    const QString address = QStringLiteral("x").repeated(90);
    EXPECT_EQ(entryLines(entry(QStringLiteral("see ") + address + QStringLiteral(" now"), QString()), 79).mid(0, 4),
              (QStringList{QStringLiteral("msgid \"\""), QStringLiteral("\"see \""),
                           QStringLiteral("\"%1 \"").arg(address), QStringLiteral("\"now\"")}));

    const QString text = repeatedWords(100);
    // The flag overrides the catalog's width: the msgid line grows to 108 columns, and there is no
    // empty first string.
    EXPECT_EQ(entryLines(entry(text, QString(), {QStringLiteral("no-wrap")}), 79),
              (QStringList{QStringLiteral("#, no-wrap"), QStringLiteral("msgid \"%1\"").arg(text),
                           QStringLiteral("msgstr \"\"")}));
}

TEST(PoWriter, WritesCommentsFlagsAndForms)
{
    // The empty strings among the references and translator comments are there to show that such a
    // line is written as a bare "#:" or "#", with no blank after it.
    PoEntry plural(QStringLiteral("%d file"), QStringLiteral("%d files"), QStringLiteral("ctx"),
                   {QStringLiteral("%d Datei"), QStringLiteral("%d Dateien")},
                   {QStringLiteral("fuzzy"), QStringLiteral("c-format")},
                   {QStringLiteral("a.c:1"), QString()}, {QStringLiteral("translator"), QString()},
                   {QStringLiteral("extracted")}, {QStringLiteral("msgid \"old\"")});
    // Fixes the order of the parts: translator comments, extracted comments, references, flags
    // joined on one line, previous lines, then context, msgid, plural and the numbered forms.
    EXPECT_EQ(entryLines(plural, 79),
              (QStringList{QStringLiteral("# translator"), QStringLiteral("#"),
                           QStringLiteral("#. extracted"), QStringLiteral("#: a.c:1"),
                           QStringLiteral("#:"), QStringLiteral("#, fuzzy, c-format"),
                           QStringLiteral("#| msgid \"old\""), QStringLiteral("msgctxt \"ctx\""),
                           QStringLiteral("msgid \"%d file\""), QStringLiteral("msgid_plural \"%d files\""),
                           QStringLiteral("msgstr[0] \"%d Datei\""),
                           QStringLiteral("msgstr[1] \"%d Dateien\"")}));

    // Without a plural text there is no place for numbered forms, so the first translation is
    // written and the second is left out.
    const PoEntry twoValues(QStringLiteral("a"), QString(), QString(),
                            {QStringLiteral("first"), QStringLiteral("second")}, {}, {}, {}, {}, {});
    EXPECT_EQ(entryLines(twoValues, 79),
              (QStringList{QStringLiteral("msgid \"a\""), QStringLiteral("msgstr \"first\"")}));

    // An entry with no translations at all still gets an empty msgstr line, which keeps the
    // message complete.
    const PoEntry none(QStringLiteral("a"), QString(), QString(), {}, {}, {}, {}, {}, {});
    EXPECT_EQ(entryLines(none, 79),
              (QStringList{QStringLiteral("msgid \"a\""), QStringLiteral("msgstr \"\"")}));
}

TEST(PoWriter, WritesHeaderEntriesThenObsoleteBlocks)
{
    // A catalog with neither header nor entries gives no bytes, so the writer does not make up a
    // header.
    EXPECT_TRUE(PoWriter().encodeCatalog(QStringLiteral("empty.po"), PoCatalog()).isEmpty());

    PoCatalog catalog;
    PoEntry headerEntry(QStringLiteral(""), QString(), QString(),
                        {QStringLiteral("Language: de\n")}, {QStringLiteral("fuzzy")}, {}, {}, {}, {});
    catalog.header() = PoHeader(headerEntry);
    // Added before the entry on purpose: a block put into a catalog built in memory is still
    // written after the entries, and the blocks keep their own order.
    catalog.addObsoleteBlock({QStringLiteral("# gone"), QStringLiteral("#~ msgid \"x\""),
                              QStringLiteral("#~ msgstr \"y\"")});
    catalog.addEntry(entry(QStringLiteral("a"), QStringLiteral("b")));
    catalog.addObsoleteBlock({QStringLiteral("#~ msgid \"z\""), QStringLiteral("#~ msgstr \"w\"")});
    // Parts are separated by one empty line, but the output ends right after the last line of the
    // last block.
    EXPECT_EQ(PoWriter().encodeCatalog(QStringLiteral("de.po"), catalog),
              QByteArray("#, fuzzy\n"
                         "msgid \"\"\n"
                         "msgstr \"Language: de\\n\"\n"
                         "\n"
                         "msgid \"a\"\n"
                         "msgstr \"b\"\n"
                         "\n"
                         "# gone\n"
                         "#~ msgid \"x\"\n"
                         "#~ msgstr \"y\"\n"
                         "\n"
                         "#~ msgid \"z\"\n"
                         "#~ msgstr \"w\"\n"));
}

// Blocks that stood between entries stay where they stood, and read back as
// the blocks they were; a second save gives the same bytes.
TEST(PoWriter, ObsoleteBlocksBetweenEntriesStayWhereTheyStood)
{
    const struct {
        const char* name;
        QByteArray file;
    } cases[] = {
        {"no blank lines",
         "#~ msgid \"a\"\n#~ msgstr \"b\"\nmsgid \"x\"\nmsgstr \"y\"\n#~ msgid \"c\"\n#~ msgstr \"d\"\n"},
        {"one before the entries, blank after",
         "#~ msgid \"a\"\n#~ msgstr \"b\"\n\nmsgid \"x\"\nmsgstr \"y\"\n\n#~ msgid \"c\"\n#~ msgstr \"d\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PoParser parser;
        const PoCatalog read = parser.parseData(c.file, QStringLiteral("de.po"));
        // Stops the test here on a wrong count, since the comparisons below index both blocks.
        ASSERT_EQ(read.obsoleteBlockCount(), 2);
        const QByteArray written = PoWriter().encodeCatalog(QStringLiteral("de.po"), read);
        // The first file has no empty lines at all, so this also checks that none are put in
        // between blocks and entries.
        EXPECT_EQ(written, c.file);
        PoParser again;
        const PoCatalog reread = again.parseData(written, QStringLiteral("de.po"));
        ASSERT_EQ(reread.obsoleteBlockCount(), 2);
        EXPECT_EQ(reread.obsoleteBlock(0), read.obsoleteBlock(0));
        EXPECT_EQ(reread.obsoleteBlock(1), read.obsoleteBlock(1));
    }
}

// Entries added to a file go before the obsolete blocks at its end, and
// after those that stand between its entries.
TEST(PoWriter, NewEntriesGoBeforeTheObsoleteBlocksAtTheEnd)
{
    const QByteArray file = "msgid \"x\"\nmsgstr \"y\"\n\n#~ msgid \"a\"\n#~ msgstr \"b\"\n\nmsgid \"z\"\nmsgstr \"w\"\n\n"
                            "#~ msgid \"c\"\n#~ msgstr \"d\"\n";
    PoParser parser;
    PoCatalog catalog = parser.parseData(file, QStringLiteral("de.po"));
    // The file has one block between its entries and one at the end. The new entry must land after
    // "z", which follows the first block, and before the block with "c".
    catalog.addEntry(PoEntry(QStringLiteral("n"), QString(), QString(), {QStringLiteral("m")}, {}, {}, {}, {}, {}));
    EXPECT_EQ(PoWriter().encodeCatalog(QStringLiteral("de.po"), catalog),
              QByteArray("msgid \"x\"\nmsgstr \"y\"\n\n#~ msgid \"a\"\n#~ msgstr \"b\"\n\nmsgid \"z\"\nmsgstr \"w\"\n\n"
                         "msgid \"n\"\nmsgstr \"m\"\n\n#~ msgid \"c\"\n#~ msgstr \"d\"\n"));
}

TEST(PoWriter, RefusesTextsTheCharsetCannotHold)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("de.po"));
    // Gives the failing save something to destroy, so that the check further down can tell that
    // the target was left alone.
    TestSupport::writeBytes(path, "old content");

    PoCatalog catalog;
    PoEntry headerEntry(QStringLiteral(""), QString(), QString(),
                        {QStringLiteral("Content-Type: text/plain; charset=ISO-8859-1\n")}, {}, {},
                        {}, {}, {});
    catalog.header() = PoHeader(headerEntry);
    // ISO-8859-1 has the accented letter but not the euro sign, so a single character is enough to
    // refuse the whole catalog.
    catalog.addEntry(entry(QStringLiteral("Euro"), QString::fromUtf8("\u20ac and \u00e9")));
    // Caught by hand instead of with EXPECT_THROW because the message and the file name of the
    // error are checked too.
    try {
        PoWriter().save(path, catalog);
        ADD_FAILURE() << "no error";
    } catch (const EncoderError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Failed to save file '%1' with encoding 'ISO-8859-1': "
                                              "Unsupported character in translation data.")
                                   .arg(path));
        // The path is already part of the message; the separate file name field stays null.
        EXPECT_TRUE(e.fileName().isNull());
    }
    EXPECT_EQ(TestSupport::readBytes(path), QByteArray("old content"));

    // Changing the charset also rewrites the Content-Type line of the header, which the startsWith
    // check below relies on. The same text can then be saved.
    catalog.setCharset(QStringLiteral("UTF-8"));
    PoWriter().save(path, catalog);
    const QByteArray saved = TestSupport::readBytes(path);
    EXPECT_TRUE(saved.contains("msgstr \"\xe2\x82\xac and \xc3\xa9\""));
    EXPECT_TRUE(saved.startsWith("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\""));

    // An unknown charset name raises the same error type as a character that does not fit.
    catalog.setCharset(QStringLiteral("NO-SUCH"));
    EXPECT_THROW(PoWriter().save(path, catalog), EncoderError);
}

TEST(PoWriter, SavesInTheFileCharsetAndCreatesFolders)
{
    QTemporaryDir dir;
    // The folder "po" does not exist yet in the fresh temporary folder, so save has to create it.
    const QString path = dir.filePath(QStringLiteral("po/fr.po"));
    PoCatalog catalog;
    PoEntry headerEntry(QStringLiteral(""), QString(), QString(),
                        {QStringLiteral("Content-Type: text/plain; charset=ISO-8859-1\n")}, {}, {},
                        {}, {}, {});
    catalog.header() = PoHeader(headerEntry);
    catalog.addEntry(entry(QStringLiteral("Size"), QString::fromUtf8("Taille \u00e9")));
    PoWriter().save(path, catalog);
    // The accented letter must be the single byte E9 of ISO-8859-1, not the two bytes it takes in
    // UTF-8.
    EXPECT_TRUE(TestSupport::readBytes(path).endsWith("msgstr \"Taille \xe9\"\n"));

    // A folder in place of the file cannot be replaced.
    const QString blocked = dir.filePath(QStringLiteral("blocked.po"));
    // The inner folder keeps the blocking folder from being empty.
    ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/inner")));
    EXPECT_THROW(PoWriter().save(blocked, catalog), Error);
}

TEST(PoWriter, KeepsPreviousLinesOfObsoleteEntries)
{
    // The flag and previous lines carry no "#~" themselves, yet they belong to the obsolete entry
    // below them and must stay attached to it.
    const QByteArray file = "#, fuzzy\n"
                            "#| msgid \"Older text\"\n"
                            "#~ msgid \"Old text\"\n"
                            "#~ msgstr \"Alter Text\"\n";
    PoParser parser;
    EXPECT_EQ(PoWriter().encodeCatalog(QStringLiteral("de.po"), parser.parseData(file, QStringLiteral("de.po"))),
              file);
}

TEST(PoWriter, WritesReadEscapesInItsOwnForm)
{
    PoParser parser;
    // In the file the msgid reads \x41\102 \\x41. Hexadecimal 41 is "A" and octal 102 is "B",
    // while the doubled backslash is a literal one, so the "x41" after it remains plain text.
    const QByteArray file = "msgid \"\\x41\\102 \\\\x41\"\nmsgstr \"\"\n";
    PoCatalog catalog = parser.parseData(file, QStringLiteral("de.po"));
    // An entry nobody changed is written as it was read.
    EXPECT_EQ(PoWriter().encodeCatalog(QStringLiteral("de.po"), catalog), file);
    // A changed translation leaves the msgid's lines as they were read; a
    // changed msgid is written in the writer's form.
    catalog.entry(0).setMsgstrs(catalog.entry(0).msgstrs());
    EXPECT_EQ(PoWriter().encodeCatalog(QStringLiteral("de.po"), catalog), file);
    // Setting the same value again is enough: the call itself makes the writer format the msgid
    // anew, with no comparison against the old text.
    catalog.entry(0).setMsgid(catalog.entry(0).msgid());
    EXPECT_EQ(PoWriter().encodeCatalog(QStringLiteral("de.po"), catalog),
              QByteArray("msgid \"AB \\\\x41\"\nmsgstr \"\"\n"));
}
