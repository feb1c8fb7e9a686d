/*
 * Checks when an ErrorReporter shows its dialog and what the dialog then says. An
 * ErrorDialogRecorder keeps the heading and text of each showing. Outside a deferral a report
 * brings up its own dialog; between beginDeferring and endDeferring reports are held back, and the
 * outermost end shows them together.
 */
#include "ui/mainwindow/ErrorReporter.h"

#include "core/Error.h"
#include "support/ErrorDialogRecorder.h"
#include "support/LogCapture.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

struct ReporterFixture : ::testing::Test
{
    // Declared before the reporter, which takes its address, and so destroyed after it.
    QWidget window;
    ErrorReporter reporter{&window};
    ErrorDialogRecorder recorder;
};

} // namespace

TEST_F(ReporterFixture, ImmediateReportsShowOneDialogEach)
{
    reporter.reportError(Error(QStringLiteral("first")));
    reporter.reportWarning(Warning(QStringLiteral("second")));
    ASSERT_EQ(recorder.showings.size(), 2);
    EXPECT_TRUE(recorder.showings[0].text.contains(QLatin1String("first")));
    EXPECT_FALSE(recorder.showings[0].text.contains(QLatin1String("second")));
    EXPECT_TRUE(recorder.showings[1].text.contains(QLatin1String("second")));
    EXPECT_EQ(recorder.showings[1].heading, QStringLiteral("<b>The following warning occurred:</b>"));
    EXPECT_EQ(reporter.dialog()->parentWidget(), &window);
}

TEST_F(ReporterFixture, DeferralShowsOneDialogHeadedByTheMix)
{
    struct Case
    {
        const char* name;
        int errors;
        int warnings;
        const char* heading;
    };
    // The heading names a kind only if the reports are all of it; 2 errors and 1 warning make "3
    // problems".
    const Case cases[] = {
        {"mixed", 2, 1, "<b>The following 3 problems occurred:</b>"},
        {"warnings only", 0, 2, "<b>The following 2 warnings occurred:</b>"},
        {"errors only", 2, 0, "<b>The following 2 errors occurred:</b>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.showings.clear();
        reporter.beginDeferring();
        for (int i = 0; i < c.errors; ++i)
            reporter.reportError(Error(QStringLiteral("error %1").arg(i)));
        // Warnings go through reportError too, so their kind has to come from the object and not
        // from the method called.
        for (int i = 0; i < c.warnings; ++i)
            reporter.reportError(Warning(QStringLiteral("warning %1").arg(i)));
        EXPECT_TRUE(recorder.showings.isEmpty());
        reporter.endDeferring();
        ASSERT_EQ(recorder.showings.size(), 1);
        EXPECT_EQ(recorder.showings[0].heading, QString::fromLatin1(c.heading));
        // With its trailing space the pattern matches "error 0" but not the plural "errors".
        EXPECT_EQ(recorder.showings[0].text.count(QLatin1String("error ")), c.errors);
        EXPECT_EQ(recorder.showings[0].text.count(QLatin1String("warning ")), c.warnings);
    }
}

TEST_F(ReporterFixture, NestedDeferralShowsAtTheOutermostEnd)
{
    reporter.beginDeferring();
    reporter.beginDeferring();
    reporter.reportError(Error(QStringLiteral("late")));
    reporter.endDeferring();
    EXPECT_TRUE(recorder.showings.isEmpty());
    reporter.endDeferring();
    ASSERT_EQ(recorder.showings.size(), 1);
    EXPECT_TRUE(recorder.showings[0].text.contains(QLatin1String("late")));

    // A deferral without reports shows nothing, so the count stays at 1.
    reporter.beginDeferring();
    reporter.endDeferring();
    EXPECT_EQ(recorder.showings.size(), 1);
}

TEST_F(ReporterFixture, UnmatchedEndIsLoggedAndLaterReportsStillShow)
{
    LogCapture log;
    reporter.endDeferring();
    EXPECT_TRUE(log.text().contains(QLatin1String("WARN")));
    EXPECT_TRUE(log.text().contains(QLatin1String("endDeferring without beginDeferring")));
    reporter.reportError(Error(QStringLiteral("shown")));
    ASSERT_EQ(recorder.showings.size(), 1);

    // The clamp keeps a following deferral balanced too.
    reporter.beginDeferring();
    reporter.reportError(Error(QStringLiteral("held")));
    // Had the unmatched end left the depth at -1, this begin would only raise it to 0 and the
    // report would show at once.
    EXPECT_EQ(recorder.showings.size(), 1);
    reporter.endDeferring();
    EXPECT_EQ(recorder.showings.size(), 2);
}
