#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

class QFile;

// A file's size and times as one look at the file system gives them, and the
// digest that stamps of translation and project files compare bytes by. A
// reader takes the stat before it reads the bytes, so that a write during the
// read shows as a change. Any thread.
struct FileStat
{
    // -1 for a path that is no regular file (after following links).
    qint64 size = -1;
    qint64 modifiedMs = -1;
    // The status-change time, which no tool can set: every write moves it,
    // one that put size and modification time back too. -1 where the file
    // system keeps none that a rewrite is sure to move
    // (changeTimeFollowsWrites), so that only the bytes can tell.
    qint64 changedMs = -1;

    bool isFile() const { return size >= 0; }
    bool operator==(const FileStat& other) const
    {
        return size == other.size && modifiedMs == other.modifiedMs && changedMs == other.changedMs;
    }
    bool operator!=(const FileStat& other) const { return !(*this == other); }

    static FileStat of(const QString& path);

    // Whether every write of a file at path moves its status-change time, so
    // that equal times vouch for equal bytes: only on the local Linux file
    // systems known to keep it (ext2/3/4, XFS, Btrfs, F2FS, ZFS, JFS,
    // ReiserFS, bcachefs, tmpfs, ramfs and overlays of them). FAT and exFAT
    // keep no such time, NTFS drivers, network shares (NFS, SMB/CIFS, 9p) and
    // FUSE file systems may serve a cached or made-up one; there, and on
    // other platforms, it is false.
    static bool changeTimeFollowsWrites(const QString& path);
    // Replaces the file-system check of changeTimeFollowsWrites, so that a
    // test can play a file system whose times cannot be trusted; null gives
    // the real check back.
    using ChangeTimeCheck = bool (*)(const QString& path);
    static void setChangeTimeCheck(ChangeTimeCheck check);

    // 128 bits over the bytes, never empty. The stamps live only as long as
    // the process and guard against accidents (a second write of the same
    // size in the same moment), not against a forger.
    static QByteArray digest(QByteArrayView bytes);
    // The digest of the bytes the pieces make one after the other: what
    // digest gives for them joined, without joining them.
    static QByteArray digest(const QList<QByteArrayView>& pieces);
    // The digest of the open file's bytes from its start, read a block at a
    // time with a WorkPulse::beat() before each; empty when the file cannot
    // be read to its end or holds other than size bytes.
    static QByteArray digest(QFile& file, qint64 size);

    // The digest of bytes that come piece by piece, as they are made: what
    // digest gives for them joined, holding at most one block of them.
    class Digester
    {
    public:
        Digester();
        void add(QByteArrayView piece);
        // The digest of the bytes added so far; more may follow.
        QByteArray result() const;

    private:
        quint64 m_parts[2];
        QByteArray m_block;
        qsizetype m_filled = 0;
    };
};
