/*
 * Runs FileTools against real files in temporary folders, while the path and pattern helpers are
 * checked on strings alone. Failures are judged by message: errorText turns a thrown Error into a
 * string, which is compared with the expected wording, and the files are then read back to see
 * what survived. Write failures come from a real file-size limit or from a hook that reports a
 * short write. Both the limit and the hook outlast the call they are meant for, so a test that
 * sets one in this process takes it away again before it checks the results. Listings that include
 * hidden files show that failed and finished writes leave no helper file behind.
 */
#include "core/FileTools.h"

#include "core/Error.h"
#include "core/FileStat.h"
#include "core/GApplicationAddons.h"
#include "core/WorkPulse.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <functional>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using TestSupport::readBytes;
using TestSupport::writeBytes;

namespace {

// Gives an empty string when f returns normally, so comparing the result with a message also
// proves that something was thrown. Exceptions that are not an Error pass through and fail the
// test.
QString errorText(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Error& e) {
        return e.toString();
    }
    return QString();
}

} // namespace

TEST(FileTools, ReadMissingFileThrowsLoadError)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing.po"));
    const QString text = errorText([&] { FileTools::readFile(path); });
    // Just the beginning is compared, up to the colon and the path; the reason that follows is
    // left open.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Failed to load %1: ").arg(path))) << text.toStdString();
}

TEST(FileTools, ReadInTextModeTranslatesLineEnds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("crlf.txt"));
    // Text mode turns each CR LF into LF, so six bytes come back as four. Without it the bytes
    // must arrive unchanged, which the second expectation checks on the same file.
    writeBytes(path, "a\r\nb\r\n");
    EXPECT_EQ(FileTools::readFile(path, true), QByteArray("a\nb\n"));
    EXPECT_EQ(FileTools::readFile(path, false), QByteArray("a\r\nb\r\n"));
}

TEST(FileTools, WritesCreateTheFolderChain)
{
    QTemporaryDir dir;
    // Neither a/b nor c/d exists yet. The plain and the atomic write each have to make two levels
    // of folders before they can create their file.
    const QString plain = dir.filePath(QStringLiteral("a/b/plain.txt"));
    const QString atomic = dir.filePath(QStringLiteral("c/d/atomic.txt"));
    FileTools::writeFile(plain, "plain");
    FileTools::writeFileAtomic(atomic, "atomic");
    EXPECT_EQ(readBytes(plain), QByteArray("plain"));
    EXPECT_EQ(readBytes(atomic), QByteArray("atomic"));

    // Text mode writes the platform's line ends: LF stays LF on Linux.
    FileTools::writeFileAtomic(atomic, "a\nb\n", true);
    EXPECT_EQ(readBytes(atomic), QByteArray("a\nb\n"));
}

TEST(FileTools, FailedAtomicWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file.txt"));
    writeBytes(path, "old");

    // A file-size limit makes the write fail even for root; SIGXFSZ is ignored so
    // the write reports EFBIG instead of ending the process.
    rlimit saved{};
    // The old limit is fetched before anything changes, because it has to be restored below.
    // Lowering rlim_cur alone leaves the hard limit as it was, and a process may raise its soft
    // limit back up to the hard one without special rights.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // With 16 bytes allowed and 4096 to write, the system takes the first 16 and refuses the rest.
    // That is where "16 of 4096 bytes written" in the expected message comes from.
    limited.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const QString text = errorText([&] { FileTools::writeFileAtomic(path, QByteArray(4096, 'n')); });
    // Limit and signal handler belong to the whole process. They are put back before the
    // expectations, so that neither later tests nor a report written to a file run into the 16
    // bytes.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(text, QStringLiteral("Failed to write %1: File too large (16 of 4096 bytes written)").arg(path));
    EXPECT_EQ(readBytes(path), QByteArray("old"));
}

