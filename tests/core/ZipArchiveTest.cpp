/*
 * Checks reading zip members from memory: the status of each read, the limit on the unpacked size,
 * and the refusal of unusable archives. Archives are made with Qt's own zip writer and then
 * altered byte by byte to get damaged data or a false size. An archive has to be opened before its
 * members are listed or read, and the output is checked after failed reads as well as good ones.
 */
#include "core/ZipArchive.h"

#include <QBuffer>
#include <private/qzipwriter_p.h>

#include <gtest/gtest.h>

namespace {

// Builds an archive in memory, with the members in the given order and duplicate names allowed.
QByteArray zipOf(const QList<QPair<QString, QByteArray>>& members, QZipWriter::CompressionPolicy policy)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QZipWriter zip(&buffer);
    zip.setCompressionPolicy(policy);
    for (const auto& [path, content] : members)
        zip.addFile(path, content);
    // Closing writes the central directory, so the buffer is a complete archive only after this.
    zip.close();
    return buffer.data();
}

// Overwrites the declared size of the first central-directory entry.
QByteArray withDeclaredSize(QByteArray archive, quint32 size)
{
    const qsizetype entry = archive.indexOf(QByteArray("PK\x01\x02", 4));
    // The unpacked size sits 24 bytes into the entry, lowest byte first: 6000 is 0x1770 and is
    // stored as 70 17 00 00.
    for (int i = 0; i < 4; ++i)
        archive[entry + 24 + i] = char((size >> (8 * i)) & 0xFF);
    return archive;
}

} // namespace

TEST(ZipArchive, ReadsMembersWithinTheirLimitsOnly)
{
    const QByteArray text = QByteArray(5000, 'a') + "end";
    const QByteArray deflated = zipOf({{QStringLiteral("dir/a.txt"), text}, {QStringLiteral("b.bin"), "xyz"}},
                                      QZipWriter::AlwaysCompress);
    const QByteArray stored = zipOf({{QStringLiteral("dir/a.txt"), text}}, QZipWriter::NeverCompress);
    QByteArray damaged = deflated;
    // The local header takes 30 bytes and the name dir/a.txt nine, so this flips bits in the fifth
    // byte of the compressed data. The headers stay intact and the archive still opens.
    damaged[30 + 9 + 4] = char(damaged.at(30 + 9 + 4) ^ 0x5A);

    struct Case {
        const char* name;
        QByteArray archive;
        qint64 limit;
        ZipArchive::Status status;
    };
    const Case cases[] = {
        {"deflated", deflated, 1 << 20, ZipArchive::Status::Ok},
        {"stored", stored, 1 << 20, ZipArchive::Status::Ok},
        {"over the limit", deflated, 100, ZipArchive::Status::TooLarge},
        {"damaged data", damaged, 1 << 20, ZipArchive::Status::Damaged},
        // Declared smaller than it inflates: stopped one byte past, not grown.
        {"inflates past its declared size", withDeclaredSize(deflated, 10), 1 << 20, ZipArchive::Status::Damaged},
        {"declared larger than it inflates", withDeclaredSize(deflated, 6000), 1 << 20, ZipArchive::Status::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZipArchive zip;
        ASSERT_TRUE(zip.open(c.archive));
        ASSERT_FALSE(zip.members().isEmpty());
        EXPECT_EQ(zip.members().first().path, QStringLiteral("dir/a.txt"));
        // Filled beforehand to show that a failed read empties the output instead of leaving old
        // bytes in it.
        QByteArray data = "stale";
        EXPECT_EQ(zip.read(QStringLiteral("dir/a.txt"), c.limit, data), c.status);
        EXPECT_EQ(data, c.status == ZipArchive::Status::Ok ? text : QByteArray());
    }
    ZipArchive zip;
    ASSERT_TRUE(zip.open(deflated));
    QByteArray data;
    EXPECT_EQ(zip.read(QStringLiteral("missing"), 1 << 20, data), ZipArchive::Status::Missing);
    EXPECT_EQ(zip.read(QStringLiteral("b.bin"), 1 << 20, data), ZipArchive::Status::Ok);
    EXPECT_EQ(data, QByteArray("xyz"));
    // A name twice: the list would promise one member and the read give the other.
    const QByteArray twice = zipOf({{QStringLiteral("a.dic"), "1"}, {QStringLiteral("a.dic"), QByteArray(5000, 'b')}},
                                   QZipWriter::AlwaysCompress);
    // These must fail on opening: nothing at all, a signature followed by text, an archive cut off
    // after 40 bytes and so without its directory, and a duplicate name. A failed open lists no
    // members.
    for (const QByteArray& garbage :
         {QByteArray(), QByteArray("PK\x03\x04 not really", 15), deflated.left(40), twice}) {
        ZipArchive archive;
        EXPECT_FALSE(archive.open(garbage));
        EXPECT_TRUE(archive.members().isEmpty());
    }
}
