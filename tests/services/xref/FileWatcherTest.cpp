/*
 * Creates, edits, renames and deletes real files in a temporary directory and checks which of them
 * a watcher reports as added, changed or removed. A listing is compared with the file states
 * stored by an earlier one, so the order of edits and refreshes matters within a test. Results are
 * read from the argument of the filesChanged signal, except for the static scan, which returns
 * them together with the new states. Abort checks given to the watcher serve either to stop a
 * listing or to hold one while further requests come in.
 */
#include "services/xref/FileWatcher.h"

#include "core/IAbortCheck.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

using TestSupport::writeBytes;

namespace {

// Gives a listing the same answer until the test changes it: 0 lets it run, and the abort test
// sets 2 to stop it. The value is atomic, so it may be read on another thread than the one that
// sets it.
struct FixedAbort : IAbortCheck {
    std::atomic<int> value{0};
    int abortRequested() const override { return value.load(); }
};

// Holds the first listing that asks it until the test lets it go, so the test
// knows a listing is running.
struct Gate : IAbortCheck {
    // The listing signals through entered and waits on release; the test does the reverse. They
    // are mutable because abortRequested() is const.
    mutable QSemaphore entered;
    mutable QSemaphore release;
    mutable std::atomic<bool> held{false};
    int abortRequested() const override
    {
        // exchange() returns the old value, so only the first call blocks. Later calls, also those
        // of a second listing, find true and pass.
        if (!held.exchange(true)) {
            entered.release();
            release.acquire();
        }
        return 0;
    }
};

class Sources
{
public:
    QString path(const QString& relative) const { return QDir(m_dir.path()).absoluteFilePath(relative); }
    QString root() const { return QDir(m_dir.path()).absolutePath(); }
    void write(const QString& relative, const QByteArray& bytes) const { writeBytes(path(relative), bytes); }

private:
    QTemporaryDir m_dir;
};

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

FileWatcher::FileChanges lastChanges(const QSignalSpy& spy)
{
    return spy.last().at(0).value<FileWatcher::FileChanges>();
}

} // namespace

TEST(FileWatcher, ReportsAddedChangedAndRemovedFiles)
{
    Sources src;
    src.write(QStringLiteral("a.js"), "aaa");
    src.write(QStringLiteral("b.js"), "bbb");
    src.write(QStringLiteral("c.js"), "ccc");
    src.write(QStringLiteral("d.js"), "ddd");
    src.write(QStringLiteral("skip.txt"), "x");

    FileWatcher watcher;
    watcher.setDirectories({src.root()});
    watcher.setPatterns({QStringLiteral("*.js")}, {}, {});
    QSignalSpy spy(&watcher, &FileWatcher::filesChanged);

    watcher.refresh();
    ASSERT_EQ(spy.count(), 1);
    FileWatcher::FileChanges first = lastChanges(spy);
    const QStringList all = {src.path(QStringLiteral("a.js")), src.path(QStringLiteral("b.js")),
                             src.path(QStringLiteral("c.js")), src.path(QStringLiteral("d.js"))};
    EXPECT_EQ(first.addedFiles(), all);
    EXPECT_EQ(first.allFiles(), all);
    EXPECT_TRUE(first.changedFiles().isEmpty());
    EXPECT_TRUE(first.removedFiles().isEmpty());

    watcher.refresh();
    EXPECT_EQ(spy.count(), 2) << "a listing without changes is reported too";
    EXPECT_EQ(lastChanges(spy).allFiles(), all);
    EXPECT_TRUE(lastChanges(spy).addedFiles().isEmpty());
    EXPECT_TRUE(lastChanges(spy).changedFiles().isEmpty());

    // a: same size, other time; b: other size, same time; c renamed; d deleted.
    QFile a(src.path(QStringLiteral("a.js")));
    // ReadWrite does not truncate, so the size stays at three bytes and only the time moves.
    ASSERT_TRUE(a.open(QIODevice::ReadWrite));
    ASSERT_TRUE(a.setFileTime(a.fileTime(QFileDevice::FileModificationTime).addSecs(-100),
                              QFileDevice::FileModificationTime));
    a.close();
    // Taken before the write, which would replace it. Put back afterwards, it leaves the size,
    // three bytes to four, as the only difference.
    const QDateTime bTime = QFileInfo(src.path(QStringLiteral("b.js"))).lastModified();
    src.write(QStringLiteral("b.js"), "bbbb");
    QFile b(src.path(QStringLiteral("b.js")));
    ASSERT_TRUE(b.open(QIODevice::ReadWrite));
    ASSERT_TRUE(b.setFileTime(bTime, QFileDevice::FileModificationTime));
    b.close();
    // No rename is tracked: c.js comes out as removed and e.js as added.
    ASSERT_TRUE(QFile::rename(src.path(QStringLiteral("c.js")), src.path(QStringLiteral("e.js"))));
    ASSERT_TRUE(QFile::remove(src.path(QStringLiteral("d.js"))));

    watcher.refresh();
    const FileWatcher::FileChanges changes = lastChanges(spy);
    EXPECT_EQ(changes.changedFiles(), QStringList({all[0], all[1]}));
    EXPECT_EQ(changes.addedFiles(), QStringList{src.path(QStringLiteral("e.js"))});
    EXPECT_EQ(sorted(changes.removedFiles()), QStringList({all[2], all[3]}));

    // A pattern that now hides a file, then no directory at all.
    watcher.setPatterns({QStringLiteral("*.js")}, {QStringLiteral("*/e.js")}, {});
    // e.js is still on disk, but a stored file that the listing no longer finds counts as removed.
    watcher.refresh();
    EXPECT_EQ(lastChanges(spy).removedFiles(), QStringList{src.path(QStringLiteral("e.js"))});
    watcher.setDirectories({});
    watcher.refresh();
    EXPECT_EQ(sorted(lastChanges(spy).removedFiles()), QStringList({all[0], all[1]}));
    watcher.refresh();
    EXPECT_TRUE(lastChanges(spy).removedFiles().isEmpty()) << "the state table is empty now";
}