// The start-up's own handling, in a child process under a file-size limit:
// the write over it fails with its reason, and the program goes on.
TEST(FileTools, WriteOverTheFileSizeLimitFailsAfterStartUp)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.po"));
    writeBytes(path, "old");
    int channel[2];
    // The pipe carries the child's error text to the parent. It has to exist before the fork so
    // that both processes hold its ends.
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(channel[0]);
        // Has to come before the write: by default SIGXFSZ ends the process, and the parent would
        // then see a signal at WIFEXITED instead of a message.
        ignoreFileSizeSignal();
        // Soft and hard limit both drop to 4096, which an ordinary process can't undo. That does
        // no harm here, since the child ends a few lines on and the parent keeps its own limits.
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        // The limit applies to files and not to pipes, so the message can still be sent after the
        // write to the file has failed.
        const QByteArray text = errorText([&] { FileTools::writeFileAtomic(path, QByteArray(100000, 'x')); }).toUtf8();
        const bool sent = write(channel[1], text.constData(), size_t(text.size())) == text.size();
        // Leaves without unwinding the test. If the child returned from here, its copy of the
        // QTemporaryDir would delete the folder that the parent still has to look at, and the
        // child would go on running tests.
        _exit(sent ? 0 : 1);
    }
    // The parent must give up its own write end. Otherwise the read loop below would not see the
    // end of the data when the child exits, and would wait for ever.
    close(channel[1]);
    QByteArray text;
    char buffer[512];
    // Reads until the end of the pipe (0) or an error (-1), since one read may return just a part
    // of the message.
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, got);
    close(channel[0]);
    int status = 0;
    // Collects the child after the pipe is drained. WTERMSIG is used just in the failure text,
    // when the child did not exit by itself.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(QString::fromUtf8(text),
              QStringLiteral("Failed to write %1: File too large (4096 of 100000 bytes written)").arg(path));
    EXPECT_EQ(readBytes(path), QByteArray("old"));
    // Hidden files are listed too, so a temporary file left beside big.po by the failed write
    // would show up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("big.po")});
}

// A device that takes part of a write, in each write road: the message
// gives the system's reason where there is one and how much was written.
TEST(FileTools, ShortWriteSaysWhyAndHowMuchWasWritten)
{
    QTemporaryDir dir;
    const struct
    {
        const char* name;
        // An errno value; 0 stands for a short write for which the system gave no reason. The
        // message then consists of the counts alone, without brackets.
        int error;
        qint64 bytes;
        QString reason;
    } cases[] = {
        {"full disk", ENOSPC, 3, QStringLiteral("No space left on device (3 of 10 bytes written)")},
        {"no reason", 0, 3, QStringLiteral("3 of 10 bytes written")},
        {"refused outright", ENOSPC, 0, QStringLiteral("No space left on device (0 of 10 bytes written)")},
    };
    const QString path = dir.filePath(QStringLiteral("file.po"));
    // The order matters: roads 0 and 1 are the atomic writes, from one buffer and from a list of
    // pieces, and road 2 writes in place. The check on the old content below relies on it. Both
    // forms amount to the same ten bytes, so one expected reason fits them all.
    const std::function<void()> roads[] = {
        [&] { FileTools::writeFileAtomic(path, "0123456789"); },
        [&] { FileTools::writeFileAtomic(path, QList<QByteArrayView>{"01234", "56789"}); },
        [&] { FileTools::writeFile(path, "0123456789"); },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int road = 0; road < 3; ++road) {
            SCOPED_TRACE(road);
            writeBytes(path, "old");
            // The hook answers through its reference parameters. With bytes = 3 and error = ENOSPC
            // the message must end in "No space left on device (3 of 10 bytes written)".
            FileTools::setWriteFaultForTesting([&c](const QString&, qint64& bytes, int& error) {
                bytes = c.bytes;
                error = c.error;
                return true;
            });
            const QString text = errorText(roads[road]);
            // The hook stays set until it is replaced, and it holds a reference to c. It is
            // removed at once, before the next round and before c goes out of scope.
            FileTools::setWriteFaultForTesting({});
            EXPECT_EQ(text, QStringLiteral("Failed to write %1: %2").arg(path, c.reason));
            // The old content is promised for the atomic roads alone. A plain write that stops
            // halfway may already have changed the file, so nothing is expected of it.
            if (road < 2) {
                EXPECT_EQ(readBytes(path), QByteArray("old"));
            }
        }
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("file.po")});
}

