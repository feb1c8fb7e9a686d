/*
 * Feeds PO text to the parser as byte strings and checks what comes out: entries, obsolete blocks,
 * warnings, the measured line width, or the error with its line. Most tests go through parse(),
 * which hides the parser; those that look at warnings, files on disk or the line reader build
 * their own objects. Several write the unedited catalog back with PoWriter and expect the input
 * bytes, which also catches losses that no field shows. The piecewise tests flatten a whole parse
 * into text with describeParse() and compare two runs of it. One test also asks msgcat, where it
 * is installed.
 */
#include "formats/PoLineReader.h"
#include "formats/PoEscapes.h"
#include "formats/PoParser.h"
#include "formats/PoWriter.h"
#include "model/VerbaError.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A label for messages, since the bytes come from memory. Many expected strings spell out "de.po"
// themselves, so a new name here has to be carried into them.
const QString fileName = QStringLiteral("de.po");

// Uses a new parser per call, so no warnings or measures carry over from one case to the next. The
// catalog is returned by value and outlives the parser, but the warnings go with it: a test that
// checks them must keep a PoParser of its own.
PoCatalog parse(const QByteArray& bytes)
{
    PoParser parser;
    return parser.parseData(bytes, fileName);
}

QByteArray header(const char* charset)
{
    return QByteArray("msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=") + charset
        + "\\n\"\n\n";
}

// Flattens an entry into one line of text, so that two parses can be compared as string lists and
// a failure shows the differing entry. A property that is not listed here can differ between two
// readings without a test noticing.
QString describe(const PoEntry& entry)
{
    const auto list = [](const QStringList& strings) {
        return QLatin1Char('[') + strings.join(QLatin1Char('|')) + QLatin1Char(']');
    };
    // Keeps a null string apart from an empty one, which QString's == treats as equal. The
    // difference matters: without a msgctxt line the context is null, while msgctxt "" gives an
    // empty one.
    const auto text = [](const QString& string) {
        return string.isNull() ? QStringLiteral("<null>") : QLatin1Char('"') + string + QLatin1Char('"');
    };
    return QStringList{text(entry.msgid()), text(entry.msgidPlural()), text(entry.msgctxt()),
                       QString::number(entry.isPlural()), list(entry.msgstrs()), list(entry.flags()),
                       list(entry.references()), list(entry.translatorComments()), list(entry.extractedComments()),
                       list(entry.previous()), list(entry.leadingLines()), list(entry.sourceLines()),
                       QString::number(entry.isFromFile()), QString::number(entry.lineNumber()),
                       QString::number(entry.sharesFirstLine())}
        .join(QLatin1Char(' '));
}

// Everything a parse gives, or its error.
QStringList describeParse(const QByteArray& bytes, qsizetype pieceBytes)
{
    PoParser parser;
    // Has to come before parseData(), which does the reading. The callers pass 0 for the reading
    // in one pass that serves as the yardstick, and 1 for the smallest pieces.
    parser.setPieceBytes(pieceBytes);
    QStringList lines;
    // parseData() runs before the first line is added, so a failed parse gives a list with the
    // error alone and no half-filled description.
    try {
        const PoCatalog& catalog = parser.parseData(bytes, fileName);
        // The two positions tell where the header stood among the entries and among the obsolete
        // blocks, which the entry's own text does not show.
        lines << describe(catalog.header()) << catalog.header().fieldNames().join(QLatin1Char('|'))
              << QStringLiteral("header at %1 %2").arg(catalog.headerEntryPosition()).arg(catalog.headerBlockPosition());
        for (const PoEntry& entry : catalog.entries())
            lines << describe(entry);
        for (qsizetype i = 0; i < catalog.obsoleteBlockCount(); ++i)
            lines << catalog.obsoleteBlock(i).join(QLatin1Char('|')) + QLatin1Char(' ')
                    + catalog.obsoleteLeadingLines(i).join(QLatin1Char('|'))
                    + QString::number(catalog.isObsoleteBlockFromFile(i)) + QLatin1Char(' ')
                    + QString::number(catalog.obsoleteBlockPosition(i));
        // Taken from the parser after the parse. The raw counts stand beside wrapWidth() because
        // measures added up wrongly over several pieces could still lead to the same width.
        const PoLineReader::LineMeasure measure = parser.lineMeasure();
        lines << QString::number(catalog.hasTrailingLines()) + catalog.trailingLines().join(QLatin1Char('|'))
              << QStringLiteral("wrap %1 %2 %3 %4")
                     .arg(catalog.wrapWidth())
                     .arg(measure.widest)
                     .arg(measure.atWidest)
                     .arg(measure.wrappedLines);
        for (const VerbaWarning& warning : parser.warnings())
            lines << warning.message();
    } catch (const VerbaError& error) {
        // The line is given apart from the text as well, because toString() leaves it out when it
        // is -1, as for an unsupported charset.
        lines << QStringLiteral("error %1 %2").arg(error.toString()).arg(error.line());
    }
    return lines;
}

} // namespace

