/*
 * Checks how Error renders a message with its file name and line through toString and toHtml, what
 * it keeps out of what(), and how its subclasses behave when copied, thrown and caught. Both
 * renderings follow the same rules: a null file name drops the whole location, an empty one does
 * not, and a line of 0 or -1 is left out. They differ in that toHtml escapes its input and turns
 * line breaks into tags.
 */
#include "core/Error.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(Error, ToStringRendersFileAndLine)
{
    struct Case {
        const char* name;
        QString fileName;
        int line;
        QString expected;
    } cases[] = {
        {"file and line", QStringLiteral("a.po"), 12, QStringLiteral("a.po:12: x")},
        {"line 0", QStringLiteral("a.po"), 0, QStringLiteral("a.po: x")},
        {"no line", QStringLiteral("a.po"), -1, QStringLiteral("a.po: x")},
        {"null file name", QString(), 12, QStringLiteral("x")},
        {"empty file name", QLatin1String(""), -1, QStringLiteral(": x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Error(QStringLiteral("x"), c.fileName, c.line).toString(), c.expected);
    }
}

TEST(Error, WhatNeverHoldsTheMessage)
{
    const Error e(QStringLiteral("secret message"));
    // what() returns a C string, so it is wrapped in std::string to search its characters.
    EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos);
}

TEST(Error, ToHtmlLinksTheFileAndBreaksLines)
{
    struct Case {
        const char* name;
        QString message;
        QString fileName;
        int line;
        QString expected;
    } cases[] = {
        {"file and line", QStringLiteral("x"), QStringLiteral("a.po"), 12,
         QStringLiteral("<a href='file://a.po'>a.po</a><br> Line 12: x")},
        {"line 0", QStringLiteral("x"), QStringLiteral("a.po"), 0, QStringLiteral("<a href='file://a.po'>a.po</a><br> x")},
        {"no line", QStringLiteral("x"), QStringLiteral("a.po"), -1,
         QStringLiteral("<a href='file://a.po'>a.po</a><br> x")},
        {"null file name", QStringLiteral("x"), QString(), 12, QStringLiteral("x")},
        {"empty file name", QStringLiteral("x"), QLatin1String(""), -1, QStringLiteral("<a href='file://'></a><br> x")},
        {"two lines", QStringLiteral("l1\nl2"), QString(), -1, QStringLiteral("l1<br>l2")},
        {"path with folders", QStringLiteral("x"), QStringLiteral("/p/de.po"), 3,
         QStringLiteral("<a href='file:///p/de.po'>/p/de.po</a><br> Line 3: x")},
        {"placeholder in message", QStringLiteral("%1 %2"), QStringLiteral("a.po"), 2,
         QStringLiteral("<a href='file://a.po'>a.po</a><br> Line 2: %1 %2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Error(c.message, c.fileName, c.line).toHtml(), c.expected);
    }
}

TEST(Error, ToHtmlEscapesMarkupFromFiles)
{
    // The file name is encoded twice in different ways. In the link "<" becomes %3C, and the
    // single quote becomes %27 because single quotes delimit the attribute; in the visible text
    // "<" becomes &lt; and the quote stays. The message's line break becomes a real <br>, while
    // its "<script>" is escaped.
    const Error e(QStringLiteral("a<b & 'c' \"d\"\n<script>"), QStringLiteral("x<y&'z\".po"), 4);
    EXPECT_EQ(e.toHtml(), QStringLiteral("<a href='file://x%3Cy%26%27z%22.po'>x&lt;y&amp;'z&quot;.po</a><br> Line 4: "
                                         "a&lt;b &amp; 'c' &quot;d&quot;<br>&lt;script&gt;"));
    // The plain form is for logs and consoles and stays as it came.
    EXPECT_EQ(e.toString(), QStringLiteral("x<y&'z\".po:4: a<b & 'c' \"d\"\n<script>"));
}

TEST(Error, ToStringKeepsLineBreaks)
{
    EXPECT_EQ(Error(QStringLiteral("l1\nl2"), QStringLiteral("a.po"), 1).toString(), QStringLiteral("a.po:1: l1\nl2"));
}

TEST(Error, FamilyClassesCarryTheirFields)
{
    struct Case {
        const char* name;
        // Holding the cases as Error slices each subclass to its base, so the checks below also
        // show that the message and the warning flag are stored there.
        Error error;
        QString message;
        bool isWarning;
    } cases[] = {
        {"already exists", ErrorAlreadyExists(QStringLiteral("m")), QStringLiteral("m"), false},
        {"does not exist", ErrorDoesNotExist(QStringLiteral("m")), QStringLiteral("m"), false},
        {"type conflict", ErrorTypeConflict(QStringLiteral("m")), QStringLiteral("m"), false},
        {"out of memory", OutOfMemoryError(), QStringLiteral("Out of memory"), false},
        {"warning", Warning(QStringLiteral("m")), QStringLiteral("m"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.error.message(), c.message);
        EXPECT_TRUE(c.error.fileName().isNull());
        EXPECT_EQ(c.error.line(), -1);
        EXPECT_EQ(c.error.isWarning(), c.isWarning);
        EXPECT_EQ(c.error.toString(), c.message);
        // With "m" as the message this is strict: what() may not contain that letter anywhere.
        EXPECT_EQ(std::string(c.error.what()).find(c.message.toStdString()), std::string::npos);
    }
}

TEST(Error, CopiesKeepTheClassAndTheWarningFlag)
{
    try {
        try {
            throw Warning(QStringLiteral("careful"));
        } catch (const Error& e) {
            const Error copy = e; // sliced on purpose: the flag lives in the base
            EXPECT_TRUE(copy.isWarning());
            // A bare throw passes on the original Warning. Throwing e by name would copy it as an
            // Error, and the outer handler would not match.
            throw;
        }
    } catch (const Warning& w) {
        EXPECT_TRUE(w.isWarning());
        EXPECT_EQ(w.message(), QStringLiteral("careful"));
    }

    try {
        throw ErrorDoesNotExist(QStringLiteral("missing"));
    } catch (const ErrorTypeConflict&) {
        ADD_FAILURE() << "caught by the wrong class";
    } catch (const ErrorDoesNotExist& e) {
        EXPECT_EQ(e.message(), QStringLiteral("missing"));
    }
}
