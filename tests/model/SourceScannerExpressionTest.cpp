/*
 * Checks how a source scanner pattern with placeholders such as %ID% or %QUOTEDID% becomes a
 * regular expression. The tests first compare the expanded pattern text, then run the expression
 * on sample source text and read the named groups id1 and id2, and finally look at the log for
 * faulty patterns. They call the same builder, which takes the pattern and a file name; that name
 * turns up in the log messages.
 */
#include "model/SourceScannerExpression.h"

#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The expected expansion of a quoted ID that gets number 1. The first group takes the opening
// quote and id1 takes the body, where a backslash pairs with whatever character follows it. The
// closing \g{-2} counts groups backwards: id1 is one back, the quote two back. Being relative, it
// still finds the quote when other groups stand before the placeholder.
const QString quotedId1 = QStringLiteral(R"((['"`])(?<id1>(?:[^\\\n]|\\.)+?)\g{-2})");

} // namespace

// Quoted IDs are numbered first, then plain IDs, then simple IDs, and within a kind the position
// decides. So in "%SIMPLEID%-%ID%-%ID%" the plain IDs become id1 and id2, and the simple ID
// becomes id3 although it stands first.
TEST(SourceScannerExpression, ExpandsPlaceholdersNumberedByKindThenPosition)
{
    struct Case {
        const char* pattern;
        QString expected;
    } cases[] = {
        {"%QUOTEDID%", quotedId1},
        {"%ID%", QStringLiteral("(?<id1>.+?)")},
        {"%SIMPLEID%", QStringLiteral(R"((?<id1>[A-Za-z0-9_\$]+))")},
        {"%ID%(%QUOTEDID%)", QStringLiteral("(?<id2>.+?)(") + quotedId1 + QStringLiteral(")")},
        {"%SIMPLEID%-%ID%-%ID%", QStringLiteral(R"((?<id3>[A-Za-z0-9_\$]+)-(?<id1>.+?)-(?<id2>.+?))")},
        // %STRING% takes no number, and a "%1" of the definition's own stays.
        {"%STRING%:%ID%%1", QStringLiteral(R"((['"`])(?:[^\\\n]|\\.)+?\g{-1}:(?<id1>.+?)%1)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const QRegularExpression rx = buildScannerExpression(QString::fromUtf8(c.pattern), QStringLiteral("x.mjs"));
        EXPECT_EQ(rx.pattern(), c.expected);
        // With this option a dot also matches a line feed. The capture tests below need that for a
        // plain ID across lines and for a backslash followed by a line feed.
        EXPECT_EQ(rx.patternOptions(), QRegularExpression::DotMatchesEverythingOption);
        EXPECT_TRUE(rx.isValid()) << rx.errorString().toStdString();
    }
}

