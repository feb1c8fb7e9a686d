/*
 * Feeds the dictionary installer zip archives from a local HTTP server and checks what it reports,
 * keeps in memory and writes to disk. A download ends in one finished signal whose flag says
 * whether the members were unpacked; after success the names and texts can be read, and
 * saveFiles() writes them to a folder or throws Error. Archives are made in memory, so that a test
 * can choose awkward member names, damage bytes or exceed a limit.
 */
#include "core/Error.h"
#include "core/GUrlProvider.h"
#include "languages/dictionaries/DictionaryInstaller.h"

#include "support/LoopbackHttpServer.h"
#include "support/QtPrinters.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <private/qzipwriter_p.h>

#include <gtest/gtest.h>

namespace {

// The members keep their order in the archive, which the expected list of license files relies on.
QByteArray zipOf(const QList<QPair<QString, QByteArray>>& members)
{
    // Declared before the writer, which holds a pointer to it and still uses it when destroyed.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QZipWriter zip(&buffer);
    for (const auto& [path, content] : members)
        zip.addFile(path, content);
    zip.close();
    return buffer.data();
}

// Downloads the body through a fresh installer; the finished flag, or -1 when
// nothing arrived in time.
int downloadFrom(DictionaryInstaller& installer, const QByteArray& body, int* largestKb = nullptr)
{
    // The server lives as long as this call, so the function has to wait for the result before it
    // returns.
    LoopbackHttpServer server({body});
    QSignalSpy finished(&installer, &DictionaryInstaller::finished);
    // Both spies are connected before the download starts, so that no early signal is missed.
    QSignalSpy progress(&installer, &DictionaryInstaller::progress);
    installer.download(QUrl(server.baseUrl() + QStringLiteral("/public/verbatrix/dictionaries/de.zip")));
    if (!finished.wait(10000))
        return -1;
    // The caller's value is reset first, so it ends as 0 if no progress was signalled.
    if (largestKb) {
        *largestKb = 0;
        for (const QList<QVariant>& signal : progress)
            *largestKb = qMax(*largestKb, signal.first().toInt());
    }
    return finished.first().first().toBool() ? 1 : 0;
}

} // namespace

// Checks one archive in three steps: which members count as license texts, how their bytes become
// text, and which files reach the disk.
TEST(DictionaryInstaller, UnpacksTellsLicenseTextsApartAndWritesInsideTheFolderOnly)
{
    const QByteArray archive = zipOf({
        {QStringLiteral("README_de_DE.txt"), "read me"},
        {QStringLiteral("COPYING"), "GPL \xc3\xa4"},
        {QStringLiteral("de_DE/dictionaries.xcu"), "<xcu/>"},
        {QStringLiteral("de_DE/de_DE.aff"), "SET UTF-8"},
        {QStringLiteral("de_DE/de_DE.dic"), "1\nHaus"},
        {QStringLiteral("empty.dic"), ""},
        {QStringLiteral("docs/readme.md"), "docs"},
        {QStringLiteral("LICENSE"), "not a license by name"},
        {QStringLiteral("../outside.aff"), "escape"},
    });
    DictionaryInstaller installer;
    ASSERT_EQ(downloadFrom(installer, archive), 1);
    // Listed in archive order. A readme counts in any case and in a subfolder, while LICENSE is
    // saved as an ordinary file.
    EXPECT_EQ(installer.licenseFileNames(), (QStringList{QStringLiteral("README_de_DE.txt"), QStringLiteral("COPYING"),
                                                        QStringLiteral("docs/readme.md")}));
    // The bytes C3 A4 are UTF-8 for one character, so a text read byte by byte would show two.
    EXPECT_EQ(installer.fileText(QStringLiteral("COPYING")), QStringLiteral("GPL \u00e4"));
    EXPECT_TRUE(installer.fileText(QStringLiteral("missing")).isEmpty());

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("dict"));
    installer.saveFiles(folder);
    EXPECT_EQ(TestSupport::readBytes(folder + QStringLiteral("/de_DE/de_DE.dic")), QByteArray("1\nHaus"));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/README_de_DE.txt")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/LICENSE")));
    // A member without content is left out when saving.
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/empty.dic")));
    // The member must neither land beside the target folder nor be moved into it under its bare
    // name, so both places are checked.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("outside.aff"))));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/outside.aff"))) << "a member naming a place outside is dropped";
    EXPECT_FALSE(installer.fileNames().contains(QStringLiteral("outside.aff")));
}

