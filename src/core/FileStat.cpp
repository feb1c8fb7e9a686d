#include "core/FileStat.h"

#include "core/WorkPulse.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>

#include <algorithm>
#include <atomic>
#include <cstring>

#ifdef Q_OS_LINUX
#include <sys/vfs.h>
#endif

namespace {

std::atomic<FileStat::ChangeTimeCheck> s_changeTimeCheck{nullptr};

// The digest chains one block after the other; a file is read in blocks of
// the same size, so that its digest is that of its bytes in memory.
constexpr qsizetype s_blockSize = qsizetype(1) << 20;

struct DigestState
{
    quint64 parts[2] = {0x9e3779b97f4a7c15ULL, 0xc2b2ae3d27d4eb4fULL};

    void add(const char* data, qsizetype size)
    {
        parts[0] = quint64(qHashBits(data, size_t(size), size_t(parts[0])));
        parts[1] = quint64(qHashBits(data, size_t(size), size_t(parts[1])));
    }
    QByteArray result() const { return QByteArray(reinterpret_cast<const char*>(parts), sizeof(parts)); }
};

#ifdef Q_OS_LINUX
bool keepsChangeTime(const QString& path)
{
    struct statfs info = {};
    if (statfs(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    // The magic numbers of linux/magic.h, not all of which every system's
    // header has.
    switch (static_cast<unsigned long>(info.f_type) & 0xffffffffUL) {
    case 0xEF53UL: // ext2, ext3, ext4
    case 0x58465342UL: // XFS
    case 0x9123683EUL: // Btrfs
    case 0xF2F52010UL: // F2FS
    case 0x2FC12FC1UL: // ZFS
    case 0x3153464AUL: // JFS
    case 0x52654973UL: // ReiserFS
    case 0xCA451A4EUL: // bcachefs
    case 0x01021994UL: // tmpfs
    case 0x858458F6UL: // ramfs
    case 0x794C7630UL: // overlay
        return true;
    default:
        return false;
    }
}
#endif

} // namespace

FileStat FileStat::of(const QString& path)
{
    FileStat stat;
    const QFileInfo info(path);
    if (!info.isFile())
        return stat;
    stat.size = info.size();
    stat.modifiedMs = info.lastModified().toMSecsSinceEpoch();
    if (changeTimeFollowsWrites(path)) {
        const QDateTime changed = info.fileTime(QFileDevice::FileMetadataChangeTime);
        if (changed.isValid())
            stat.changedMs = changed.toMSecsSinceEpoch();
    }
    return stat;
}

bool FileStat::changeTimeFollowsWrites(const QString& path)
{
    if (const ChangeTimeCheck check = s_changeTimeCheck.load())
        return check(path);
#ifdef Q_OS_LINUX
    return keepsChangeTime(path);
#else
    // Elsewhere the "metadata change time" may be the creation time.
    Q_UNUSED(path)
    return false;
#endif
}

void FileStat::setChangeTimeCheck(ChangeTimeCheck check)
{
    s_changeTimeCheck.store(check);
}

QByteArray FileStat::digest(QByteArrayView bytes)
{
    DigestState state;
    for (qsizetype at = 0; at < bytes.size(); at += s_blockSize)
        state.add(bytes.data() + at, std::min(s_blockSize, bytes.size() - at));
    return state.result();
}

QByteArray FileStat::digest(const QList<QByteArrayView>& pieces)
{
    Digester digester;
    for (const QByteArrayView piece : pieces)
        digester.add(piece);
    return digester.result();
}

FileStat::Digester::Digester()
{
    const DigestState start;
    m_parts[0] = start.parts[0];
    m_parts[1] = start.parts[1];
}

void FileStat::Digester::add(QByteArrayView piece)
{
    // Blocks that span pieces are put together in one buffer; the others
    // are hashed where they lie.
    DigestState state;
    state.parts[0] = m_parts[0];
    state.parts[1] = m_parts[1];
    qsizetype at = 0;
    while (at < piece.size()) {
        if (m_filled == 0 && piece.size() - at >= s_blockSize) {
            state.add(piece.data() + at, s_blockSize);
            at += s_blockSize;
            continue;
        }
        if (m_block.isEmpty())
            m_block.resize(s_blockSize);
        const qsizetype take = std::min(s_blockSize - m_filled, piece.size() - at);
        memcpy(m_block.data() + m_filled, piece.data() + at, size_t(take));
        m_filled += take;
        at += take;
        if (m_filled == s_blockSize) {
            state.add(m_block.constData(), m_filled);
            m_filled = 0;
        }
    }
    m_parts[0] = state.parts[0];
    m_parts[1] = state.parts[1];
}

QByteArray FileStat::Digester::result() const
{
    DigestState state;
    state.parts[0] = m_parts[0];
    state.parts[1] = m_parts[1];
    if (m_filled > 0)
        state.add(m_block.constData(), m_filled);
    return state.result();
}

QByteArray FileStat::digest(QFile& file, qint64 size)
{
    // Read a block at a time into one buffer: mapping a large file costs a
    // page fault per page, several times the hashing.
    if (!file.seek(0))
        return QByteArray();
    QByteArray block(int(std::min<qint64>(std::max<qint64>(size, 1), s_blockSize)), Qt::Uninitialized);
    DigestState state;
    qint64 total = 0;
    for (;;) {
        WorkPulse::beat();
        // Whole blocks, as digest of the bytes takes them.
        qint64 filled = 0;
        while (filled < block.size()) {
            const qint64 read = file.read(block.data() + filled, block.size() - filled);
            if (read < 0)
                return QByteArray();
            if (read == 0)
                break;
            filled += read;
        }
        if (filled == 0)
            break;
        total += filled;
        if (total > size)
            return QByteArray();
        state.add(block.constData(), filled);
        if (filled < block.size())
            break;
    }
    if (total != size)
        return QByteArray();
    return state.result();
}
