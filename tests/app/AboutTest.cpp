/*
 * Checks the About dialog from inside its own modal loop, and its constructor when the credits
 * resource is gone. The fixture sets the application name and version first, because the window
 * title and version label are compared with them. The resource helpers work on state of the whole
 * process, so a removal must be followed by a restore.
 */
#include "app/About.h"

#include "core/Error.h"
#include "core/Version.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

// Q_INIT_RESOURCE and Q_CLEANUP_RESOURCE must not stand inside a namespace.
static void removeAboutResources()
{
    Q_CLEANUP_RESOURCE(about);
}
static void restoreAboutResources()
{
    Q_INIT_RESOURCE(about);
}

namespace {

// Names the application as the program does, and puts the test's names back.
class AboutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_name = QCoreApplication::applicationName();
        m_version = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationName(QStringLiteral("Verbatrix"));
        QCoreApplication::setApplicationVersion(QStringLiteral(VERBATRIX_VERSION));
    }
    void TearDown() override
    {
        QCoreApplication::setApplicationName(m_name);
        QCoreApplication::setApplicationVersion(m_version);
    }

private:
    QString m_name;
    QString m_version;
};

} // namespace

TEST_F(AboutTest, ShowsTheFixedFormModallyAndEscapeClosesIt)
{
    About about;
    bool checked = false;
    // exec() blocks, so the checks wait in a timer that fires once its event loop runs; the flag
    // proves that they ran.
    QTimer::singleShot(0, &about, [&] {
        checked = true;
        EXPECT_TRUE(about.isModal());
        EXPECT_EQ(about.windowTitle(), QStringLiteral("About Verbatrix"));
        EXPECT_EQ(about.minimumSize(), QSize(600, 370));
        EXPECT_EQ(about.maximumSize(), QSize(600, 370));
        EXPECT_EQ(about.size(), QSize(600, 370));
        // Minimum and maximum size are equal, so the resize must have no effect.
        about.resize(800, 500);
        EXPECT_EQ(about.size(), QSize(600, 370));
        EXPECT_FALSE(about.windowFlags() & Qt::WindowContextHelpButtonHint);

        const auto* browser = about.findChild<QTextBrowser*>(QStringLiteral("textBrowser"));
        // EXPECT with an if, not ASSERT: a fatal failure would return from the lambda before the
        // Escape key is sent, and exec() would go on waiting.
        EXPECT_NE(browser, nullptr);
        if (browser) {
            EXPECT_EQ(browser->geometry(), QRect(200, 145, 381, 144));
            EXPECT_TRUE(browser->openExternalLinks());
            EXPECT_TRUE(browser->toPlainText().contains(QLatin1String("Qt 6")));
            EXPECT_EQ(browser->frameShape(), QFrame::Box);
        }
        const auto* version = about.findChild<QLabel*>(QStringLiteral("label"));
        EXPECT_NE(version, nullptr);
        if (version) {
            EXPECT_EQ(version->text(), QStringLiteral("5.7.0"));
            EXPECT_EQ(version->geometry(), QRect(380, 57, 120, 30));
            EXPECT_EQ(version->alignment(), Qt::AlignLeft | Qt::AlignBottom);
        }
        QTest::keyClick(&about, Qt::Key_Escape);
    });
    EXPECT_EQ(about.exec(), QDialog::Rejected);
    EXPECT_TRUE(checked);
    EXPECT_FALSE(about.isVisible());
}

TEST_F(AboutTest, UnreadableCreditsFailTheConstructor)
{
    // Unregisters the compiled-in resource, so the constructor finds no :/about.html to read.
    removeAboutResources();
    try {
        About about;
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Failed to load :/about.html: "))) << error.message().toStdString();
    }
    // Needed before another About is built in this process; the next line shows that the credits
    // load again.
    restoreAboutResources();
    EXPECT_NO_THROW(About());
}
