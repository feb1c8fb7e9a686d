/*
 * Checks crash handling from outside: it starts a separate program that crashes, then looks at the
 * signal that ended it, the text it printed and the files it left. The program gets its temporary
 * folder through TMPDIR, so a test can prepare that folder beforehand and read the report
 * afterwards. A relaunched process writes to the same pipe, which makes the relaunch visible in
 * the collected output. The folder name alone is tested in this process, without a crash.
 */
#include "core/CrashHandler.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

// POSIX expects a program that uses environ to declare it itself.
extern char** environ;

namespace {

struct ProbeRun {
    // Stays 0 when the probe ends without a signal; its exit code is not kept.
    int signal = 0;
    QString output;
};

// Runs the crash probe with TMPDIR set and reads its standard output until
// every holder has closed it: the probe and a process it started after the
// crash, so a relaunch is seen without waiting for it by the clock.
ProbeRun runProbe(const QString& tmpDir)
{
    int pipeFds[2];
    EXPECT_EQ(pipe(pipeFds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries these out in the order they are added: the write end first becomes
    // standard output, then both original descriptors are closed. A write end left open there
    // would delay the end of file.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);

    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        // Seven is the length of "TMPDIR=", equals sign included, so a variable whose name merely
        // starts with TMPDIR is kept. The inherited entry is left out so that the new one is the
        // only one.
        if (std::strncmp(*entry, "TMPDIR=", 7) != 0)
            environment.emplace_back(*entry);
    }
    environment.push_back("TMPDIR=" + tmpDir.toStdString());
    std::vector<char*> envp;
    // The pointers are taken only when the list of strings is complete, as a growing vector may
    // move its strings and leave earlier pointers dangling.
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    // posix_spawn finds the end of the list by this null entry.
    envp.push_back(nullptr);
    std::string program = VX_CRASH_PROBE;
    char* argv[] = {program.data(), nullptr};

    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent holds its own write end, read never reports the end of file and the loop
    // below would wait forever.
    close(pipeFds[1]);

    QByteArray output;
    char buffer[1024];
    ssize_t n;
    // Reading comes before waitpid, so a child with much output cannot get stuck on a full pipe.
    while ((n = read(pipeFds[0], buffer, sizeof(buffer))) > 0)
        output.append(buffer, n);
    close(pipeFds[0]);

    ProbeRun run;
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    if (WIFSIGNALED(status))
        run.signal = WTERMSIG(status);
    run.output = QString::fromUtf8(output);
    return run;
}

} // namespace

TEST(CrashHandler, CrashLogFolderIsTheLowerCaseApplicationNameInTheTemporaryFolder)
{
    // The application name belongs to the whole process, so it is put back for the other tests.
    const QString saved = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("Verbatrix"));
    EXPECT_EQ(crashLogDirectory(), QDir::tempPath() + QStringLiteral("/verbatrix-crashlogs"));
    QCoreApplication::setApplicationName(saved);
}

TEST(CrashHandler, ACrashWritesOneReportAndRelaunchesOnceWithReportCrash)
{
    QTemporaryDir tmp;
    const ProbeRun run = runProbe(tmp.path());

    // The signal still ends the process as it would have.
    EXPECT_EQ(run.signal, SIGSEGV);
    const QString program = QFileInfo(QStringLiteral(VX_CRASH_PROBE)).canonicalFilePath();
    // A second relaunch would add a second line, and the brackets show where each argument starts
    // and ends.
    EXPECT_EQ(run.output, QStringLiteral("relaunched: [%1] [--report-crash]\n").arg(program));

    const QDir folder(tmp.filePath(QStringLiteral("crashprobe-crashlogs")));
    // Hidden and system entries count too, so a leftover working file with a leading dot would
    // also be noticed.
    const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(entries.first().startsWith(QLatin1String("crash-")));
    EXPECT_TRUE(entries.first().endsWith(QLatin1String(".dmp")));
    const QString report = QString::fromUtf8(TestSupport::readBytes(folder.filePath(entries.first())));
    EXPECT_TRUE(report.startsWith(QStringLiteral("Verbatrix crash report\nsignal: 11 (SIGSEGV)\ntime: 20"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("\nversion: 5.7.0\n"))) << report.toStdString();
    const qsizetype trace = report.indexOf(QLatin1String("\nbacktrace:\n"));
    ASSERT_GE(trace, 0);
    // The marker is 12 characters long, 10 for "backtrace:" and one for the line break on either
    // side, so a larger size means that text follows it.
    EXPECT_GT(report.size(), trace + 12) << "no frames written";
    EXPECT_EQ(QFileInfo(folder.path()).permissions() & (QFile::WriteGroup | QFile::WriteOther), 0);
}

TEST(CrashHandler, WithoutAPrivateFolderACrashWritesNothingAndStartsNothing)
{
    struct Case {
        const char* name;
        bool blockWithFile;
    };
    const Case cases[] = {
        {"temporary folder is a file", true},
        {"crash-log folder writable by others", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir tmp;
        QString tmpDir = tmp.path();
        const QString folder = tmp.filePath(QStringLiteral("crashprobe-crashlogs"));
        if (c.blockWithFile) {
            tmpDir = tmp.filePath(QStringLiteral("plain-file"));
            TestSupport::writeBytes(tmpDir, "x");
        } else {
            ASSERT_TRUE(QDir().mkdir(folder));
            // The mode given to a new folder is reduced by the umask, so chmod is needed to get
            // write access for others.
            ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0777), 0);
        }
        const ProbeRun run = runProbe(tmpDir);
        EXPECT_EQ(run.signal, SIGSEGV);
        EXPECT_EQ(run.output, QString());
        // In the first case the folder does not exist and the list is empty for that reason; in
        // the second it exists and must have stayed empty.
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    }
}