// A file written as its bytes are made: in pieces of every size, against
// the file's own bytes. Bytes the same to the file's end leave it alone,
// time and all; any other bytes replace it whole, through the replace check,
// and the digest heard is that of the bytes.
TEST(FileTools, AStreamedWriteReplacesOnlyAFileThatHoldsOtherBytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("project.verba"));
    // Two and a half MiB, so the file does not end on a whole MiB and the last block compared is a
    // short one.
    QByteArray old(5 * 1024 * 1024 / 2, Qt::Uninitialized);
    // i * 7 alone would repeat every 26 bytes. The term i / 4096 shifts the letters at each step
    // of 4096 bytes, so bytes compared at a wrong offset are unlikely to match by chance.
    for (qsizetype i = 0; i < old.size(); ++i)
        old[i] = char('a' + (i * 7 + i / 4096) % 26);
    QByteArray early = old;
    // The old bytes are letters from a to z, so '!' is sure to differ from what stood there.
    early[100] = '!';
    QByteArray late = old;
    late[old.size() - 3] = '!';
    const struct
    {
        const char* name;
        bool exists;
        QByteArray bytes;
        // The expected result of finish(). It also decides whether the replace check is called,
        // whether a digest is heard and whether the file's time may change.
        bool written;
    } cases[] = {
        {"no file yet", false, old, true},
        {"the same bytes", true, old, false},
        {"one byte other in the first block", true, early, true},
        {"one byte other in the last, short block", true, late, true},
        {"longer than the file", true, old + "more", true},
        {"the file's first bytes only", true, old.first(old.size() - 1), true},
        {"nothing over a file", true, QByteArray(), true},
    };
    // Three days back, so that a rewritten file can't pass for an untouched one although the times
    // are compared in whole seconds.
    const QDateTime oldTime = QDateTime::currentDateTimeUtc().addDays(-3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        if (c.exists) {
            writeBytes(path, old);
            QFile file(path);
            // ReadWrite opens the file without emptying it, and setFileTime needs an open file.
            // The time is set after writeBytes, which would otherwise overwrite it with the
            // present.
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(oldTime, QFileDevice::FileModificationTime));
        }
        int checks = 0;
        QByteArray heard;
        // The check is not passed to the stream; it takes effect by being in scope. It therefore
        // has to be alive when finish() runs. The first callback counts the replacements about to
        // happen, the second one keeps the digest.
        const FileTools::ReplaceCheck check([&](const QString&) { ++checks; },
                                            [&](const QString&, const QByteArray& digest) { heard = digest; });
        FileTools::StreamedAtomicWrite stream(path);
        // Small pieces, as a stream writer gives them, and one of over a
        // block.
        qsizetype at = 0;
        // Piece sizes run 1, 4, 13, 40 and so on. For the 2621440 old bytes, thirteen pieces add
        // up to 1195735 and the last one holds the remaining 1425705, so pieces far below and
        // above one MiB both occur. With no bytes the loop does not run, and finish() has to empty
        // the file by itself.
        for (qsizetype size = 1; at < c.bytes.size(); size = size * 3 + 1) {
            const qsizetype piece = std::min(size, c.bytes.size() - at);
            ASSERT_EQ(stream.write(c.bytes.constData() + at, piece), piece);
            at += piece;
        }
        EXPECT_EQ(stream.finish(), c.written);
        // Compared inside EXPECT_TRUE so that a failure does not print megabytes of content.
        EXPECT_TRUE(readBytes(path) == c.bytes);
        EXPECT_EQ(checks, c.written ? 1 : 0);
        // An unchanged file reports no digest at all, so heard keeps its initial empty value.
        EXPECT_EQ(heard, c.written ? FileStat::digest(c.bytes) : QByteArray());
        if (!c.written) {
            EXPECT_EQ(QFileInfo(path).lastModified().toSecsSinceEpoch(), oldTime.toSecsSinceEpoch());
        }
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("project.verba")});
}