TEST(DictionaryInstaller, FailedOrEmptyDownloadsFinishWithFalse)
{
    struct Case
    {
        const char* name;
        QByteArray body;
    };
    // A download that works but yields no usable member counts as failed too, as the last row
    // shows.
    const Case cases[] = {
        {"not found", QByteArray()},
        {"not a zip archive", QByteArray(2500000, 'x')},
        {"only an empty member", zipOf({{QStringLiteral("empty.dic"), QByteArray()}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DictionaryInstaller installer;
        int largestKb = 0;
        EXPECT_EQ(downloadFrom(installer, c.body, &largestKb), 0);
        // Progress is given in units of 1024 bytes, rounded down: 2,500,000 / 1024 is 2441.4, so
        // 2441 is the highest value the largest body may reach.
        EXPECT_LE(largestKb, 2441);
    }
}

TEST(DictionaryInstaller, AWriteFailureThrowsWithTheFileName)
{
    DictionaryInstaller installer;
    ASSERT_EQ(downloadFrom(installer, zipOf({{QStringLiteral("de.dic"), "1\nHaus"}})), 1);
    QTemporaryDir dir;
    // A plain file stands where the folder should be, so nothing can be created below it, whatever
    // rights the user running the test has.
    const QString blocker = dir.filePath(QStringLiteral("file"));
    TestSupport::writeBytes(blocker, "not a folder");
    try {
        installer.saveFiles(blocker);
        // Reached only if saveFiles() returns normally, so a silent failure to write is caught as
        // well.
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Failed to write ") + blocker)) << error.message().toStdString();
    }
}

TEST(DictionaryInstaller, ADamagedMemberFailsTheInstall)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QZipWriter zip(&buffer);
    // Makes sure that the members are deflated and not just stored, so that the changed bytes hit
    // compressed data.
    zip.setCompressionPolicy(QZipWriter::AlwaysCompress);
    zip.addFile(QStringLiteral("COPYING"), QByteArray(4000, 'a') + "GPL");
    zip.addFile(QStringLiteral("de_DE.dic"), "1\nHaus");
    zip.close();
    QByteArray archive = buffer.data();
    // Inside the first member's deflate data, past its local header.
    const qsizetype at = 30 + qsizetype(qstrlen("COPYING")) + 4;
    // The offset is 30 bytes of fixed header plus 7 for the name plus 4, which is 41. XOR with a
    // value other than zero is certain to change the byte.
    archive[at] = char(archive.at(at) ^ 0x5A);
    archive[at + 1] = char(archive.at(at + 1) ^ 0x5A);

    DictionaryInstaller installer;
    EXPECT_EQ(downloadFrom(installer, archive), 0);
    // The second member is intact, yet nothing is kept: one damaged member discards the whole
    // archive.
    EXPECT_TRUE(installer.fileNames().isEmpty());
}

TEST(DictionaryInstaller, MembersThatDoNotFitTogetherLeaveTheFolderUntouched)
{
    DictionaryInstaller installer;
    // The name x is a file in one member and a folder in the next. The download still succeeds,
    // and the clash appears only when saving.
    ASSERT_EQ(downloadFrom(installer, zipOf({{QStringLiteral("a.aff"), "SET UTF-8"},
                                             {QStringLiteral("x"), "a file"},
                                             {QStringLiteral("x/y.dic"), "1\nHaus"}})),
              1);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("dict"));
    TestSupport::writeBytes(folder + QStringLiteral("/old.dic"), "kept");
    EXPECT_THROW(installer.saveFiles(folder), Error);
    // a.aff has no conflict of its own, so its absence shows that nothing is written in part.
    // Hidden entries are listed too, so that leftovers with a leading dot would be seen.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("old.dic")});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("dict")})
        << "no staging folder left behind";
}

TEST(DictionaryInstaller, DownloadsPastTheLimitsEndInFailureWithoutUnpacking)
{
    // Deflate leaves random bytes as large as they are: some 6,000 bytes.
    QByteArray noise(3000, Qt::Uninitialized);
    // The fixed seed gives the same bytes, and so the same archive size, on every run.
    QRandomGenerator random(66);
    for (char& byte : noise)
        byte = char(random.bounded(256));
    const QByteArray archive = zipOf({{QStringLiteral("de_DE/de_DE.aff"), noise}, {QStringLiteral("de_DE/de_DE.dic"), noise}});
    HttpAnswer whole = HttpAnswer::json(200, archive);
    HttpAnswer slow = whole;
    // Sent in three pieces with pauses of 1500 ms, longer than the 500 ms of silence allowed
    // below.
    slow.pieces = 3;
    slow.pieceDelayMs = 1500;
    const struct
    {
        const char* name;
        HttpAnswer answer;
        // The archive is a little over 6,000 bytes, so a limit of 4000 stops it and 100000 does
        // not.
        qint64 maxDownload;
        // The two members unpack to 3000 bytes each. Either fits within 5000 but their sum of 6000
        // does not, so the limit must apply to the total.
        qint64 maxUnpacked;
        int result;
    } cases[] = {
        {"within both limits", whole, 100000, 100000, 1},
        {"a body over the download limit", whole, 4000, 100000, 0},
        {"declared sizes over the unpacked total", whole, 100000, 5000, 0},
        {"a body that stalls", slow, 100000, 100000, 0},
        // Never silent for the watch, yet never done.
        {"a body that trickles past the deadline", HttpAnswer::stream("x", 0, 100, "application/zip"), 100000, 100000,
         0},
        {"a dropped connection", HttpAnswer::close(), 100000, 100000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer server;
        server.route("GET", "/de.zip", QList<HttpAnswer>{c.answer});
        DictionaryInstaller installer;
        // The last two values are times in milliseconds, 500 for silence and 2000 for the whole
        // download, kept short so that the failing rows end well within the ten seconds waited
        // below.
        installer.setLimits(c.maxDownload, c.maxUnpacked, 500, 2000);
        QSignalSpy finished(&installer, &DictionaryInstaller::finished);
        installer.download(QUrl(server.baseUrl() + QStringLiteral("/de.zip")));
        ASSERT_TRUE(finished.wait(10000));
        // A download that is cut off must not report its end a second time.
        ASSERT_EQ(finished.size(), 1);
        EXPECT_EQ(finished.first().first().toBool() ? 1 : 0, c.result);
        // Members may be listed after success only; a failed download leaves none behind.
        EXPECT_EQ(installer.fileNames().isEmpty(), c.result == 0);
    }
    // The defaults are 100 MiB for the download, 400 MiB unpacked and five minutes in all. They
    // are compared here because the rows above replace them.
    EXPECT_EQ(DictionaryInstaller::defaultMaxDownloadBytes, 100 * 1024 * 1024);
    EXPECT_EQ(DictionaryInstaller::defaultMaxUnpackedBytes, 400 * 1024 * 1024);
    EXPECT_EQ(DictionaryInstaller::defaultDeadlineMs, 300 * 1000);
}