TEST(PoParser, ReportsSyntaxErrorsWithTheirLine)
{
    struct Case {
        const char* name;
        QByteArray input;
        QString message;
        int line;
    } cases[] = {
        {"singular msgstr after msgid_plural", "msgid \"a\"\nmsgid_plural \"b\"\nmsgstr \"x\"\n",
         QStringLiteral("Singular form msgstr used together with msgid_plural"), 3},
        {"plural msgstr without msgid_plural", "# c\nmsgid \"a\"\nmsgstr[0] \"x\"\n",
         QStringLiteral("Plural form msgstr used without msgid_plural"), 3},
        {"indented keyword", "msgid \"a\"\nmsgstr \"b\"\n\n msgid \"c\"\n",
         QStringLiteral("Unexpected token: ' msgid \"c\"'"), 4},
        {"unquoted value", "msgid abc\n", QStringLiteral("Unexpected token: 'msgid abc'"), 1},
        {"quoted line at the start", "\"abc\"\nmsgid \"a\"\n",
         QStringLiteral("Unexpected token: '\"abc\"'"), 1},
        {"unknown keyword after the header", header("UTF-8") + "msgid \"a\"\nmsgstr \"b\"\nmsgfoo \"c\"\n",
         QStringLiteral("Unexpected token: 'msgfoo \"c\"'"), 7},
        {"byte-order mark", "\xef\xbb\xbfmsgid \"\"\nmsgstr \"\"\n",
         QString::fromUtf8("Unexpected token: '\u00ef\u00bb\u00bfmsgid \"\"'"), 1},
        {"a second singular msgstr would be lost", "msgid \"a\"\nmsgstr \"one\"\nmsgstr \"two\"\n",
         QStringLiteral("Singular form msgstr given twice"), 3},
        {"a plural index given twice", "msgid \"a\"\nmsgid_plural \"b\"\nmsgstr[0] \"x\"\nmsgstr[0] \"y\"\n",
         QStringLiteral("Plural form msgstr[0] given twice"), 4},
        {"a plural index no language has", "msgid \"a\"\nmsgid_plural \"b\"\nmsgstr[4000000000] \"x\"\n",
         QStringLiteral("Plural form index 4000000000 is out of range"), 3},
        {"a long line is quoted in part", "msgid \"a\"\nmsgstr \"b\"\n" + QByteArray(100000, 'x') + "\n",
         QStringLiteral("Unexpected token: '%1...'").arg(QString(80, QLatin1Char('x'))), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            parse(c.input);
            // Reached only when nothing was thrown. It does not end the test, so the remaining
            // cases still run.
            ADD_FAILURE() << "no error";
        } catch (const VerbaError& e) {
            EXPECT_EQ(e.code(), 9);
            EXPECT_EQ(e.message(), c.message);
            EXPECT_EQ(e.fileName(), fileName);
            EXPECT_EQ(e.line(), c.line);
            EXPECT_EQ(e.toString(), QStringLiteral("de.po:%1: %2").arg(c.line).arg(c.message));
        }
    }
}

// What msgcat refuses the parser refuses too, with the line: a message it
// read some other way would be saved with lines doubled or blocks changed.
TEST(PoParser, RefusesWhatGettextCannotRead)
{
    // In the cases with an unclosed string, a backslash takes the last quote as text: the file
    // holds msgstr "x\" and so the string has no end on its line. The error must name that line,
    // and the string must not run on into the next one, even where a quote follows there.
    struct Case {
        const char* name;
        QByteArray input;
        QString message;
        int line;
    } cases[] = {
        {"a msgstr without its msgid", header("UTF-8") + "msgstr \"x\"\n\nmsgid \"a\"\nmsgstr \"b\"\n",
         QStringLiteral("Unexpected token: 'msgstr \"x\"'"), 5},
        {"a msgstr after a context alone", "msgctxt \"k\"\nmsgstr \"x\"\n",
         QStringLiteral("Unexpected token: 'msgstr \"x\"'"), 2},
        {"a plural msgstr without its msgid", "msgid \"a\"\nmsgstr \"x\"\n\nmsgstr[0] \"y\"\n",
         QStringLiteral("Unexpected token: 'msgstr[0] \"y\"'"), 4},
        {"a keyword with no string", "msgid \"a\"\nmsgstr \"x\"\nmsgctxt\nmsgid \"b\"\nmsgstr \"y\"\n",
         QStringLiteral("Unexpected token: 'msgctxt'"), 3},
        {"a msgstr with no string", "msgid \"a\"\nmsgstr\n", QStringLiteral("Unexpected token: 'msgstr'"), 2},
        {"a string not closed before obsolete lines",
         "msgid \"a\"\nmsgstr \"x\\\"\n\n#~ msgid \"o\"\n#~ msgstr \"p\"\n",
         QStringLiteral("Unexpected token: 'msgstr \"x\\\"'"), 2},
        {"a continuation line not closed", "msgid \"a\"\nmsgstr \"\"\n\"abc\\\"\n",
         QStringLiteral("Unexpected token: '\"abc\\\"'"), 3},
        {"a lone quote", "msgid \"\nmsgstr \"x\"\n", QStringLiteral("Unexpected token: 'msgid \"'"), 1},
        {"an escape split over two lines", "msgid \"x\"\nmsgstr \"back\\\"\n\"n\"\n",
         QStringLiteral("Unexpected token: 'msgstr \"back\\\"'"), 2},
    };
    // Gives an empty string when msgcat is not on the search path. The parser's own refusal is
    // then still checked, and just the comparison with gettext is skipped.
    const QString msgcat = QStandardPaths::findExecutable(QStringLiteral("msgcat"));
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            parse(c.input);
            ADD_FAILURE() << "no error";
        } catch (const VerbaError& e) {
            EXPECT_EQ(e.code(), 9);
            EXPECT_EQ(e.toString(), QStringLiteral("de.po:%1: %2").arg(c.line).arg(c.message));
        }
        if (msgcat.isEmpty())
            continue;
        // The same file is written anew for each case, which works because the process has
        // finished before the next round starts.
        const QString path = dir.filePath(QStringLiteral("case.po"));
        TestSupport::writeBytes(path, c.input);
        QProcess process;
        process.start(msgcat, {path});
        // Fails when msgcat cannot be started or takes longer than 30 seconds. It ends the whole
        // test, as an exit code read after that would mean nothing.
        ASSERT_TRUE(process.waitForFinished(30000));
        // Looks at the exit code alone, so the wording of msgcat's messages may differ from the
        // parser's.
        EXPECT_NE(process.exitCode(), 0) << "msgcat reads it";
    }
    // An escaped backslash before the quote closes the string.
    EXPECT_EQ(parse("msgid \"a\"\nmsgstr \"x\\\\\"\n").entries().value(0).msgstrs(), QStringList{QStringLiteral("x\\")});
}

