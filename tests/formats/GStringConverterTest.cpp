/*
 * Checks the conversion of bytes to text and back for a charset chosen by name. The decoder yields
 * text from decode and bytes from convert, the encoder yields bytes, and what cannot be converted
 * is reported through an optional bool while the rest is still returned. A name equal to UTF-8
 * apart from case takes a separate path that leaves convert's input alone, so the two paths treat
 * bad bytes differently.
 */
#include "formats/GStringConverter.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(GStringConverter, Latin1DecodesEveryByte)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    GStringDecoder decoder(QStringLiteral("ISO-8859-1"));
    bool error = true;
    const QString text = decoder.decode(all, &error);
    EXPECT_FALSE(error);
    EXPECT_EQ(text, QString::fromLatin1(all));
}

TEST(GStringConverter, EncoderDropsWhatTheCharsetCannotHold)
{
    GStringEncoder encoder(QStringLiteral("ISO-8859-1"));
    bool error = false;
    EXPECT_EQ(encoder.encode(QString::fromUtf8("a\u20acb"), &error), QByteArray("ab"));
    EXPECT_TRUE(error);

    // error is still true from the euro sign above, so this also shows that a lossless conversion
    // resets it.
    EXPECT_EQ(encoder.encode(QString::fromUtf8("\u00e9t\u00e9"), &error), QByteArray("\xe9t\xe9"));
    EXPECT_FALSE(error);
}

TEST(GStringConverter, UnknownEncodingIsInvalid)
{
    GStringDecoder decoder(QStringLiteral("NO-SUCH"));
    EXPECT_FALSE(decoder.isValid());
    EXPECT_EQ(decoder.decode("abc"), QString());
    bool error = false;
    EXPECT_EQ(decoder.convert("abc", &error), QByteArray());
    EXPECT_TRUE(error);

    GStringEncoder encoder(QStringLiteral("NO-SUCH"));
    EXPECT_FALSE(encoder.isValid());
    error = false;
    EXPECT_TRUE(encoder.encode(QStringLiteral("abc"), &error).isEmpty());
    EXPECT_TRUE(error);
}

TEST(GStringConverter, NamesEqualIgnoringCasePassThrough)
{
    for (const char* name : {"UTF-8", "utf-8", "Utf-8"}) {
        SCOPED_TRACE(name);
        GStringDecoder decoder(QString::fromLatin1(name));
        EXPECT_TRUE(decoder.isPassThrough());
        EXPECT_TRUE(decoder.isValid());
        bool error = true;
        // These bytes are not valid UTF-8, yet convert hands them back unchanged.
        EXPECT_EQ(decoder.convert("\xff\xfe", &error), QByteArray("\xff\xfe"));
        EXPECT_TRUE(error); // not written in pass-through
    }
    // Names are compared, not charsets: the missing hyphen is enough to leave pass-through.
    EXPECT_FALSE(GStringDecoder(QStringLiteral("UTF8")).isPassThrough());
}

TEST(GStringConverter, DecodeReportsInvalidBytes)
{
    // The literals are split after \xff because the hex escape would otherwise take in the b.
    struct Case {
        const char* name;
        const char* encoding;
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {"pass-through replaces", "UTF-8", QByteArray("a\xff" "b"), QString::fromUtf8("a\ufffdb")},
        {"iconv drops", "UTF8", QByteArray("a\xff" "b"), QStringLiteral("ab")},
        {"incomplete sequence at the end stops", "UTF8", QByteArray("ab\xc3"), QStringLiteral("ab")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GStringDecoder decoder(QString::fromLatin1(c.encoding));
        bool error = false;
        EXPECT_EQ(decoder.decode(c.bytes, &error), c.expected);
        EXPECT_TRUE(error);
        EXPECT_EQ(decoder.decode(c.bytes), c.expected);
    }
}

TEST(GStringConverter, StatefulEncodingEndsInItsInitialState)
{
    GStringEncoder encoder(QStringLiteral("ISO-2022-JP"));
    bool error = true;
    const QByteArray bytes = encoder.encode(QString::fromUtf8("\u65e5\u672c"), &error);
    EXPECT_FALSE(error);
    EXPECT_EQ(bytes, QByteArray("\x1b$BF|K\\\x1b(B"));
    // The state is reset for every conversion.
    EXPECT_EQ(encoder.encode(QString::fromUtf8("\u65e5\u672c")), bytes);
}