// What keeps the old file: a failed write, a stream that ends without
// finish, and another program that rewrote the file in place after its
// first bytes matched, so that they can no longer be copied from it.
TEST(FileTools, AStreamedWriteThatFailsLeavesTheFileAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("project.verba"));
    const QByteArray old(3 * 1024 * 1024, 'o');
    QByteArray made = old;
    // Just the last byte differs, so nearly the whole file matches before the stream finds out
    // that it needs a new one.
    made[made.size() - 1] = 'n';
    // Five bytes past 2 MiB, so that the first part ends in the middle of a block.
    const qsizetype firstPart = 2 * 1024 * 1024 + 5;

    writeBytes(path, old);
    {
        FileTools::setWriteFaultForTesting([](const QString&, qint64& bytes, int& error) {
            bytes = 10;
            error = ENOSPC;
            return true;
        });
        FileTools::StreamedAtomicWrite stream(path);
        stream.write(made);
        // The fault is reported by finish(). The prefix stops after "10 of ", because the total in
        // the message depends on how the stream divides its writes.
        const QString text = errorText([&] { stream.finish(); });
        FileTools::setWriteFaultForTesting({});
        EXPECT_TRUE(text.startsWith(QStringLiteral("Failed to write %1: No space left on device (10 of ").arg(path)))
            << text.toStdString();
        EXPECT_TRUE(readBytes(path) == old);
    }
    {
        FileTools::StreamedAtomicWrite stream(path);
        // The stream goes out of scope without finish(), so its destructor has to drop the new
        // content instead of putting it in place.
        stream.write(made);
    }
    EXPECT_TRUE(readBytes(path) == old) << "without finish";
    {
        FileTools::StreamedAtomicWrite stream(path);
        // These bytes equal the old file, so up to here there is no difference that would call for
        // a new file.
        stream.write(made.first(firstPart));
        QByteArray other = old;
        other[0] = 'x';
        QFile inPlace(path);
        ASSERT_TRUE(inPlace.open(QIODevice::ReadWrite));
        // Written over the same file and with the same length. The size gives nothing away; what
        // has changed is a byte in the part that already matched.
        ASSERT_EQ(inPlace.write(other), other.size());
        inPlace.close();
        // The last byte differs, so a new file is needed, and its first bytes would have to come
        // from the file on disk. Byte 0 there is now 'x', so copying would mix two versions;
        // finish() must fail instead.
        stream.write(made.sliced(firstPart));
        const QString text = errorText([&] { stream.finish(); });
        EXPECT_EQ(text, QStringLiteral("Failed to write %1: another program changed the file while it was being "
                                       "written")
                            .arg(path));
        // What stays is the other program's version, not the one the stream began with.
        EXPECT_TRUE(readBytes(path) == other);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("project.verba")});
}

TEST(FileTools, AtomicWriteToAFolderPathFailsAndLeavesTheFolder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("folder"));
    // The inner folder is there to be missed: if the write cleared the folder out of its way, the
    // last check would fail.
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inner")));
    const QString text = errorText([&] { FileTools::writeFileAtomic(path, "x"); });
    EXPECT_TRUE(text.startsWith(QStringLiteral("Failed to write %1: ").arg(path))) << text.toStdString();
    EXPECT_TRUE(QFileInfo(path + QStringLiteral("/inner")).isDir());
}

TEST(FileTools, CopyFileAndDirectory)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(QStringLiteral("src/a.txt")), "A");
    writeBytes(dir.filePath(QStringLiteral("src/sub/b.txt")), "B");
    FileTools::copyDirectory(dir.filePath(QStringLiteral("src")), dir.filePath(QStringLiteral("dst")));
    EXPECT_EQ(readBytes(dir.filePath(QStringLiteral("dst/a.txt"))), QByteArray("A"));
    EXPECT_EQ(readBytes(dir.filePath(QStringLiteral("dst/sub/b.txt"))), QByteArray("B"));

    // x/y does not exist, so copying a single file has to make its target folders too.
    FileTools::copyFile(dir.filePath(QStringLiteral("src/a.txt")), dir.filePath(QStringLiteral("x/y/c.txt")));
    EXPECT_EQ(readBytes(dir.filePath(QStringLiteral("x/y/c.txt"))), QByteArray("A"));
}

TEST(FileTools, CopyDirectorySurvivesALinkToAnAncestor)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(QStringLiteral("src/sub/a.txt")), "A");
    // The link leads from src/sub back to src. A copy that entered it would find sub and loop
    // again at each level and go on until the path became too long.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("src")), dir.filePath(QStringLiteral("src/sub/loop"))));
    FileTools::copyDirectory(dir.filePath(QStringLiteral("src")), dir.filePath(QStringLiteral("dst")));
    EXPECT_EQ(readBytes(dir.filePath(QStringLiteral("dst/sub/a.txt"))), QByteArray("A"));
    // Asks for something behind the link, not for the link itself. Whether dst/sub/loop exists in
    // some form is left open.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("dst/sub/loop/sub"))));
}

