/*
 * Parses short XML texts and checks that the offsets recorded for an element cut exactly the
 * written characters out of the text, escapes and odd spacing included. Edits addressed by those
 * offsets must leave the rest of the text as it was, and malformed text must be refused with a
 * message and a line.
 */
#include "formats/XmlSourceMap.h"

#include <gtest/gtest.h>

TEST(XmlSourceMap, FindsTagsAndContentAsWritten)
{
    // A character outside the BMP and an escape before the element: offsets
    // count the text's code units as written.
    const QString text = QStringLiteral("<?xml version=\"1.0\"?>\n<a x='&apos;\U0001F600'>\n"
                                        "  <b  k=\"v\">t &amp; <i/>u</b>\n  <c/>\n  <c></c>\n</a>\n");
    XmlSourceMap map;
    ASSERT_TRUE(map.parse(text));
    const int b = map.firstChild(map.root(), u"b");
    // A negative index would make the lookups below meaningless, so the test stops here.
    ASSERT_GE(b, 0);
    EXPECT_EQ(map.source(b), QStringLiteral("<b  k=\"v\">t &amp; <i/>u</b>"));
    EXPECT_EQ(map.content(b), QStringLiteral("t &amp; <i/>u"));
    EXPECT_EQ(map.indentation(b), QStringLiteral("  "));
    EXPECT_EQ(map.element(b).attribute(QStringLiteral("k")), QStringLiteral("v"));
    EXPECT_EQ(map.element(b).line, 3);
    const QList<int> cs = map.children(map.root(), u"c");
    ASSERT_EQ(cs.size(), 2);
    EXPECT_TRUE(map.element(cs.at(0)).isSelfClosing());
    EXPECT_EQ(map.source(cs.at(0)), QStringLiteral("<c/>"));
    EXPECT_FALSE(map.element(cs.at(1)).isSelfClosing());
    EXPECT_EQ(map.content(cs.at(1)), QString());
    EXPECT_EQ(map.source(cs.at(1)), QStringLiteral("<c></c>"));
    EXPECT_EQ(map.element(map.root()).attribute(QStringLiteral("x")), QStringLiteral("'\U0001F600"));

    XmlTextEdits edits;
    edits.replace(map.element(b).contentStart, map.element(b).contentEnd, QStringLiteral("new"));
    // Both edits use offsets of the unedited text: the replacement shortens it by 10 units (13
    // become 3), yet this position is not adjusted.
    edits.insert(map.element(cs.at(1)).end, QStringLiteral("<d/>"));
    EXPECT_EQ(edits.apply(text), QStringLiteral("<?xml version=\"1.0\"?>\n<a x='&apos;\U0001F600'>\n"
                                                "  <b  k=\"v\">new</b>\n  <c/>\n  <c></c><d/>\n</a>\n"));
}

TEST(XmlSourceMap, RefusesTextThatIsNotWellFormed)
{
    XmlSourceMap map;
    QString message;
    int line = 0;
    // The bytes are typographic quotes, which XML does not accept around attribute values.
    EXPECT_FALSE(map.parse(QString::fromUtf8("<a>\n<b x=\xe2\x80\x9ey\xe2\x80\x9d/></a>"), &message, &line));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(line, 2);
}

TEST(XmlSourceMap, ContentForTextKeepsMarkupAndEscapesTheRest)
{
    EXPECT_EQ(xmlContentFor(QStringLiteral("a <x id=\"1\"/> b &amp; c")), QStringLiteral("a <x id=\"1\"/> b &amp; c"));
    EXPECT_EQ(xmlContentFor(QStringLiteral("a < b & c")), QStringLiteral("a &lt; b &amp; c"));
}
