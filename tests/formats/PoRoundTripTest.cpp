#include "formats/PoParser.h"
#include "formats/PoWriter.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The first line that differs, so a failure shows where the writer went astray.
std::string firstDifference(const QByteArray& expected, const QByteArray& actual)
{
    const QList<QByteArray> e = expected.split('\n');
    const QList<QByteArray> a = actual.split('\n');
    for (qsizetype i = 0; i < qMax(e.size(), a.size()); ++i) {
        const QByteArray left = e.value(i);
        const QByteArray right = a.value(i);
        if (left != right) {
            return "line " + std::to_string(i + 1) + "\n  expected: " + left.toStdString()
                + "\n  actual:   " + right.toStdString();
        }
    }
    return "no line differs";
}

class PoRoundTrip : public testing::TestWithParam<const char*>
{
};

TEST_P(PoRoundTrip, SavesAnUneditedFileByteForByte)
{
    const QString path = TestSupport::dataPath(VX_TEST_DATA_DIR, QString::fromUtf8(GetParam()));
    const QByteArray original = TestSupport::readBytes(path);
    PoParser parser;
    const PoCatalog catalog = parser.parseFile(path);
    EXPECT_TRUE(parser.warnings().isEmpty());
    const QByteArray saved = PoWriter().encodeCatalog(path, catalog);
    EXPECT_TRUE(saved == original) << firstDifference(original, saved);
}

INSTANTIATE_TEST_SUITE_P(GettextToolOutput, PoRoundTrip,
                         testing::Values("every-line-kind.po", "msgmerge-previous.po",
                                         "latin1-charset.po", "no-wrap.po", "wrapped-at-79.po",
                                         "wrapped-at-60.po", "directives-at-wrap-column.po",
                                         "template.pot", "euc-jp-charset.po",
                                         "python-format-flag-at-wrap-column.po", "one-line-entries.po",
                                         "messages-sharing-a-line.po", "obsolete-between.po", "comments-without-blank.po"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name) {
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             }
                             return name;
                         });

} // namespace