TEST(FileTools, DeleteFiles)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a"));
    const QString b = dir.filePath(QStringLiteral("b"));
    writeBytes(a, "a");
    writeBytes(b, "b");
    // The missing name must be passed over in silence; a throw here would fail the test, as
    // nothing catches it.
    FileTools::deleteFiles({a, dir.filePath(QStringLiteral("missing"))});
    EXPECT_FALSE(QFileInfo::exists(a));

    // An empty name throws before any later entry is touched.
    EXPECT_EQ(errorText([&] { FileTools::deleteFiles({QString(), b}); }), QStringLiteral("Delete file: No name given"));
    EXPECT_TRUE(QFileInfo::exists(b));
}

TEST(FileTools, RemoveDirectory)
{
    QTemporaryDir dir;
    // A folder that isn't there counts as removed.
    EXPECT_TRUE(FileTools::removeDirectory(dir.filePath(QStringLiteral("does-not-exist"))));

    const QString tree = dir.filePath(QStringLiteral("tree"));
    // Names with a leading dot are left out of a plain QDir listing. If one were overlooked, its
    // folder could not be removed, since a folder has to be empty first.
    writeBytes(tree + QStringLiteral("/.hidden"), "h");
    writeBytes(tree + QStringLiteral("/sub/.git/config"), "c");
    writeBytes(tree + QStringLiteral("/sub/file.txt"), "f");
    // The target does not exist, so a test that follows the link reports nothing there. The link
    // still has to go before its folder can.
    ASSERT_TRUE(QFile::link(tree + QStringLiteral("/gone"), tree + QStringLiteral("/dangling")));
    EXPECT_TRUE(FileTools::removeDirectory(tree));
    EXPECT_FALSE(QFileInfo::exists(tree));
}

TEST(FileTools, RemoveDirectoryRemovesLinksWithoutEnteringThem)
{
    QTemporaryDir dir;
    const QString outside = dir.filePath(QStringLiteral("outside"));
    writeBytes(outside + QStringLiteral("/keep.txt"), "keep");
    const QString tree = dir.filePath(QStringLiteral("tree"));
    writeBytes(tree + QStringLiteral("/a.txt"), "a");
    // Entering this link would delete keep.txt outside the tree, and entering the next one would
    // lead round in a circle.
    ASSERT_TRUE(QFile::link(outside, tree + QStringLiteral("/link")));
    ASSERT_TRUE(QFile::link(tree, tree + QStringLiteral("/self")));

    EXPECT_TRUE(FileTools::removeDirectory(tree));
    EXPECT_FALSE(QFileInfo::exists(tree));
    EXPECT_EQ(readBytes(outside + QStringLiteral("/keep.txt")), QByteArray("keep"));
}

TEST(FileTools, RemoveDirectoryOnALinkRemovesOnlyTheLink)
{
    QTemporaryDir dir;
    const QString outside = dir.filePath(QStringLiteral("outside"));
    writeBytes(outside + QStringLiteral("/keep.txt"), "keep");
    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(outside, link));

    EXPECT_TRUE(FileTools::removeDirectory(link));
    // isSymLink looks at the link itself, whereas exists would follow it to the folder outside.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readBytes(outside + QStringLiteral("/keep.txt")), QByteArray("keep"));
}

TEST(FileTools, ReadsOnlyRegularFilesUpToTheBound)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo.po"));
    // Opening a pipe for reading normally waits until someone opens it for writing, and nobody
    // does here. The reader has to turn it down without getting stuck.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString linkToDevice = dir.filePath(QStringLiteral("zero.po"));
    // /dev/zero has no end, so a read up to the end of the file would never finish. The link
    // checks that the kind is taken from the target and not from the link.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), linkToDevice));
    // Sparse: no gigabyte is written.
    const QString huge = dir.filePath(QStringLiteral("huge.po"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte over the bound, the smallest size that has to be refused.
        ASSERT_TRUE(file.resize(FileTools::maxReadSize + 1));
    }
    const QString linkToFile = dir.filePath(QStringLiteral("link.po"));
    writeBytes(dir.filePath(QStringLiteral("real.po")), "msgid \"\"\n");
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("real.po")), linkToFile));

    const struct {
        const char* name;
        QString path;
        QString reason;
    } cases[] = {
        {"device", QStringLiteral("/dev/zero"), QStringLiteral("not a regular file")},
        {"link to a device", linkToDevice, QStringLiteral("not a regular file")},
        {"pipe", fifo, QStringLiteral("not a regular file")},
        {"folder", dir.path(), QStringLiteral("not a regular file")},
        {"over the bound", huge, QStringLiteral("larger than 1073741824 bytes")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both modes of readFile and readFileBeating must refuse with the same words.
        for (const bool textMode : {false, true}) {
            EXPECT_EQ(errorText([&] { FileTools::readFile(c.path, textMode); }),
                      QStringLiteral("Failed to load %1: %2").arg(c.path, c.reason));
        }
        EXPECT_EQ(errorText([&] { FileTools::readFileBeating(c.path); }),
                  QStringLiteral("Failed to load %1: %2").arg(c.path, c.reason));
    }
    // A link as such is no reason to refuse: this one ends at a regular file and is read.
    EXPECT_EQ(FileTools::readFile(linkToFile), QByteArray("msgid \"\"\n"));
    EXPECT_EQ(FileTools::readFileBeating(linkToFile), QByteArray("msgid \"\"\n"));
}

