/*
 * Pins down how model errors and warnings turn into text and how they convert into each other. An
 * error keeps its message template and its details apart and joins them only when it is rendered,
 * as plain text or as HTML, with the file and line in front if there are any. The remaining tests
 * cover conversion from other error classes, the default and "no error" values, moving, and
 * ErrorOr, which hands out either a value or an error. Most tests run a table of cases, with
 * SCOPED_TRACE naming the failing one.
 */
#include "model/EncoderError.h"
#include "model/EncodingChangedWarning.h"
#include "model/ErrorOr.h"
#include "model/VerbaError.h"
#include "model/VerbaWarning.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <utility>

// The placeholder %N takes detail number N, counted from 1. Surplus details are ignored, and a
// placeholder without a detail stays in the text as written.
TEST(VerbaError, FillsPlaceholdersFromDetails)
{
    struct Case {
        const char* name;
        QString message;
        QStringList details;
        QString expected;
    } cases[] = {
        {"one detail", QStringLiteral("Package %1 not found"), {QStringLiteral("lib")},
         QStringLiteral("Package lib not found")},
        {"detail without placeholder is skipped", QStringLiteral("only %2 here"),
         {QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("only b here")},
        {"placeholder without detail stays", QStringLiteral("%1 and %2"), {QStringLiteral("x")},
         QStringLiteral("x and %2")},
        {"no details", QStringLiteral("keeps %1"), {}, QStringLiteral("keeps %1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VerbaError error(4, c.message, c.details);
        EXPECT_EQ(error.formattedMessage(), c.expected);
        // Without a file name there is no place to put in front, so toString() equals the
        // formatted message.
        EXPECT_EQ(error.toString(), c.expected);
        // message() still returns the template with its placeholders; filling them in does not
        // change the error.
        EXPECT_EQ(error.message(), c.message);
    }
}

// The template is scanned once and inserted details are not looked at again. With "%1 / %2" and
// the details "Hello %2" and "x", replacing one number after the other would give "Hello x / x"
// instead of "Hello %2 / x".
TEST(VerbaError, FillsPlaceholdersInOnePass)
{
    // Holds "d1" to "d10", so that %10 has a detail of its own.
    QStringList ten;
    for (int i = 1; i <= 10; ++i)
        ten << QStringLiteral("d%1").arg(i);
    // Both digits belong to the number: "%10" gives d10, not d1 followed by 0, and "%12" with a
    // single detail stays whole instead of becoming "a2". "%0" is no placeholder because counting
    // starts at 1.
    struct Case {
        const char* name;
        QString message;
        QStringList details;
        QString expected;
    } cases[] = {
        {"inserted text is not scanned again", QStringLiteral("%1 / %2"), {QStringLiteral("Hello %2"), QStringLiteral("x")},
         QStringLiteral("Hello %2 / x")},
        {"numbered by the placeholder, not by position", QStringLiteral("%2 before %1"),
         {QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("b before a")},
        {"a placeholder used twice", QStringLiteral("%1%1"), {QStringLiteral("a")}, QStringLiteral("aa")},
        {"two digits", QStringLiteral("%10 %1"), ten, QStringLiteral("d10 d1")},
        {"two digits without that detail stay", QStringLiteral("%12 %1"), {QStringLiteral("a")},
         QStringLiteral("%12 a")},
        {"percent signs that are no placeholder", QStringLiteral("100% of %0 %1%"), {QStringLiteral("a")},
         QStringLiteral("100% of %0 a%")},
        {"a detail holding a percent sign", QStringLiteral("%1"), {QStringLiteral("50%1")}, QStringLiteral("50%1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VerbaError(16, c.message, c.details).formattedMessage(), c.expected);
    }
}

// HTML output escapes the message after the details are filled in, so "a & b" becomes "a &amp; b",
// and line breaks become <br>. Plain text leaves all of this alone.
TEST(VerbaError, HtmlEscapesMessageAndFileNameTextDoesNot)
{
    const VerbaError error(10, QStringLiteral("<b>%1</b>\nnext"), {QStringLiteral("a & b")},
                           QStringLiteral("dir/it's <x>.json"), 3);
    EXPECT_EQ(error.toString(), QStringLiteral("dir/it's <x>.json:3: <b>a & b</b>\nnext"));
    // The link target is percent-encoded while the visible name is HTML-escaped. The href is
    // quoted with apostrophes, so the one in "it's" has to become %27 or it would end the
    // attribute early; slashes stay as they are.
    EXPECT_EQ(error.toHtml(), QStringLiteral("<a href='file://dir/it%27s%20%3Cx%3E.json'>dir/it's &lt;x&gt;.json</a>"
                                             "<br> Line 3: &lt;b&gt;a &amp; b&lt;/b&gt;<br>next"));

    const VerbaError multiLine(9, QStringLiteral("first <%1>\nsecond"), {QStringLiteral("x")});
    EXPECT_EQ(multiLine.toHtml(), QStringLiteral("first &lt;x&gt;<br>second"));
}

TEST(VerbaError, RendersFileAndLine)
{
    struct Case {
        const char* name;
        QString fileName;
        int line;
        QString text;
        QString html;
    } cases[] = {
        {"no file", QString(), 12, QStringLiteral("bad\nthing"), QStringLiteral("bad<br>thing")},
        {"file and line", QStringLiteral("en.json"), 12, QStringLiteral("en.json:12: bad\nthing"),
         QStringLiteral("<a href='file://en.json'>en.json</a><br> Line 12: bad<br>thing")},
        {"line 0", QStringLiteral("en.json"), 0, QStringLiteral("en.json: bad\nthing"),
         QStringLiteral("<a href='file://en.json'>en.json</a><br> bad<br>thing")},
        {"line -1", QStringLiteral("en.json"), -1, QStringLiteral("en.json: bad\nthing"),
         QStringLiteral("<a href='file://en.json'>en.json</a><br> bad<br>thing")},
        {"empty file name", QStringLiteral(""), 3, QStringLiteral(":3: bad\nthing"),
         QStringLiteral("<a href='file://'></a><br> Line 3: bad<br>thing")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VerbaError error(9, QStringLiteral("bad\n%1"), {QStringLiteral("thing")}, c.fileName,
                               c.line);
        EXPECT_EQ(error.toString(), c.text);
        EXPECT_EQ(error.toHtml(), c.html);
    }
}

// The code depends on the exact class, not on a base class: a plain Warning converts to 1, but
// VerbaWarning and EncodingChangedWarning, which are warnings too, get the general code 16.
TEST(VerbaError, ConvertsOtherErrorsByTheirExactClass)
{
    const VerbaError original(9, QStringLiteral("Unexpected %1"), {QStringLiteral("x")},
                              QStringLiteral("de.po"), 4);
    // The cast picks the constructor that takes an Error. Without it the copy constructor would be
    // chosen and the conversion would go untested.
    const VerbaError kept{static_cast<const Error&>(original)};
    EXPECT_EQ(kept.code(), 9);
    EXPECT_EQ(kept.details(), QStringList{QStringLiteral("x")});
    EXPECT_EQ(kept.toString(), QStringLiteral("de.po:4: Unexpected x"));

    struct Case {
        const char* name;
        // A reference, because copying into an Error would slice off the class that the conversion
        // looks at. The objects are therefore named locals that outlive the table.
        const Error& error;
        int code;
    };
    const Error plain(QStringLiteral("plain"), QStringLiteral("a.po"), 2);
    const Warning warning(QStringLiteral("plain"));
    const OutOfMemoryError outOfMemory;
    const ErrorTypeConflict typeConflict(QStringLiteral("plain"));
    const ErrorDoesNotExist doesNotExist(QStringLiteral("plain"));
    const ErrorAlreadyExists alreadyExists(QStringLiteral("plain"));
    const VerbaWarning verbaWarning(QStringLiteral("plain"));
    const EncodingChangedWarning encodingChanged(QStringLiteral("%1%2%3plain"), QString(),
                                                 QString(), QString());
    const EncoderError encoderError(QStringLiteral("plain"));
    const Case cases[] = {
        {"Error", plain, 16},
        {"Warning", warning, 1},
        {"OutOfMemoryError", outOfMemory, 12},
        {"ErrorTypeConflict", typeConflict, 13},
        {"ErrorDoesNotExist", doesNotExist, 14},
        {"ErrorAlreadyExists", alreadyExists, 15},
        {"VerbaWarning", verbaWarning, 16},
        {"EncodingChangedWarning", encodingChanged, 16},
        {"EncoderError", encoderError, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VerbaError converted(c.error);
        EXPECT_EQ(converted.code(), c.code);
        EXPECT_TRUE(converted.isError());
        // Converting a warning yields an error; the warning flag does not carry over.
        EXPECT_FALSE(converted.isWarning());
        EXPECT_EQ(converted.message(), c.error.message());
        EXPECT_EQ(converted.fileName(), c.error.fileName());
        EXPECT_EQ(converted.line(), c.error.line());
        EXPECT_TRUE(converted.details().isEmpty());
    }
}

// A default constructed VerbaError is a real error with code 16. Success is represented by
// noError, with code 0.
TEST(VerbaError, DefaultAndNoError)
{
    const VerbaError defaulted;
    EXPECT_EQ(defaulted.code(), 16);
    EXPECT_TRUE(defaulted.isError());
    EXPECT_EQ(defaulted.message(), QStringLiteral("Default constructed error"));
    // A null file name together with line -1 stands for "no place".
    EXPECT_TRUE(defaulted.fileName().isNull());
    EXPECT_EQ(defaulted.line(), -1);

    EXPECT_FALSE(noError.isError());
    EXPECT_EQ(noError.code(), 0);
    EXPECT_EQ(noError.toString(), QStringLiteral("No error"));
}

// Moving takes the details out of the source but leaves its message readable, so afterwards the
// source still has its template and nothing to fill it with.
TEST(VerbaError, MoveKeepsMessageAndTakesDetails)
{
    VerbaError source(3, QStringLiteral("ID %1"), {QStringLiteral("a.b")}, QStringLiteral("f"), 2);
    const VerbaError moved(std::move(source));
    EXPECT_EQ(moved.toString(), QStringLiteral("f:2: ID a.b"));
    EXPECT_EQ(moved.code(), 3);
    EXPECT_TRUE(source.details().isEmpty()); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(source.message(), QStringLiteral("ID %1"));
}

// Both accessors may be called in either state: error() gives the "No error" value on success, and
// value() gives a null pointer on failure.
TEST(VerbaError, ErrorOrCarriesValueOrError)
{
    int node = 0;
    const ErrorOr<int*> ok(&node);
    EXPECT_FALSE(ok.isError());
    EXPECT_EQ(ok.value(), &node);
    EXPECT_EQ(ok.error().message(), QStringLiteral("No error"));

    const ErrorOr<int*> failed(VerbaError(4, QStringLiteral("Package %1 not found"),
                                          {QStringLiteral("lib")}));
    EXPECT_TRUE(failed.isError());
    EXPECT_EQ(failed.value(), nullptr);
    EXPECT_EQ(failed.error().toString(), QStringLiteral("Package lib not found"));
}

TEST(VerbaWarning, WarningsAreFlaggedAndCarryNoPlace)
{
    const VerbaWarning warning(QStringLiteral("done differently"));
    EXPECT_TRUE(warning.isWarning());
    EXPECT_TRUE(warning.fileName().isNull());
    EXPECT_EQ(warning.line(), -1);
    // The copy has to stay a warning, so the flag must be copied along with the text.
    const VerbaWarning copy = warning;
    EXPECT_TRUE(copy.isWarning());

    // The arguments are the file, the old charset and the new one. The text uses %2 before %1,
    // which works because details are matched by number and not by position.
    const EncodingChangedWarning changed(
        QStringLiteral("Translations contain characters which are not part of the currently used "
                       "%2 charset.\nChanged encoding of file '%1' to %3 to avoid data loss."),
        QStringLiteral("de.po"), QStringLiteral("ISO-8859-1"), QStringLiteral("UTF-8"));
    EXPECT_TRUE(changed.isWarning());
    EXPECT_EQ(changed.toString(),
              QStringLiteral("Translations contain characters which are not part of the currently "
                             "used ISO-8859-1 charset.\nChanged encoding of file 'de.po' to UTF-8 "
                             "to avoid data loss."));

    // Although it also concerns encoding, this class counts as an error and not as a warning.
    const EncoderError encoderError(QStringLiteral("cannot encode"));
    EXPECT_FALSE(encoderError.isWarning());
    EXPECT_EQ(encoderError.toString(), QStringLiteral("cannot encode"));
}
