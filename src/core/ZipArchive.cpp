/*
 * Turns the central directory near the end of the bytes into a list of entries once, then serves
 * each read by name from that list. A read before a successful open finds nothing. Sizes, method
 * and checksum come from the directory; the local header only tells where the data starts. Bytes
 * reach the caller only after both length and CRC match.
 */
#include "core/ZipArchive.h"

#include <QSet>

#include <zlib.h>

#include <algorithm>

namespace {

// Low byte first, so 0x34 0x12 gives 0x1234; uchar keeps bytes from 0x80 up from being
// sign-extended. The caller makes sure that at + 1 lies inside the bytes.
quint16 u16(const QByteArray& bytes, qint64 at)
{
    return quint16(uchar(bytes.at(at))) | quint16(uchar(bytes.at(at + 1))) << 8;
}

quint32 u32(const QByteArray& bytes, qint64 at)
{
    return quint32(u16(bytes, at)) | quint32(u16(bytes, at + 2)) << 16;
}

constexpr quint32 s_endOfDirectory = 0x06054b50;
constexpr quint32 s_directoryEntry = 0x02014b50;
constexpr quint32 s_localHeader = 0x04034b50;
constexpr qint64 s_endRecordSize = 22;
constexpr qint64 s_entrySize = 46;
constexpr qint64 s_localHeaderSize = 30;

} // namespace

bool ZipArchive::open(const QByteArray& archive)
{
    m_archive = archive;
    // Cleared before the first check, so a failed open does not leave an earlier archive's members
    // behind.
    m_members.clear();
    m_entries.clear();
    const qint64 size = archive.size();
    if (size < s_endRecordSize)
        return false;
    // The end record sits last, behind a comment of up to 65,535 bytes.
    qint64 end = -1;
    // Searches backwards, so the last signature wins. With 100 bytes it starts at 78 and stops at
    // 0.
    for (qint64 at = size - s_endRecordSize; at >= std::max<qint64>(0, size - s_endRecordSize - 65535); --at) {
        if (u32(archive, at) == s_endOfDirectory) {
            end = at;
            break;
        }
    }
    if (end < 0)
        return false;
    const qint64 count = u16(archive, end + 10);
    qint64 at = u32(archive, end + 16);
    // Collected locally: a bad entry halfway returns without publishing those before it.
    QList<Entry> entries;
    QSet<QString> paths;
    for (qint64 i = 0; i < count; ++i) {
        // Offsets come from the archive, so the range is tested before u32 reads there. In 64 bits
        // these sums of 32-bit and 16-bit fields cannot wrap.
        if (at < 0 || at + s_entrySize > size || u32(archive, at) != s_directoryEntry)
            return false;
        Entry entry;
        entry.method = u16(archive, at + 10);
        entry.member.crc = u32(archive, at + 16);
        entry.compressedSize = u32(archive, at + 20);
        entry.member.size = u32(archive, at + 24);
        const qint64 nameLength = u16(archive, at + 28);
        const qint64 extraLength = u16(archive, at + 30);
        const qint64 commentLength = u16(archive, at + 32);
        entry.localHeaderOffset = u32(archive, at + 42);
        if (at + s_entrySize + nameLength > size)
            return false;
        entry.member.path = QString::fromUtf8(archive.mid(at + s_entrySize, nameLength));
        entry.member.isFile = !entry.member.path.endsWith(QLatin1Char('/'));
        if (paths.contains(entry.member.path))
            return false;
        paths.insert(entry.member.path);
        entries << entry;
        at += s_entrySize + nameLength + extraLength + commentLength;
    }
    m_entries = entries;
    for (const Entry& entry : std::as_const(m_entries))
        m_members << entry.member;
    return true;
}

ZipArchive::Status ZipArchive::read(const QString& path, qint64 maxBytes, QByteArray& data) const
{
    data.clear();
    const auto found = std::find_if(m_entries.cbegin(), m_entries.cend(),
                                    [&path](const Entry& entry) { return entry.member.path == path; });
    if (found == m_entries.cend())
        return Status::Missing;
    const Entry& entry = *found;
    // Tested before the output buffer is sized from this number.
    if (entry.member.size > maxBytes)
        return Status::TooLarge;
    const qint64 header = entry.localHeaderOffset;
    if (header + s_localHeaderSize > m_archive.size() || u32(m_archive, header) != s_localHeader)
        return Status::Damaged;
    // The name and extra lengths are the local header's own, as its extra field may differ from
    // the directory's. A header at 100 with a 5-byte name and no extra puts the data at 135.
    const qint64 start = header + s_localHeaderSize + u16(m_archive, header + 26) + u16(m_archive, header + 28);
    if (start + entry.compressedSize > m_archive.size())
        return Status::Damaged;
    const QByteArray compressed = m_archive.mid(start, entry.compressedSize);

    QByteArray out;
    if (entry.method == 0) {
        out = compressed;
    } else if (entry.method == 8) {
        z_stream stream{};
        // Negative window bits mean raw deflate, since zip members carry no zlib header.
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            return Status::Damaged;
        // Room for the declared size and one byte more, to see data that
        // inflates past it.
        out.resize(qsizetype(entry.member.size) + 1);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
        stream.avail_in = uInt(compressed.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = uInt(out.size());
        const int result = inflate(&stream, Z_FINISH);
        const qint64 written = qint64(stream.total_out);
        inflateEnd(&stream);
        if (result != Z_STREAM_END)
            return Status::Damaged;
        out.resize(qsizetype(written));
    } else {
        return Status::Damaged;
    }
    // Also catches a stored member whose two declared sizes differ, and a stream that ends in the
    // spare byte: 11 bytes where 10 were declared.
    if (out.size() != entry.member.size)
        return Status::Damaged;
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(out.constData()), uInt(out.size()));
    if (crc != entry.member.crc)
        return Status::Damaged;
    data = out;
    return Status::Ok;
}