// This error concerns the file as a whole, so its line is -1 and toString() goes straight from the
// file name to the message, with no number between.
TEST(PoParser, RefusesAnUnsupportedCharset)
{
    try {
        parse(header("FOO") + "msgid \"a\"\nmsgstr \"b\"\n");
        ADD_FAILURE() << "no error";
    } catch (const VerbaError& e) {
        EXPECT_EQ(e.code(), 9);
        EXPECT_EQ(e.toString(), QStringLiteral("de.po: Unsupported encoding: FOO"));
        EXPECT_EQ(e.line(), -1);
    }
}

// No bytes at all are no error. The catalog then has its defaults: an empty header, UTF-8 as
// charset, and -1 as width because no wrapped line was seen.
TEST(PoParser, EmptyFileGivesEmptyCatalog)
{
    const PoCatalog catalog = parse(QByteArray());
    EXPECT_EQ(catalog.entryCount(), 0);
    EXPECT_TRUE(catalog.header().isEmpty());
    EXPECT_EQ(catalog.wrapWidth(), -1);
    EXPECT_EQ(catalog.charset(), QStringLiteral("UTF-8"));
}

// The same letter is given in different bytes, E9 in Latin-1 and C3 A9 in UTF-8, so a wrong choice
// of charset changes the text. CHARSET, which templates carry until someone fills it in, and a
// file without a header both fall back to UTF-8 and are not refused as unsupported.
TEST(PoParser, DecodesInTheHeaderCharset)
{
    struct Case {
        const char* name;
        QByteArray input;
        QString expected;
    } cases[] = {
        {"ISO-8859-1", header("ISO-8859-1") + "msgid \"e\"\nmsgstr \"\xe9\"\n", QString::fromUtf8("\u00e9")},
        {"latin1 without blank",
         "msgid \"\"\nmsgstr \"Content-Type: text/plain;charset=latin1\\n\"\n\nmsgid \"e\"\nmsgstr \"\xe9\"\n",
         QString::fromUtf8("\u00e9")},
        {"template placeholder reads UTF-8", header("CHARSET") + "msgid \"e\"\nmsgstr \"\xc3\xa9\"\n",
         QString::fromUtf8("\u00e9")},
        {"no header reads UTF-8", "msgid \"e\"\nmsgstr \"\xc3\xa9\"\n", QString::fromUtf8("\u00e9")},
        {"EUC-JP", header("EUC-JP") + "msgid \"e\"\nmsgstr \"\xc6\xfc\"\n", QString::fromUtf8("\u65e5")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PoParser parser;
        const PoCatalog catalog = parser.parseData(c.input, fileName);
        ASSERT_EQ(catalog.entryCount(), 1);
        EXPECT_EQ(catalog.entry(0).msgstrs(), QStringList{c.expected});
        // A fallback to UTF-8 has to be silent, and a byte read in the wrong charset would show
        // here as a warning about invalid bytes.
        EXPECT_TRUE(parser.warnings().isEmpty());
    }
}

TEST(PoParser, WarnsAboutBytesInvalidInTheCharset)
{
    PoParser parser;
    // The literal is split after \xff because c is a hexadecimal digit too and would be read as
    // part of the escape.
    const PoCatalog catalog = parser.parseData(header("UTF-8") + "msgid \"a\"\nmsgstr \"b\xff" "c\"\n", fileName);
    ASSERT_EQ(catalog.entryCount(), 1);
    // The bad byte alone becomes U+FFFD; the letters on both sides of it stay. The loss is
    // allowed, but it must be announced, hence exactly one warning.
    EXPECT_EQ(catalog.entry(0).msgstrs(), QStringList{QString::fromUtf8("b\ufffdc")});
    ASSERT_EQ(parser.warnings().size(), 1);
    const VerbaWarning& warning = parser.warnings().first();
    EXPECT_TRUE(warning.isWarning());
    EXPECT_EQ(warning.message(),
              QStringLiteral("File 'de.po' contains bytes that are not valid UTF-8; they were "
                             "replaced and will be lost when the file is saved"));
}

// The text is decoded a piece of lines at a time: strings and entries that
// straddle the pieces read whole, a byte invalid far into the file is still
// reported, and an unedited write gives the file back, in both charsets
// decoded that way.
TEST(PoParser, ReadsFilesLargerThanOneDecodedPiece)
{
    for (const char* charset : {"UTF-8", "ISO-8859-1"}) {
        SCOPED_TRACE(charset);
        const bool utf8 = qstrcmp(charset, "UTF-8") == 0;
        // Two bytes in UTF-8 but one in Latin-1. In UTF-8, a cut between the two would damage the
        // letter if pieces ended at any byte.
        const QByteArray letter = utf8 ? "\xc3\xa9" : "\xe9";
        QByteArray input = QByteArray("msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=") + charset
            + "\\n\"\n\"Content-Transfer-Encoding: 8bit\\n\"\n\n";
        // An entry with a four-digit number takes 87 bytes in UTF-8, so the input comes to about
        // half a megabyte. Its msgstr runs over three lines, which gives a string many chances to
        // straddle two pieces.
        for (int i = 0; i < 6000; ++i) {
            input += "#: src/file" + QByteArray::number(i) + ".c:1\nmsgid \"entry " + QByteArray::number(i) + " caf"
                + letter + "\"\nmsgstr \"\"\n\"first " + letter + QByteArray::number(i) + "\\n\"\n\"second line\"\n\n";
        }
        // The writer ends the last entry with one line feed.
        input.chop(1);
        PoParser parser;
        const PoCatalog catalog = parser.parseData(input, fileName);
        ASSERT_EQ(catalog.entryCount(), 6000);
        const QString e = QString::fromUtf8("\u00e9");
        // One entry from the middle and the last one are spelled out, to show a shift or a lost
        // tail clearly. The comparison of the written bytes below covers the rest.
        EXPECT_EQ(catalog.entry(4321).msgid(), QStringLiteral("entry 4321 caf") + e);
        EXPECT_EQ(catalog.entry(5999).msgstrs(), QStringList{QStringLiteral("first ") + e + QStringLiteral("5999\nsecond line")});
        EXPECT_TRUE(parser.warnings().isEmpty());
        EXPECT_EQ(PoWriter().encodeCatalog(fileName, catalog), input);
    }

    QByteArray damaged = header("UTF-8");
    for (int i = 0; i < 20000; ++i)
        damaged += "msgid \"entry " + QByteArray::number(i) + "\"\nmsgstr \"text\"\n\n";
    // The loop makes entries 0 to 19999, so this one has index 20000. The single invalid byte of
    // the file stands near its very end, where a check of the first piece alone would miss it.
    damaged += "msgid \"last\"\nmsgstr \"b\xff\"\n";
    PoParser parser;
    const PoCatalog catalog = parser.parseData(damaged, fileName);
    ASSERT_EQ(catalog.entryCount(), 20001);
    EXPECT_EQ(catalog.entry(20000).msgstrs(), QStringList{QString::fromUtf8("b\ufffd")});
    ASSERT_EQ(parser.warnings().size(), 1);
    EXPECT_TRUE(parser.warnings().first().message().contains(QStringLiteral("not valid UTF-8")));
}

// A large file is read in pieces, cut at empty lines after a message; the
// result is what one pass gives, down to the lines kept, line numbers,
// wrapping measures, warnings and the first error. Tiny pieces cut these
// files at every place that is allowed.
TEST(PoParser, ReadsInPiecesWhatOnePassReads)
{
    QByteArray pieces = header("UTF-8");
    for (int i = 0; i < 40; ++i) {
        const QByteArray n = QByteArray::number(i);
        pieces += "# comment " + n + "\n#, c-format\nmsgid \"entry " + n + "\"\nmsgstr \"\"\n\"wrapped text that "
            + "goes on \"\n\"and on " + n + "\"\n\n";
        // The remainders spread the kinds of message unevenly, so that they meet in different
        // orders: plurals at 4, 13, 22 and 31, obsolete blocks at 6, 19 and 32, no-wrap messages
        // at 3, 14, 25 and 36. The plural forms stand in reverse order and are followed by two
        // empty lines, not one.
        if (i % 9 == 4)
            pieces += "msgid \"plural " + n + "\"\nmsgid_plural \"plurals\"\nmsgstr[1] \"b\"\nmsgstr[0] \"a\"\n\n\n";
        if (i % 13 == 6)
            pieces += "#~ msgid \"old " + n + "\"\n#~ msgstr \"alt\"\n\n";
        if (i % 11 == 3)
            pieces += "#, no-wrap\nmsgid \"raw " + n + "\"\nmsgstr \"\"\n\"a line that is not wrapped\"\n\"x\"\n\n";
        // The empty lines between the comment, the msgid and the msgstr lie inside one message. A
        // cut at either would part the comment from its message or leave a msgstr without a msgid,
        // which is an error.
        if (i % 10 == 7)
            pieces += "# before a message past an empty line\n\nmsgid \"far " + n + "\"\n\nmsgstr \"\"\n\"text\"\n\n";
    }
    QByteArray invalid = pieces;
    // A raw invalid byte in one message and invalid escapes in two others, far apart, so with
    // small pieces the warnings arise in different pieces and must still come out as from one
    // pass.
    invalid.insert(invalid.indexOf("entry 12"), "\xff");
    // The text searched for is 18 characters long, from "entry" to the opening quote of msgstr, so
    // the escape lands just inside the string. Any change to how the messages are built above has
    // to keep this count right.
    invalid.insert(invalid.indexOf("entry 20\"\nmsgstr \"") + 18, "\\377 ");
    invalid.insert(invalid.indexOf("entry 33\"\nmsgstr \"") + 18, "\\376 ");
    QByteArray latin1 = pieces;
    // Every piece after the first holds Latin-1 bytes but no header, so it can be read correctly
    // only with the charset found at the start of the file.
    latin1.replace("UTF-8", "ISO-8859-1").replace("wrapped", "wr\xe4pped");
    QByteArray twoErrors = pieces;
    // The later error goes in before message 31 and the earlier one before message 17. Both
    // readings must report the one at 17, even if a piece further down has failed as well.
    twoErrors.insert(twoErrors.indexOf("# comment 31"), "msgfoo \"b\"\n");
    twoErrors.insert(twoErrors.indexOf("# comment 17"), "msgstr[0] \"a\"\n\n");
    // The header among the messages and obsolete blocks.
    QByteArray headerInside = QByteArray(pieces).mid(header("UTF-8").size());
    // The header was taken off the front and is put back in front of an obsolete block. The place
    // is found by text and exists because 19 leaves 6 when divided by 13; another remainder in the
    // loop above would take it away.
    headerInside.insert(headerInside.indexOf("#~ msgid \"old 19\""), header("UTF-8"));

    struct Case {
        const char* name;
        QByteArray input;
    } cases[] = {
        {"messages of every kind", pieces},
        {"a second header entry", pieces + header("UTF-8") + "msgid \"z\"\nmsgstr \"y\"\n"},
        {"a header among the messages", headerInside},
        {"trailing comments and empty lines", pieces + "# the end\n\n\n"},
        {"invalid bytes and escapes", invalid},
        {"ISO-8859-1", latin1},
        {"the first of two errors", twoErrors},
        {"an error in the last message", pieces + "msgid \"q\"\nmsgstr \"a\"\nmsgstr \"b\"\n"},
        {"no empty line to cut at", QByteArray(pieces).replace("\n\n", "\n")},
        {"a CRLF file", QByteArray(pieces).replace("\n", "\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares two readings with each other, not with a written-out result. A mistake that
        // both make alike passes here and is left to the tests that spell out their values.
        EXPECT_EQ(describeParse(c.input, 1), describeParse(c.input, 0));
    }

    // Empty lines inside messages (between comments, before msgid and before
    // msgstr) are no place to cut. The padding moves the cuts of two and
    // three pieces across a whole message, so one lands on each such line.
    QByteArray spaced = header("UTF-8");
    // Ends up as the size of the last message, 78 bytes with its two-digit number. The range of
    // the padding is derived from it.
    qsizetype messageBytes = 0;
    for (int i = 0; i < 30; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray message = "# note " + n + "\n\n#. extracted\n\n#: src/f.c:" + n + "\nmsgid \"entry " + n
            + "\"\n\nmsgstr \"\"\n\"text " + n + "\"\n\n";
        spaced += message;
        messageBytes = message.size();
    }
    // Three message lengths are needed because the first cut of three pieces moves by a third of
    // the padding: 234 bytes move it by 78, one whole message. A step of 2 moves the cut of two
    // pieces by one byte and that of three by at most one, so no line is jumped over.
    for (qsizetype pad = 0; pad <= 3 * messageBytes; pad += 2) {
        // The padding is a comment at the very end. It changes the size of the file, and with it
        // the cuts, while the messages stay at their places.
        const QByteArray input = spaced + "# " + QByteArray(pad, 'x') + "\n";
        const QStringList onePass = describeParse(input, 0);
        for (int pieceCount : {2, 3}) {
            SCOPED_TRACE(qPrintable(QStringLiteral("padding %1, %2 pieces").arg(pad).arg(pieceCount)));
            EXPECT_EQ(describeParse(input, input.size() / pieceCount), onePass);
        }
    }

    const QStringList fixtures = QDir(VX_DATA("")).entryList({QStringLiteral("*.po"), QStringLiteral("*.pot")});
    // Without this, a wrong data directory would leave the loop with nothing to do and the test
    // would pass. Any .po or .pot file added to that directory is picked up by itself.
    ASSERT_FALSE(fixtures.isEmpty());
    for (const QString& name : fixtures) {
        SCOPED_TRACE(qPrintable(name));
        const QByteArray bytes = TestSupport::readBytes(VX_DATA("") + QLatin1Char('/') + name);
        EXPECT_EQ(describeParse(bytes, 1), describeParse(bytes, 0));
    }
}

TEST(PoParser, ReadsEntries)
{
    // One run of text with the irregular forms side by side. The second message follows the first
    // with no empty line between them, so its comment line has to end the message before it.
    const QByteArray input = header("UTF-8")
        + "# translator\n"
          "#\n"
          "#. extracted\n"
          "#: a.c:1 b.c:2\n"
          "#: c.c:3\n"
          "#, fuzzy,, c-format\n"
          "#| msgid \"Old\"\n"
          "msgctxt \"menu\"\n"
          "msgid \"Op\"\n"
          "\"en\"\n"
          "msgstr \"\xc3\x96\"\n"
          "\"ffnen\"\n"
          "#,fuzzy\n"
          "msgctxt \"\"\n"
          "msgid \"%d file\"\n"
          "msgid_plural \"%d files\"\n"
          "msgstr[1] \"second\"\n"
          "msgstr[0] \"first\"\n"
          "msgstr[3] \"third\"\n"
          "\n"
          "msgid \"one value\"\n"
          "msgstr \"one\"\n"
          "\n"
          "msgid \"overwritten\"\n"
          "msgid \"kept\"\n"
          "msgstr \"\"\n"
          "\n"
          "msgid \"\"\n"
          "msgstr \"Second-Header: dropped\\n\"\n"
          "\n"
          "# dangling comment\n"
          "msgid \"no msgstr\"\n";
    const PoCatalog catalog = parse(input);
    // Six messages follow the header, but two give no entry: the second one with an empty msgid
    // and the last one, which has no msgstr. Neither raises an error.
    ASSERT_EQ(catalog.entryCount(), 4);

    const PoEntry& first = catalog.entry(0);
    // A bare # is kept as an empty comment and not dropped, since the line would otherwise be
    // missing from the list.
    EXPECT_EQ(first.translatorComments(), (QStringList{QStringLiteral("translator"), QString()}));
    EXPECT_EQ(first.extractedComments(), QStringList{QStringLiteral("extracted")});
    // One string per line of references: a.c:1 and b.c:2 stay together because they share a line.
    EXPECT_EQ(first.references(), (QStringList{QStringLiteral("a.c:1 b.c:2"), QStringLiteral("c.c:3")}));
    // The doubled comma leaves an empty flag in the list between the two real ones.
    EXPECT_EQ(first.flags(), (QStringList{QStringLiteral("fuzzy"), QString(), QStringLiteral("c-format")}));
    EXPECT_EQ(first.previous(), QStringList{QStringLiteral("msgid \"Old\"")});
    EXPECT_EQ(first.msgctxt(), QStringLiteral("menu"));
    EXPECT_EQ(first.msgid(), QStringLiteral("Open"));
    EXPECT_TRUE(first.msgidPlural().isNull());
    EXPECT_EQ(first.msgstrs(), QStringList{QString::fromUtf8("\u00d6ffnen")});

    const PoEntry& plural = catalog.entry(1);
    // A flag line needs a blank after the comma. "#,fuzzy" counts as a translator comment with the
    // text ",fuzzy", and the entry has no flags.
    EXPECT_EQ(plural.translatorComments(), QStringList{QStringLiteral(",fuzzy")});
    EXPECT_TRUE(plural.flags().isEmpty());
    // A context that is given but empty is not the same as none, so both halves are checked: not
    // null, yet empty.
    EXPECT_FALSE(plural.msgctxt().isNull());
    EXPECT_TRUE(plural.msgctxt().isEmpty());
    EXPECT_TRUE(plural.isPlural());
    // Forms by their index, whatever the order of the lines; a gap is empty.
    EXPECT_EQ(plural.msgstrs(), (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral(""),
                                             QStringLiteral("third")}));

    EXPECT_EQ(catalog.entry(2).msgstrs(), QStringList{QStringLiteral("one")});
    // A second msgid before any msgstr replaces the first one without an error, unlike a second
    // msgstr, which is refused.
    EXPECT_EQ(catalog.entry(3).msgid(), QStringLiteral("kept"));
    EXPECT_EQ(catalog.entry(3).msgstrs(), QStringList{QString()});
    // The field of the second header must not be merged into the first.
    EXPECT_EQ(catalog.header().fieldNames(), QStringList{QStringLiteral("Content-Type")});
}

// gettext's lexer reads keywords and strings wherever they stand on a line:
// a message on one line, strings side by side, two messages on one line.
TEST(PoParser, ReadsKeywordsAndStringsAsGettextDoesOnOneLine)
{
    struct Case {
        const char* name;
        QByteArray input;
        // msgctxt|msgid|msgid_plural=msgstrs, per entry, and each entry's line.
        QStringList entries;
        QList<int> lines;
    } cases[] = {
        {"message on one line", "msgid \"b\" msgstr \"B\"\n", {"<null>|b|<null>=B"}, {1}},
        {"strings side by side", "msgid \"c\" \"d\" msgstr \"C\"  \"D\"\n", {"<null>|cd|<null>=CD"}, {1}},
        {"context and plural forms", "msgctxt \"k\" msgid \"%d f\" msgid_plural \"%d fs\" msgstr[0] \"a\" msgstr[1] \"b\"\n",
         {"k|%d f|%d fs=a,b"}, {1}},
        {"escaped quotes", "msgid \"say \\\"x\\\"\" msgstr \"\\\"y\\\"\"\n", {"<null>|say \"x\"|<null>=\"y\""}, {1}},
        {"two messages on one line", "msgid \"x\" msgstr \"X\" msgid \"y\" msgstr \"Y\"\nmsgid \"z\"\nmsgstr \"Z\"\n",
         {"<null>|x|<null>=X", "<null>|y|<null>=Y", "<null>|z|<null>=Z"}, {1, 1, 2}},
        {"continuation after a one-line start", "msgid \"long\" msgstr \"\"\n\"continued\"\n\nmsgid \"n\"\nmsgstr \"N\"\n",
         {"<null>|long|<null>=continued", "<null>|n|<null>=N"}, {1, 4}},
        {"keyword after a continuation line", "msgid \"\"\n\"a\" msgstr \"A\"\n", {"<null>|a|<null>=A"}, {1}},
        // What does not read as strings stays one string between the first
        // and the last quote, as it always did.
        {"unescaped quote inside", "msgid \"a\"b\"\nmsgstr \"c\"\n", {"<null>|a\"b|<null>=c"}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PoCatalog catalog = parse(c.input);
        QStringList entries;
        QList<int> lines;
        for (const PoEntry& entry : catalog.entries()) {
            // Marks null strings as describe() does, so a message without a context cannot pass
            // for one with an empty context.
            const auto text = [](const QString& string) { return string.isNull() ? QStringLiteral("<null>") : string; };
            entries << text(entry.msgctxt()) + QLatin1Char('|') + entry.msgid() + QLatin1Char('|')
                    + text(entry.msgidPlural()) + QLatin1Char('=') + entry.msgstrs().join(QLatin1Char(','));
            lines << entry.lineNumber();
        }
        EXPECT_EQ(entries, c.entries);
        EXPECT_EQ(lines, c.lines);
        // Written back unedited, every line stays as it was.
        EXPECT_EQ(PoWriter().encodeCatalog(fileName, catalog), c.input);
    }
}

// gettext drops such bytes with an error; keeping the escape loses nothing
// and saves the file as it was.
TEST(PoParser, KeepsEscapesOfBytesTheCharsetCannotDecode)
{
    // \377 can occur nowhere in UTF-8, and \xC3 opens a two-byte character that the closing quote
    // cuts short, so both stay escapes. \303\251 between them is a whole character and is decoded
    // to é.
    const QByteArray input = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                             "msgid \"a\"\nmsgstr \"\\377x\\303\\251 \\xC3\"\n";
    PoParser parser;
    const PoCatalog catalog = parser.parseData(input, fileName);
    ASSERT_EQ(catalog.entryCount(), 1);
    const QString text = catalog.entry(0).msgstrs().value(0);
    // restore() gives the kept escapes as they are spelled in the file, octal or hexadecimal.
    EXPECT_EQ(PoEscapes::restore(text), QString::fromUtf8("\\377x\u00e9 \\xC3"));
    EXPECT_FALSE(text.contains(QChar(0xFFFD)));
    // Two escapes are kept, but they share a msgstr and give one warning, with the line of that
    // msgstr.
    ASSERT_EQ(parser.warnings().size(), 1);
    EXPECT_EQ(parser.warnings().first().message(),
              QStringLiteral("de.po:5: escapes of bytes that are not valid UTF-8 are kept as they are written"));
    // Unchanged, the entry is written as read; changed, in the writer's form.
    EXPECT_EQ(PoWriter().encodeCatalog(fileName, catalog), input);
    PoCatalog changed = catalog;
    // Sets the value it already has. That is enough for the entry to count as changed, so the
    // writer composes it anew and does not repeat the lines it was read from.
    changed.entry(0).setMsgstrs(changed.entry(0).msgstrs());
    QByteArray expected = input;
    // The decoded pair is written as the plain bytes of é, while \377 and \xC3 keep their spelling
    // even in a changed entry.
    expected.replace("\\303\\251", "\xc3\xa9");
    EXPECT_EQ(PoWriter().encodeCatalog(fileName, changed), expected);
}

TEST(PoParser, UnescapesStrings)
{
    struct Case {
        const char* name;
        // The value with its quotes, as it stands after msgstr. It may span several lines, as in
        // the case of the empty continuation strings, which add nothing to the text.
        QByteArray quoted;
        // Numeric escapes name bytes: octal 101 is 65, the letter A, and octal 60 is 48, the digit
        // 0. They are put together before decoding, so \303\251 becomes one letter. In \\101 the
        // first backslash escapes the second, and the digits remain plain text.
        QString expected;
    } cases[] = {
        {"C escapes", "\"a\\tb\\n\\\"q\\\" \\\\ \\a\\b\\f\\r\\v\"", QString::fromUtf8("a\tb\n\"q\" \\ \a\b\f\r\v")},
        {"unknown escape stays", "\"\\q\"", QStringLiteral("\\q")},
        {"octal and hex escapes", "\"\\101\\x42\\x4a\\60\"", QStringLiteral("ABJ0")},
        {"octal bytes in the file's charset", "\"caf\\303\\251\"", QString::fromUtf8("caf\u00e9")},
        {"escaped backslash before digits", "\"\\\\101 \\\\x41\"", QStringLiteral("\\101 \\x41")},
        {"empty continuation quote", "\"a\"\n\"\"\n\"\"", QStringLiteral("a")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PoCatalog catalog = parse(header("UTF-8") + "msgid \"x\"\nmsgstr " + c.quoted + "\n");
        ASSERT_EQ(catalog.entryCount(), 1);
        EXPECT_EQ(catalog.entry(0).msgstrs(), QStringList{c.expected});
    }
}

// Obsolete messages are kept as lines with their markers and are not taken apart into fields. The
// comments above the first #~ line belong to its block, and the empty line starts a new block, so
// the second holds just its own two lines.
TEST(PoParser, StoresObsoleteBlocksWithTheirComments)
{
    const PoCatalog catalog = parse(header("UTF-8")
                                    + "msgid \"a\"\nmsgstr \"b\"\n\n"
                                      "# Removed.\n"
                                      "#\n"
                                      "#. extracted\n"
                                      "#: x.c:1\n"
                                      "#, fuzzy, c-format\n"
                                      "#| msgid \"older\"\n"
                                      "#~ msgid \"old\"\n"
                                      "#~| msgid \"older\"\n"
                                      "#~ msgstr \"alt\"\n"
                                      "\n"
                                      "#~ msgid \"second\"\n"
                                      "#~ msgstr \"zweite\"\n");
    EXPECT_EQ(catalog.entryCount(), 1);
    ASSERT_EQ(catalog.obsoleteBlockCount(), 2);
    EXPECT_EQ(catalog.obsoleteBlock(0),
              (QStringList{QStringLiteral("# Removed."), QStringLiteral("#"),
                           QStringLiteral("#. extracted"), QStringLiteral("#: x.c:1"),
                           QStringLiteral("#, fuzzy, c-format"), QStringLiteral("#| msgid \"older\""),
                           QStringLiteral("#~ msgid \"old\""), QStringLiteral("#~| msgid \"older\""),
                           QStringLiteral("#~ msgstr \"alt\"")}));
    EXPECT_EQ(catalog.obsoleteBlock(1),
              (QStringList{QStringLiteral("#~ msgid \"second\""), QStringLiteral("#~ msgstr \"zweite\"")}));
}

TEST(PoParser, MeasuresTheWrapWidth)
{
    // The first string has 75 characters, and its two quotes make 77, the width expected below.
    const QByteArray wrapped79 =
        "msgid \"\"\n"
        "\"This message has many references that the tools wrap over several lines of \"\n"
        "\"comments.\"\n"
        "msgstr \"\"\n";
    // The long word fills a line by itself and could not be broken, so its length says nothing
    // about the width in use. Of the lines left, " for details." is the widest: 13 characters and
    // two quotes make 15.
    const QByteArray url =
        "msgid \"\"\n"
        "\"See \"\n"
        "\"aVeryLongIdentifierWithoutAnyBreakOpportunityInsideThatIsWiderThanTheColumnItself\"\n"
        "\" for details.\"\n"
        "msgstr \"\"\n";
    // A width of -1 means that no wrapping was found. A long string on a single line does not
    // count as wrapped, nor does one that is split just after its line feeds. The last case checks
    // that the no-wrap flag ends with its own entry.
    struct Case {
        const char* name;
        QByteArray input;
        int expected;
    } cases[] = {
        {"strings on one line",
         "msgid \"A rather long message that stays on one line however long it gets, well past the column.\"\n"
         "msgstr \"\"\n",
         -1},
        {"split only after line feeds", "msgid \"\"\n\"first line\\n\"\n\"second\"\nmsgstr \"\"\n", -1},
        {"wrapped", wrapped79, 77},
        {"a lone long word does not count", url, 15},
        {"no-wrap entry is not measured",
         "#, no-wrap\nmsgid \"\"\n\"first part \"\n\"second part\"\nmsgstr \"\"\n", -1},
        {"no-wrap does not stop the next entry",
         "#, no-wrap\nmsgid \"a\"\nmsgstr \"\"\n\n" + wrapped79, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse(c.input).wrapWidth(), c.expected);
    }
}

TEST(PoParser, CjkFlagFollowsTheExactName)
{
    PoLineReader reader;
    reader.setData("msgid \"a\"\n", QStringLiteral("GBK"), fileName);
    EXPECT_TRUE(reader.isCjk());
    // The same reader is used again on purpose: setData() has to set the flag afresh, not leave
    // the one from the name before.
    reader.setData("msgid \"a\"\n", QStringLiteral("gbk"), fileName);
    EXPECT_FALSE(reader.isCjk());
}

TEST(PoParser, ReadsFilesWithCrLfLineEnds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("crlf.po"));
    // A carriage return left on a line would show up at the end of the comment, or as text after a
    // closing quote.
    TestSupport::writeBytes(path, "# comment\r\nmsgid \"a\"\r\nmsgstr \"\"\r\n\"b\"\r\n");
    PoParser parser;
    const PoCatalog& catalog = parser.parseFile(path);
    ASSERT_EQ(catalog.entryCount(), 1);
    EXPECT_EQ(catalog.entry(0).translatorComments(), QStringList{QStringLiteral("comment")});
    EXPECT_EQ(catalog.entry(0).msgstrs(), QStringList{QStringLiteral("b")});

    // parseFile() is the call that touches the disk, so a missing file can be tested here but not
    // through parse(). The type expected is Error.
    EXPECT_THROW(PoParser().parseFile(dir.filePath(QStringLiteral("missing.po"))), Error);
}

// The second half of a character beyond the BMP lies in the marks' range.
TEST(PoParser, KeepsCharactersBeyondTheBasicPlaneAsTheyAre)
{
    // U+E5C24 and U+1F600, which UTF-16 stores as DB57 DC24 and D83D DE00. Taken alone, DC24 or
    // DE00 could pass for a mark, so the code has to see that it follows the first half of a pair.
    const QByteArray input = "msgid \"a\"\nmsgstr \"\xf3\xa5\xb0\xa4 \xf0\x9f\x98\x80\"\n";
    PoParser parser;
    const PoCatalog catalog = parser.parseData(input, fileName);
    EXPECT_EQ(PoWriter().encodeCatalog(fileName, catalog), input);
}