// Matching is a search, so the use may stand anywhere in the text. Plain IDs are lazy: in
// "a:b;c:d;" the pattern "%ID%:%ID%;" gives "a" and "b", where greedy groups would give "a:b;c"
// and "d".
TEST(SourceScannerExpression, CapturesIdsOfTypicalUses)
{
    struct Case {
        const char* name;
        const char* pattern;
        const char* text;
        // Expected captures of id1 and id2; null: the match fails.
        const char* id1;
        // Null leaves id2 unchecked; it does not state that the group is absent.
        const char* id2;
    } cases[] = {
        {"single quotes", R"(t\(%QUOTEDID%\))", "x = t('a.b');", "a.b", nullptr},
        {"double quotes", R"(t\(%QUOTEDID%\))", R"(t("a.b"))", "a.b", nullptr},
        {"backticks", R"(t\(%QUOTEDID%\))", "t(`a.b`)", "a.b", nullptr},
        {"escaped quote stays in the id", R"(t\(%QUOTEDID%\))", R"(t('it\'s'))", R"(it\'s)", nullptr},
        {"other quote kind does not close", R"(t\(%QUOTEDID%\))", R"(t('say "hi"'))", R"(say "hi")", nullptr},
        {"no bare line feed inside quotes", R"(t\(%QUOTEDID%\))", "t('a\nb')", nullptr, nullptr},
        {"escaped line feed inside quotes", R"(t\(%QUOTEDID%\))", "t('a\\\nb')", "a\\\nb", nullptr},
        {"mismatched quotes", R"(t\(%QUOTEDID%\))", R"(t('a"))", nullptr, nullptr},
        {"case-sensitive", R"(T\(%QUOTEDID%\))", "t('a')", nullptr, nullptr},
        {"quoted id is id1 before a plain id", R"(%ID%\(%QUOTEDID%\))", "tr('key')", "key", "tr"},
        {"two lazy ids", R"(%ID%:%ID%;)", "a:b;c:d;", "a", "b"},
        {"plain id runs across lines", R"(<%ID%>)", "<a\nb>", "a\nb", nullptr},
        {"simple id is greedy and stops at other characters", R"(key=%SIMPLEID%)", "key=ab_1$x-y", "ab_1$x", nullptr},
        {"string before quoted id", R"(f\(%STRING%, %QUOTEDID%\))", R"(f("ctx", 'id'))", "id", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRegularExpression rx = buildScannerExpression(QString::fromUtf8(c.pattern), QStringLiteral("x.mjs"));
        const QRegularExpressionMatch match = rx.match(QString::fromUtf8(c.text));
        // A null id1 doubles as the expectation that nothing matches, so one comparison covers
        // both outcomes.
        ASSERT_EQ(match.hasMatch(), c.id1 != nullptr) << rx.pattern().toStdString();
        if (!c.id1)
            continue;
        EXPECT_EQ(match.captured(QStringLiteral("id1")), QString::fromUtf8(c.id1));
        if (c.id2) {
            EXPECT_EQ(match.captured(QStringLiteral("id2")), QString::fromUtf8(c.id2));
        }
    }
}

TEST(SourceScannerExpression, StringPlaceholderAddsNoNamedGroup)
{
    const QRegularExpression rx = buildScannerExpression(QStringLiteral("%STRING%%STRING%%QUOTEDID%"), QString());
    QStringList named;
    // namedCaptureGroups() has one entry per group number, with an empty string for unnamed
    // groups. Here these are the whole match and three quote groups, and the fifth entry is id1.
    for (const QString& name : rx.namedCaptureGroups()) {
        if (!name.isEmpty())
            named << name;
    }
    EXPECT_EQ(named, QStringList{QStringLiteral("id1")});
}

// Two kinds of fault are covered: "plainword" is a valid expression without an ID placeholder, and
// "(%ID%" does not compile. Both are logged, and both still come back to the caller.
TEST(SourceScannerExpression, LogsFaultyPatternsAsCriticalAndStillReturnsThem)
{
    struct Case {
        const char* pattern;
        bool valid;
        const char* logged; // null: nothing is logged
    } cases[] = {
        {"t\\(%QUOTEDID%\\)", true, nullptr},
        {"plainword", true,
         "Regular expression for source code scanner must contain %ID% or %QUOTEDID% or %SIMPLEID%"},
        {"(%ID%", false, "missing closing parenthesis"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        // The capture must exist before the builder runs, and a new one for each case keeps the
        // messages of the cases apart.
        LogCapture capture;
        const QRegularExpression rx = buildScannerExpression(QString::fromUtf8(c.pattern), QStringLiteral("my-loader.mjs"));
        EXPECT_EQ(rx.isValid(), c.valid);
        const QString log = capture.text();
        if (!c.logged) {
            EXPECT_EQ(log, QString());
            continue;
        }
        EXPECT_TRUE(log.startsWith(QStringLiteral("CRIT | "))) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("my-loader.mjs"))) << log.toStdString();
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.logged))) << log.toStdString();
        if (!c.valid) {
            // An expression that did not compile can still be asked to match and simply finds
            // nothing. The log text was read before this call, so a message from the match itself
            // cannot disturb the checks above.
            EXPECT_FALSE(rx.match(QStringLiteral("(x")).hasMatch());
        }
    }
}
