/*
 * Tests the program from the outside and some of its parts from within. The fixture starts the
 * built executable in a temporary home and looks at its exit status, its output and the settings
 * file it leaves. The other tests stay in this process: one filters command-line arguments, the
 * other opens a copy of the demo project with a reporter that records each message.
 */
#include "program/VerbatrixApplication.h"

#include "core/Error.h"
#include "model/ConceptNode.h"
#include "model/IErrorReporter.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "project/ProjectController.h"
#include "support/QtPrinters.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The real program in a home of its own: settings, data and temporary files
// in a fresh folder, no display needed.
class Program : public ::testing::Test
{
protected:
    QProcessEnvironment environment() const
    {
        // Starts from the inherited environment, so that whatever else the program needs to run is
        // still there, and replaces only the folders and the display platform.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "TMPDIR"}) {
            // Each folder is named after its variable, which is why settingsFile looks below a
            // folder called XDG_CONFIG_HOME.
            const QString folder = dir.filePath(QString::fromLatin1(name));
            QDir().mkpath(folder);
            env.insert(QString::fromLatin1(name), folder);
        }
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

    // Runs it to its end; false when it did not end in time.
    bool run(const QStringList& arguments)
    {
        process.setProcessEnvironment(environment());
        process.start(TestSupport::buildPath(QStringLiteral("bin/verbatrix")), arguments);
        // Waits up to 60 seconds. The result is also false when the program could not be started.
        return process.waitForFinished(60000);
    }

    QString settingsFile() const
    {
        return dir.filePath(QStringLiteral("XDG_CONFIG_HOME/verbatrix.invalid/Verbatrix.conf"));
    }

    // Declared before process and therefore destroyed after it: the child is gone before its home
    // is removed.
    QTemporaryDir dir;
    QProcess process;
};

} // namespace

TEST_F(Program, FlushSettingsKeepsOnlyTheStartFactsAndTheStatisticsIdentity)
{
    {
        // Lives in a block of its own, because the destructor writes the file and that must happen
        // before the program reads it.
        QSettings settings(settingsFile(), QSettings::IniFormat);
        for (const char* key : {"firstStart", "firstStartDate", "statisticsUUID", "trackingSession", "recentFileList",
                                "openFileList", "editorFont"})
            settings.setValue(QString::fromLatin1(key), QStringLiteral("x"));
    }
    ASSERT_TRUE(run({QStringLiteral("--flushsettings")}));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(process.readAllStandardOutput(), QByteArray("Flushing all settings\n"));
    // Opened only after the program has ended, so it reads the file as the program left it. Of the
    // seven keys written, the three for file lists and font must be gone.
    QSettings settings(settingsFile(), QSettings::IniFormat);
    QStringList keys = settings.allKeys();
    keys.sort();
    EXPECT_EQ(keys, QStringList({"firstStart", "firstStartDate", "statisticsUUID", "trackingSession"}));
}

TEST_F(Program, ACrashReportRunEndsWithStatusOneBeforeAnyWindow)
{
    ASSERT_TRUE(run({QStringLiteral("--report-crash")}));
    EXPECT_EQ(process.exitCode(), 1);
}

TEST(ProgramArguments, ProjectFilesAreNamedWithoutADashAndEndInDotVerba)
{
    // Only two names pass. A leading dash rules out -x.verba, --new and -v, the ending is compared
    // by case and so drops A.VERBA, and c.verba.bak does not end in .verba.
    EXPECT_EQ(VerbatrixApplication::projectFileArguments(
                  {"a.verba", "-x.verba", "A.VERBA", "--new", "dir/b.verba", "c.verba.bak", "-v"}),
              QStringList({"a.verba", "dir/b.verba"}));
    EXPECT_EQ(VerbatrixApplication::instance(), nullptr) << "another application class runs the tests";
}

namespace {

// Puts errors and warnings into one list, so an empty list means that neither occurred. Deferring
// does nothing here: messages are recorded at once.
struct RecordingReporter : IErrorReporter {
    void reportError(const Error& error) override { messages << error.message(); }
    void reportWarning(const Error& warning) override { messages << warning.message(); }
    void beginDeferring() override {}
    void endDeferring() override {}
    QStringList messages;
};

} // namespace

// The bundled example opens cleanly, with its plural and its comment.
TEST(ExampleProject, OpensWithoutAnyMessage)
{
    QTemporaryDir dir;
    const QString source = TestSupport::sourcePath(QStringLiteral("examples/demo"));
    // Copying a file does not create its folder, so po has to exist first.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("po"))));
    for (const char* file : {"demo.verba", "po/en-US.po", "po/de-DE.po"})
        ASSERT_TRUE(QFile::copy(source + QLatin1Char('/') + QLatin1String(file), dir.filePath(QLatin1String(file))));
    RecordingReporter reporter;
    ProjectController controller(&reporter);
    const ProjectPtr project = controller.openProject(dir.filePath(QStringLiteral("demo.verba")));
    ASSERT_TRUE(project);
    EXPECT_TRUE(reporter.messages.isEmpty()) << reporter.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(project->languageCodes(1), QStringList({"de-DE", "en-US"}));
    EXPECT_EQ(project->primaryLanguageProperty()->value(), QStringLiteral("en-US"));

    // The plural concept is found under both source forms joined by " | ". The cast gives null for
    // a missing node as well as for one of another type, and the assertion then stops before it is
    // used.
    auto* plural = dynamic_cast<ConceptNode*>(
        project->nodeAtPath({QStringLiteral("demo"), QStringLiteral("%d file selected | %d files selected")}));
    ASSERT_TRUE(plural);
    // One German text for the singular and one for the plural.
    EXPECT_EQ(plural->translations(QStringLiteral("de-DE")).size(), 2);
    auto* welcome = dynamic_cast<ConceptNode*>(project->nodeAtPath({QStringLiteral("demo"), QStringLiteral("Welcome")}));
    ASSERT_TRUE(welcome);
    EXPECT_EQ(welcome->commentProperty()->value(), QStringLiteral("The title of the main window."));
    EXPECT_EQ(welcome->translationText(QString(), QStringLiteral("de-DE")), QStringLiteral("Willkommen"));
}