TEST(FileTools, ReadingBeatingGivesTheSameBytesWithABeatBetweenSlices)
{
    QTemporaryDir dir;
    // Three slices and a few bytes; CR LF stays as it is.
    QByteArray large(12 * 1024 * 1024 + 3, 'x');
    // The step of 4093 does not divide the slice size, so the digits fall at different places in
    // each slice. Slices swapped or read twice would show up in the comparison.
    for (qsizetype i = 0; i < large.size(); i += 4093)
        large[i] = char('0' + i % 10);
    // Replaces the last three bytes, the ones left over for the fourth slice, so the line end sits
    // in the shortest read.
    large.replace(large.size() - 3, 3, "\r\n.");
    const struct {
        const char* name;
        QByteArray bytes;
        // A lower bound, as more beats do no harm. An empty file has nothing to read and need not
        // beat.
        int leastBeats;
    } cases[] = {{"empty", QByteArray(), 0}, {"small", "a\r\nb", 1}, {"four slices", large, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        writeBytes(path, c.bytes);
        int beats = 0;
        QByteArray read;
        {
            // The pulse works by being in scope, and the braces end it before the results are
            // checked.
            const WorkPulse pulse([&] { ++beats; }, 0);
            read = FileTools::readFileBeating(path);
        }
        EXPECT_EQ(read, c.bytes);
        EXPECT_EQ(read, FileTools::readFile(path));
        EXPECT_GE(beats, c.leastBeats);
    }
}

TEST(FileTools, CommonPathPrefix)
{
    struct Case {
        const char* name;
        QStringList paths;
        // The prefix ends after the last slash that the paths share, so a file name is never part
        // of it. Two times "a/b" gives "a/", and "/P/a" with "/p/a" gives "/", because they differ
        // right after the first slash.
        QString expected;
    } cases[] = {
        {"empty list", {}, QString()},
        {"two folders", {QStringLiteral("X:/p/a/x.po"), QStringLiteral("X:/p/b/y.po")}, QStringLiteral("X:/p/")},
        {"single path", {QStringLiteral("X:/p/a.po")}, QStringLiteral("X:/p/")},
        {"equal paths", {QStringLiteral("a/b"), QStringLiteral("a/b")}, QStringLiteral("a/")},
        {"first character differs", {QStringLiteral("a/x"), QStringLiteral("b/x")}, QString()},
        {"case-sensitive", {QStringLiteral("/P/a"), QStringLiteral("/p/a")}, QStringLiteral("/")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileTools::commonPathPrefix(c.paths), c.expected);
        EXPECT_TRUE(FileTools::commonPathPrefix(c.paths).isEmpty() ||
                    FileTools::commonPathPrefix(c.paths).endsWith(QLatin1Char('/')));
    }
}

TEST(FileTools, DistinguishingNames)
{
    // A name grows by one folder at a time until it is unique. "de.po" and "x/de.po" both occur
    // twice, so the first two need "a/x/de.po" and "b/x/de.po", while "en.po" is unique as it
    // stands.
    EXPECT_EQ(FileTools::distinguishingNames({QStringLiteral("X:/a/x/de.po"), QStringLiteral("X:/b/x/de.po"),
                                              QStringLiteral("X:/a/en.po")}),
              QStringList({QStringLiteral("a/x/de.po"), QStringLiteral("b/x/de.po"), QStringLiteral("en.po")}));
    // Each path is judged by itself: fr.po stays short although the de.po beside it in /q needs
    // its folder.
    EXPECT_EQ(FileTools::distinguishingNames({QStringLiteral("/p/de.po"), QStringLiteral("/q/fr.po"),
                                              QStringLiteral("/q/de.po")}),
              QStringList({QStringLiteral("p/de.po"), QStringLiteral("fr.po"), QStringLiteral("q/de.po")}));
    // Two equal paths get the whole path.
    EXPECT_EQ(FileTools::distinguishingNames({QStringLiteral("/a/b.po"), QStringLiteral("/a/b.po")}),
              QStringList({QStringLiteral("/a/b.po"), QStringLiteral("/a/b.po")}));
}

TEST(FileTools, CollectFilesExpandsFoldersBreadthFirst)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(QStringLiteral("t/a.po")), "");
    writeBytes(dir.filePath(QStringLiteral("t/skip.txt")), "");
    writeBytes(dir.filePath(QStringLiteral("t/sub/b.po")), "");
    writeBytes(dir.filePath(QStringLiteral("t/.hidden/c.po")), "");
    writeBytes(dir.filePath(QStringLiteral("single.po")), "");
    // Points from t/sub back to t. Following it would lead in a circle or list a.po a second time.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("t")), dir.filePath(QStringLiteral("t/sub/up"))));

    const QStringList found = FileTools::collectFiles(
        {dir.filePath(QStringLiteral("t")), dir.filePath(QStringLiteral("single.po"))}, {QStringLiteral("*.po")});
    // Three results: skip.txt does not fit the pattern, the hidden folder is not entered and the
    // link is not followed.
    EXPECT_EQ(found.size(), 3) << found.join(QLatin1Char(' ')).toStdString();
    // The file named directly comes first although the folder stands before it in the list. With
    // places 0 and 2 fixed and three results in all, t/a.po has to be in the middle, ahead of the
    // file one level deeper.
    EXPECT_EQ(found.value(0), dir.filePath(QStringLiteral("single.po")));
    EXPECT_TRUE(found.contains(dir.filePath(QStringLiteral("t/a.po"))));
    EXPECT_EQ(found.value(2), dir.filePath(QStringLiteral("t/sub/b.po")));
}

