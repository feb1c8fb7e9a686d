/*
 * Checks the functions that measure text in display columns and choose where a string may be split
 * into lines. The cases build on each other: character widths first, then whether a break exists
 * at all, then whole segmentations with a width and a mask of forbidden breaks. The last test
 * covers the byte strings that carry the break marks.
 */
#include "formats/TextMeasure.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(TextMeasure, CjkEncodingsAreNamedExactly)
{
    for (const char* name : {"EUC-JP", "GB2312", "GBK", "EUC-TW", "BIG5", "EUC-KR", "CP949", "JOHAB"})
        EXPECT_TRUE(isCjkEncoding(QString::fromLatin1(name))) << name;
    // The comparison is case-sensitive, so lower-case spellings of listed names are refused as
    // well.
    for (const char* name : {"gbk", "euc-jp", "UTF-8", "SHIFT_JIS", ""})
        EXPECT_FALSE(isCjkEncoding(QString::fromLatin1(name))) << name;
}

TEST(TextMeasure, DisplayWidth)
{
    struct Case {
        const char* name;
        QString text;
        // Matters for characters of ambiguous width, such as the degree sign: one column normally,
        // two in a CJK encoding.
        bool cjk;
        int expected;
    } cases[] = {
        {"ascii", QStringLiteral("abc"), false, 3},
        {"wide characters", QString::fromUtf8("\u65e5\u672c"), false, 4},
        {"control characters count 0", QStringLiteral("a\tb\x01"), false, 2},
        {"combining mark", QString::fromUtf8("e\u0301"), false, 1},
        {"surrogate pair is one code point", QString::fromUtf8("\U0001F600"), false, 2},
        {"ambiguous width", QString::fromUtf8("\u00b0\u00d7"), false, 2},
        {"ambiguous width in a CJK encoding", QString::fromUtf8("\u00b0\u00d7"), true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(displayWidth(c.text, c.cjk), c.expected);
    }
}

TEST(TextMeasure, CanBreak)
{
    EXPECT_TRUE(canBreak(QStringLiteral("two words"), false));
    EXPECT_FALSE(canBreak(QStringLiteral("oneword"), false));
    // A blank at the very end offers no break, as nothing would follow it on the next line.
    EXPECT_FALSE(canBreak(QStringLiteral("trailing "), false));
    EXPECT_FALSE(canBreak(QString(), false));
    // Ideographs may be separated without any blank between them.
    EXPECT_TRUE(canBreak(QString::fromUtf8("\u65e5\u672c\u8a9e"), false));
}

TEST(TextMeasure, LineBreakSegments)
{
    struct Case {
        const char* name;
        QString text;
        int width;
        // Columns already taken before the text. With 4 taken and a width of 11, "aaa bbb " would
        // end at column 12, its blank included, so the break comes after "aaa ".
        int startColumn;
        // One mark for each character, not for each UTF-8 byte; an "x" forbids a break before the
        // character at its index. In the first mask case it sits at index 4, the first "b", so
        // "aaa bbb " stays together although it takes 8 columns of 7.
        QByteArray mask;
        QStringList expected;
    } cases[] = {
        {"breaks after blanks", QStringLiteral("aaa bbb ccc"), 6, 0, {},
         {QStringLiteral("aaa "), QStringLiteral("bbb "), QStringLiteral("ccc")}},
        {"fits", QStringLiteral("aaa bbb ccc"), 11, 0, {}, {QStringLiteral("aaa bbb ccc")}},
        {"start column", QStringLiteral("aaa bbb ccc"), 11, 4, {},
         {QStringLiteral("aaa "), QStringLiteral("bbb ccc")}},
        {"mask forbids a break", QStringLiteral("aaa bbb ccc"), 7, 0, QByteArray("    x      "),
         {QStringLiteral("aaa bbb "), QStringLiteral("ccc")}},
        {"mask of another length is ignored", QStringLiteral("aaa bbb ccc"), 6, 0, QByteArray("xxx"),
         {QStringLiteral("aaa "), QStringLiteral("bbb "), QStringLiteral("ccc")}},
        {"mask maps to multibyte characters", QString::fromUtf8("\u00e4\u00e4 \u00f6\u00f6 c"), 3, 0,
         QByteArray("   x   "), {QString::fromUtf8("\u00e4\u00e4 \u00f6\u00f6 "), QStringLiteral("c")}},
        {"unbreakable word stays whole", QStringLiteral("a verylongword b"), 5, 0, {},
         {QStringLiteral("a "), QStringLiteral("verylongword "), QStringLiteral("b")}},
        {"wide characters take two columns", QString::fromUtf8("\u65e5\u672c\u8a9e"), 4, 0, {},
         {QString::fromUtf8("\u65e5\u672c"), QString::fromUtf8("\u8a9e")}},
        {"empty text", QString(), 10, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lineBreakSegments(c.text, c.width, c.startColumn, 0, c.mask, false), c.expected);
    }
}

TEST(TextMeasure, SplitAtBreaksAndMarkNoBreak)
{
    // A break mark splits before the byte at its index: "|" at 2 starts "cde" and "!" at 5 starts
    // "f". The mark at 0 adds no empty first piece.
    EXPECT_EQ(splitAtBreaks("abcdef", "|x|xx!"),
              (QStringList{QStringLiteral("ab"), QStringLiteral("cde"), QStringLiteral("f")}));
    EXPECT_EQ(splitAtBreaks(QByteArray(), QByteArray()), QStringList());

    QByteArray mask("     ");
    // The end index is exclusive, so 3 to 5 marks the bytes 3 and 4.
    markNoBreak(mask, 3, 5);
    EXPECT_EQ(mask, QByteArray("   xx"));
    // A second call adds its marks and leaves the earlier ones in place.
    markNoBreak(mask, 0, 1);
    EXPECT_EQ(mask, QByteArray("x  xx"));
}