TEST(FileWatcher, NestedDirectoriesListTheirFilesTwice)
{
    Sources src;
    src.write(QStringLiteral("top.js"), "x");
    src.write(QStringLiteral("sub/inner.js"), "x");
    FileWatcher::ScannerData data;
    data.directories = {src.root(), src.path(QStringLiteral("sub"))};
    const FileWatcher::RefreshResult result = FileWatcher::scan(data);
    const QString inner = src.path(QStringLiteral("sub/inner.js"));
    EXPECT_EQ(result.changes.allFiles().count(inner), 2);
    EXPECT_EQ(result.changes.addedFiles().count(inner), 2);
    // The states are kept by path, so the second find of inner.js adds no entry: top.js and
    // inner.js make two.
    EXPECT_EQ(result.fileStates.size(), 2);
}

TEST(FileWatcher, AnAbortedListingKeepsThePreviousStates)
{
    Sources src;
    src.write(QStringLiteral("a.js"), "x");
    FixedAbort abort;
    FileWatcher watcher;
    watcher.setDirectories({src.root()});
    watcher.setAbortCheck(&abort);
    QSignalSpy spy(&watcher, &FileWatcher::filesChanged);
    watcher.refresh();

    src.write(QStringLiteral("b.js"), "x");
    abort.value = 2;
    watcher.refresh();
    ASSERT_EQ(spy.count(), 2);
    EXPECT_TRUE(lastChanges(spy).isAborted());
    EXPECT_TRUE(lastChanges(spy).allFiles().isEmpty());

    abort.value = 0;
    watcher.refresh();
    EXPECT_FALSE(lastChanges(spy).isAborted());
    // Had the aborted listing stored its empty result, a.js would be reported as added here too.
    EXPECT_EQ(lastChanges(spy).addedFiles(), QStringList{src.path(QStringLiteral("b.js"))});
    EXPECT_TRUE(lastChanges(spy).removedFiles().isEmpty());
}

TEST(FileWatcher, RequestsDuringABackgroundListingBecomeOneMore)
{
    Sources src;
    src.write(QStringLiteral("a.js"), "x");
    Gate gate;
    FileWatcher watcher;
    watcher.setDirectories({src.root()});
    watcher.setAbortCheck(&gate);
    QSignalSpy spy(&watcher, &FileWatcher::filesChanged);

    watcher.refreshAsync();
    // Returns once the listing is inside the gate, so the next three requests surely arrive while
    // it runs.
    gate.entered.acquire();
    EXPECT_TRUE(watcher.isRefreshing());
    watcher.refreshAsync();
    watcher.refreshAsync();
    watcher.refreshAsync();
    gate.release.release();

    ASSERT_TRUE(spy.wait(5000));
    EXPECT_EQ(spy.first().at(0).value<FileWatcher::FileChanges>().addedFiles(),
              QStringList{src.path(QStringLiteral("a.js"))});
    // The second signal may have come during the first wait; waiting again would then time out.
    ASSERT_TRUE(spy.count() == 2 || spy.wait(5000));
    EXPECT_TRUE(lastChanges(spy).addedFiles().isEmpty()) << "the further listing starts from the states just stored";
    QCoreApplication::processEvents();
    EXPECT_FALSE(spy.wait(200)) << "three requests made one further listing";
    EXPECT_FALSE(watcher.isRefreshing());
    EXPECT_EQ(spy.count(), 2);
}
