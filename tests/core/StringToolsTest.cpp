/*
 * Pins down the string helpers by exact results: C-style escaping and its inverse, trademark
 * replacement, natural ordering, digit-run parsing and the collator for displayed names. Escaping
 * and unescaping are checked separately and then tied together by a round trip. The table-driven
 * checks run each row under a trace, so a failing row names itself and the remaining rows still
 * run. The tests share no state and need no particular order.
 */
#include "core/StringTools.h"

#include "support/TestSupport.h"

#include <QCollator>
#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>

TEST(StringTools, EscapeCString)
{
    // Control characters with a letter escape, the double quote and the backslash gain a
    // backslash, while the single quote passes through as it is.
    EXPECT_EQ(escapeCString(QString::fromUtf8("a\a\b\t\n\v\f\r\"\\'z")),
              QStringLiteral("a\\a\\b\\t\\n\\v\\f\\r\\\"\\\\'z"));
    // U+0001 has no letter escape and stays a raw character instead of turning into a hex or octal
    // escape.
    EXPECT_EQ(escapeCString(QString(QChar(1))), QString(QChar(1)));
}

TEST(StringTools, UnescapeCString)
{
    // Unescaping undoes only the letter, quote, question mark and backslash escapes; a lone
    // trailing backslash and numeric escapes keep their backslash. A backslash pair is consumed as
    // one unit, so two backslashes and an n give a backslash and an n, not a line feed.
    struct Case {
        const char* name;
        QString input;
        QString expected;
    } cases[] = {
        {"no backslash", QStringLiteral("plain"), QStringLiteral("plain")},
        {"trailing backslash", QStringLiteral("ab\\"), QStringLiteral("ab\\")},
        {"hex escape kept", QStringLiteral("\\x41"), QStringLiteral("\\x41")},
        {"octal escape kept", QStringLiteral("\\101"), QStringLiteral("\\101")},
        {"escaped backslash then n", QStringLiteral("\\\\n"), QStringLiteral("\\n")},
        {"known escapes", QStringLiteral("\\\"\\'\\?\\a\\b\\f\\n\\r\\t\\v"),
         QString::fromUtf8("\"'?\a\b\f\n\r\t\v")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(unescapeCString(c.input), c.expected);
    }
}

TEST(StringTools, EscapeThenUnescapeGivesInputBack)
{
    // Texts that already look escaped are the risky ones: the backslash of \x41 is doubled on the
    // way out and must come back single, with nothing decoded.
    const QString inputs[] = {
        QString::fromUtf8("tab\there \"quoted\" back\\slash\r\n"),
        QStringLiteral("\\x41 and \\n literally"),
        QStringLiteral("ends with \\"),
        QString::fromUtf8("\a\b\v\f' ?"),
    };
    for (const QString& input : inputs)
        EXPECT_EQ(unescapeCString(escapeCString(input)), input);
}

TEST(StringTools, ReplaceTrademarkSymbols)
{
    // The C mark is replaced in either case, but TM and R only in upper case.
    EXPECT_EQ(replaceTrademarkSymbols(QStringLiteral("X(TM) Y(R) Z(C) w(c) (tm) (r)")),
              QString::fromUtf8("X\u2122 Y\u00ae Z\u00a9 w\u00a9 (tm) (r)"));
}

TEST(StringTools, NaturalCompare)
{
    // Results must be exactly -1, 0 or 1, not just of the right sign. Case counts only when the
    // rest is equal: "File" sorts after "file" but before "filea". At equal value more leading
    // zeros come first, so "x010" precedes "x10".
    struct Case {
        QString left;
        QString right;
        int expected;
    } cases[] = {
        {QStringLiteral("same"), QStringLiteral("same"), 0},
        {QStringLiteral("x9"), QStringLiteral("x10"), -1},
        {QStringLiteral("file2"), QStringLiteral("file10"), -1},
        {QStringLiteral("a"), QStringLiteral("A"), -1},
        {QStringLiteral("A"), QStringLiteral("a"), 1},
        {QStringLiteral("Ab"), QStringLiteral("aB"), 1},
        {QStringLiteral("File"), QStringLiteral("file"), 1},
        {QStringLiteral("File"), QStringLiteral("filea"), -1},
        {QStringLiteral("x010"), QStringLiteral("x10"), -1},
        {QStringLiteral("a01"), QStringLiteral("a1"), -1},
        {QStringLiteral("5"), QStringLiteral("a"), -1},
        {QString::fromUtf8("\u00e9"), QStringLiteral("e"), 1},
        {QStringLiteral("e"), QString::fromUtf8("\u00e9"), -1},
        {QString::fromUtf8("\u00e9"), QStringLiteral("f"), -1},
        {QStringLiteral("f"), QString::fromUtf8("\u00e9"), 1},
        {QString(QChar(0xF907)), QString(QChar(0xF908)), -1}, // equal characters; whole-string tie-break
        // Digit runs beyond 64 bits compare by value, leading zeros aside.
        {QStringLiteral("n1234567890123456789012345"), QStringLiteral("n1234567890123456789012346"), -1},
        {QStringLiteral("n9999999999999999999999999"), QStringLiteral("n10000000000000000000000000"), -1},
        {QStringLiteral("n0000000000000000000000002"), QStringLiteral("n10"), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.left + QStringLiteral(" vs ") + c.right).toStdString());
        EXPECT_EQ(naturalCompare(c.left, c.right), c.expected);
    }
}

TEST(StringTools, NaturalCompareTreatsCompatibilityIdeographsAsEqualCharacters)
{
    // U+F907 and U+F908 both decompose to U+9F9C: the following characters decide.
    const QString a = QString(QChar(0xF907)) + QLatin1Char('b');
    // The plain code points would put a first, as 0xF907 is below 0xF908; a positive result shows
    // that b against a decided.
    const QString b = QString(QChar(0xF908)) + QLatin1Char('a');
    EXPECT_GT(naturalCompare(a, b), 0);
}

TEST(StringTools, ParseDigitRun)
{
    // Parsing starts after the x, reads 042 as 42 and leaves the position at 4, the index of y.
    qsizetype pos = 1;
    EXPECT_EQ(parseDigitRun(QStringLiteral("x042y"), pos), 42u);
    EXPECT_EQ(pos, 4);
    pos = 0;
    // Without a digit at the position the value is 0 and the position stays put, which is how a
    // caller tells this from a parsed zero.
    EXPECT_EQ(parseDigitRun(QStringLiteral("abc"), pos), 0u);
    EXPECT_EQ(pos, 0);
}

TEST(StringTools, DisplayCollationKeepsNumbersInOrderInTheCLocale)
{
    const auto sorted = [](const QCollator& collator) {
        QStringList names{"a10", "b1", "a2", "a1", "a02b", "file20", "file3"};
        std::sort(names.begin(), names.end(), collator);
        return names;
    };
    // "a02b" stands between "a2" and "a10" because 02 counts as 2 and the trailing b makes it the
    // longer name.
    const QStringList expected{"a1", "a2", "a02b", "a10", "b1", "file3", "file20"};
    EXPECT_EQ(sorted(makeDisplayCollator(QLocale::c())), expected);
    EXPECT_EQ(sorted(makeDisplayCollator(QLocale(QLocale::German, QLocale::Germany))), expected);
    // The process's own collation, when it runs in the C locale (as the test
    // runs do unless LANG says otherwise).
    if (QLocale().language() == QLocale::C) {
        EXPECT_EQ(sorted(displayCollator()), expected);
    }
}