TEST(FileTools, TouchKeepsContentAndCreatesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.txt"));
    // The empty file is the edge case: it has no byte that could be rewritten to renew its time,
    // and it must not gain one.
    const QString empty = dir.filePath(QStringLiteral("empty.txt"));
    writeBytes(path, "content");
    writeBytes(empty, "");
    FileTools::touchFiles({path, empty, dir.filePath(QStringLiteral("missing"))});
    EXPECT_EQ(readBytes(path), QByteArray("content"));
    EXPECT_EQ(readBytes(empty), QByteArray());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
}

TEST(FileTools, WildcardToRegularExpression)
{
    struct Case {
        QString pattern;
        // The expression is anchored at both ends. A star becomes ".*", a question mark becomes
        // ".", brackets stay a set, and other characters with a meaning in expressions get a
        // backslash: "*.po" turns into "^.*\.po$".
        QString expression;
    } cases[] = {
        {QStringLiteral("*.po"), QStringLiteral("^.*\\.po$")},
        {QStringLiteral("messages_??.json"), QStringLiteral("^messages_..\\.json$")},
        {QStringLiteral("[ab].txt"), QStringLiteral("^[ab]\\.txt$")},
        {QStringLiteral("$(){}+^|"), QStringLiteral("^\\$\\(\\)\\{\\}\\+\\^\\|$")},
        {QString(), QStringLiteral("^$")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern.toStdString());
        EXPECT_EQ(FileTools::wildcardToRegularExpression(c.pattern).pattern(), c.expression);
    }
    // Without a second argument case is ignored, so "*.PO" finds a.po.
    EXPECT_TRUE(FileTools::wildcardToRegularExpression(QStringLiteral("*.PO")).match(QStringLiteral("a.po")).hasMatch());
    EXPECT_FALSE(FileTools::wildcardToRegularExpression(QStringLiteral("*.PO"), Qt::CaseSensitive)
                     .match(QStringLiteral("a.po"))
                     .hasMatch());
    // An empty pattern stands for the empty name and not for any name, which would be the result
    // without the anchors.
    const QRegularExpression empty = FileTools::wildcardToRegularExpression(QString());
    EXPECT_TRUE(empty.match(QString()).hasMatch());
    EXPECT_FALSE(empty.match(QStringLiteral("a")).hasMatch());
}