// An edited entry is written by the writer's rules; what it wrote must read
// back with the same wrap width, so the next edit wraps the same way, and a
// second save of what a save wrote gives the same bytes.
TEST(PoRoundTrip, EditedEntriesKeepTheMeasuredWrapWidth)
{
    const struct {
        int width;
        const char* text;
    } cases[] = {
        {15, "ab cd ef\\n"},          // fits only under an empty first string
        {30, "one two three four five six seven eight nine"},
        {79, "a b c d e f g h i j k l m n o p q r s t u v w x y z a b c d e f g h i j k l m n o p q r s t u v w x y z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        PoCatalog catalog;
        catalog.setWrapWidth(c.width);
        PoEntry entry;
        entry.setMsgid(QStringLiteral("id"));
        entry.setMsgstrs({QString::fromUtf8(c.text).replace(QStringLiteral("\\n"), QStringLiteral("\n"))});
        catalog.addEntry(entry);
        const QByteArray first = PoWriter().encodeCatalog(QStringLiteral("de.po"), catalog);
        PoParser parser;
        PoCatalog reread = parser.parseData(first, QStringLiteral("de.po"));
        EXPECT_EQ(reread.wrapWidth() > 0, true) << first.constData();
        EXPECT_LE(reread.wrapWidth(), c.width) << first.constData();
        EXPECT_EQ(PoWriter().encodeCatalog(QStringLiteral("de.po"), reread), first);
        reread.entry(0).setMsgstrs(reread.entry(0).msgstrs());
        EXPECT_EQ(PoWriter().encodeCatalog(QStringLiteral("de.po"), reread), first);
    }
}

// A changed translation leaves the lines of the strings it did not change as
// they were read: a msgid on the line after an empty first string stays
// there, also where it would fit on one line; a changed msgid is written by
// the writer's rules.
TEST(PoRoundTrip, EditedEntriesKeepTheLinesOfTheirMsgid)
{
    const struct {
        const char* name;
        QByteArray file;
        QStringList msgstrs;
        QString msgid; // null: unchanged
        QByteArray expected;
    } cases[] = {
        {"msgid on a continuation line", "#: a.c:1\nmsgid \"\"\n\"text\"\nmsgstr \"x\"\n", {QStringLiteral("y")}, QString(),
         "#: a.c:1\nmsgid \"\"\n\"text\"\nmsgstr \"y\"\n"},
        {"context and plural on continuation lines",
         "msgctxt \"\"\n\"k\"\nmsgid \"\"\n\"one\"\nmsgid_plural \"\"\n\"%d many\"\nmsgstr[0] \"a\"\nmsgstr[1] \"b\"\n",
         {QStringLiteral("c"), QStringLiteral("d")}, QString(),
         "msgctxt \"\"\n\"k\"\nmsgid \"\"\n\"one\"\nmsgid_plural \"\"\n\"%d many\"\nmsgstr[0] \"c\"\nmsgstr[1] \"d\"\n"},
        {"a changed msgid is formatted", "msgid \"\"\n\"text\"\nmsgstr \"x\"\n", {QStringLiteral("x")}, QStringLiteral("new"),
         "msgid \"new\"\nmsgstr \"x\"\n"},
        {"a message on one line is formatted", "msgid \"a\" msgstr \"b\"\n", {QStringLiteral("c")}, QString(),
         "msgid \"a\"\nmsgstr \"c\"\n"},
        {"a comment below the msgid is formatted", "msgid \"\"\n\"a\"\n# note\nmsgstr \"b\"\n", {QStringLiteral("c")},
         QString(), "# note\nmsgid \"a\"\nmsgstr \"c\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PoParser parser;
        PoCatalog catalog = parser.parseData(c.file, QStringLiteral("de.po"));
        ASSERT_EQ(catalog.entryCount(), 1);
        catalog.entry(0).setMsgstrs(c.msgstrs);
        if (!c.msgid.isNull())
            catalog.entry(0).setMsgid(c.msgid);
        const QByteArray saved = PoWriter().encodeCatalog(QStringLiteral("de.po"), catalog);
        EXPECT_EQ(saved, c.expected) << firstDifference(c.expected, saved);
        // What was written reads back to the same message.
        PoParser again;
        const PoCatalog reread = again.parseData(saved, QStringLiteral("de.po"));
        EXPECT_EQ(reread.entry(0).msgid(), catalog.entry(0).msgid());
        EXPECT_EQ(reread.entry(0).msgstrs(), c.msgstrs);
    }
}

// A bare "#," reads as one empty flag and is written back as it stood, also
// when its entry changes.
TEST(PoRoundTrip, KeepsABareFlagLine)
{
    const QByteArray file = "#,\nmsgid \"a\"\nmsgstr \"b\"\n";
    PoParser parser;
    PoCatalog catalog = parser.parseData(file, QStringLiteral("de.po"));
    EXPECT_EQ(PoWriter().encodeCatalog(QStringLiteral("de.po"), catalog), file);
    catalog.entry(0).setMsgstrs({QStringLiteral("c")});
    EXPECT_EQ(PoWriter().encodeCatalog(QStringLiteral("de.po"), catalog), QByteArray("#,\nmsgid \"a\"\nmsgstr \"c\"\n"));
}

// Unchanged entries keep their lines, the header included, however their
// producer wrapped them; blank lines between entries and at the end stay.
TEST(PoRoundTrip, UnchangedEntriesAreWrittenAsRead)
{
    const QByteArray file = "msgid \"\"\nmsgstr \"\"\n\"Report-Msgid-Bugs-To: https://example.org/\"\n\"bugs\\n\"\n"
                            "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n\n"
                            "#:  a.c:1\n#, c-format\nmsgid \"\"\n\"diverted version of '%.250s' \"\n\"(package: %.100s)\"\n"
                            "msgstr \"x\"\n"
                            "msgid \"glued\"\nmsgstr \"y\"\n\n"
                            "#~ msgid \"old\"\n#~ msgstr \"alt\"\n\n";
    PoParser parser;
    PoCatalog catalog = parser.parseData(file, QStringLiteral("de.po"));
    EXPECT_EQ(PoWriter().encodeCatalog(QStringLiteral("de.po"), catalog), file);
    catalog.entry(1).setMsgstrs({QStringLiteral("z")});
    QByteArray edited = file;
    edited.replace("msgstr \"y\"", "msgstr \"z\"");
    EXPECT_EQ(PoWriter().encodeCatalog(QStringLiteral("de.po"), catalog), edited);

    // A comment after the last entry stays where it is when an entry is added.
    PoCatalog commented = parser.parseData("msgid \"a\"\nmsgstr \"b\"\n\n# end of file\n", QStringLiteral("de.po"));
    PoEntry added;
    added.setMsgid(QStringLiteral("new"));
    added.setMsgstrs({QStringLiteral("neu")});
    commented.addEntry(added);
    EXPECT_EQ(PoWriter().encodeCatalog(QStringLiteral("de.po"), commented),
              QByteArray("msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"new\"\nmsgstr \"neu\"\n\n# end of file\n"));
}
