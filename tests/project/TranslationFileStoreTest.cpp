#include "project/TranslationFileStore.h"

#include "core/FileStat.h"
#include "support/QtPrinters.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

TranslationBuffer::Entry entry(const QStringList& idPath, const QString& text)
{
    TranslationBuffer::Entry result;
    result.package = QStringLiteral("main");
    result.idPath = idPath;
    result.text = text;
    return result;
}

QStringList describe(const QList<TranslationBuffer::Entry>& entries)
{
    QStringList lines;
    for (const TranslationBuffer::Entry& e : entries) {
        QString parameters;
        for (const ConceptParameter& parameter : e.parameters)
            parameters += parameter.name() + QLatin1Char('=') + QString::number(parameter.attributes().size());
        lines << QStringList{e.package,   e.fileName,
                             e.idPath.join(QLatin1Char('|')), e.pluralForm,
                             e.text,      QString::number(e.hasDescription) + e.description,
                             QString::number(e.hasComment) + e.comment,
                             QString::number(e.hasParameters) + parameters,
                             QString::number(e.sourceChanged)}
                     .join(QLatin1Char(';'));
    }
    return lines;
}

} // namespace

TEST(TranslationFileStore, PackedEntriesComeBackWhole)
{
    QList<TranslationBuffer::Entry> entries;
    entries << entry({QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("Grüße\nzwei Zeilen"));
    TranslationBuffer::Entry full = entry({QStringLiteral("ctx\u0004id")}, QString());
    full.fileName = QStringLiteral("messages");
    full.pluralForm = QStringLiteral("other");
    full.hasDescription = true;
    full.hasComment = true;
    full.comment = QStringLiteral("日本語");
    full.hasParameters = true;
    full.parameters = {ConceptParameter(QStringLiteral("count"), QJsonObject{{QStringLiteral("type"), 1}})};
    full.sourceChanged = true;
    entries << full << entry({QString()}, QString(300, QLatin1Char('x')));

    // A plural form after its message, and the same path again later.
    TranslationBuffer::Entry plural = entry({QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("forms"));
    plural.pluralForm = QStringLiteral("plural");
    entries.insert(1, plural);
    entries << entry({QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("other form"));

    QList<QList<ConceptParameter>> parameters;
    bool exact = false;
    const QByteArray packed = TranslationFileStore::pack(entries, parameters, &exact);
    EXPECT_TRUE(exact);
    EXPECT_EQ(describe(TranslationFileStore::unpack(packed, parameters, QStringLiteral("main"))), describe(entries));
    QList<QStringList> idPaths;
    for (const TranslationBuffer::Entry& e : std::as_const(entries))
        idPaths << e.idPath;
    EXPECT_EQ(TranslationFileStore::unpackIdPaths(packed), idPaths);
    EXPECT_TRUE(TranslationFileStore::unpack(TranslationFileStore::pack({}, parameters), {}, QString()).isEmpty());
    EXPECT_TRUE(TranslationFileStore::unpackIdPaths(TranslationFileStore::pack({}, parameters)).isEmpty());
}

// Comparing a packed path with a list must say what reading it and comparing
// says, for every pair of these paths: other segment counts, a prefix,
// non-ASCII, byte order marks (kept as text) and a lone surrogate.
TEST(TranslationFileStore, APackedPathComparesAsItReads)
{
    const QString mark(QChar(0xFEFF));
    const QList<QStringList> paths{{},
                                   {QString()},
                                   {QStringLiteral("a")},
                                   {QStringLiteral("a"), QStringLiteral("b")},
                                   {QStringLiteral("a"), QStringLiteral("bc")},
                                   {QStringLiteral("ab")},
                                   {QStringLiteral("Grüße"), QStringLiteral("日本")},
                                   {QStringLiteral("Grüsse"), QStringLiteral("日本")},
                                   {mark + QStringLiteral("a")},
                                   {mark + mark + QStringLiteral("a")},
                                   {QStringLiteral("x") + QChar(0xD83D)},
                                   {QStringLiteral("x") + QChar(0xFFFD)}};
    QList<TranslationBuffer::Entry> entries;
    for (const QStringList& path : paths)
        entries << entry(path, QStringLiteral("t"));
    QList<QList<ConceptParameter>> parameters;
    const QByteArray packed = TranslationFileStore::pack(entries, parameters);
    const std::vector<QByteArrayView> bytes = TranslationFileStore::idPathBytes(packed);
    ASSERT_EQ(bytes.size(), size_t(paths.size()));
    for (size_t i = 0; i < bytes.size(); ++i) {
        const QStringList read = TranslationFileStore::idPathOf(bytes[i]);
        for (const QStringList& path : paths)
            EXPECT_EQ(TranslationFileStore::idPathIs(bytes[i], path), read == path) << i << " " << path.join(u'|').toStdString();
    }
}

// UTF-8 holds no lone surrogate: a text with one does not come back as it
// was, wherever it stands.
TEST(TranslationFileStore, PackingTellsWhetherEveryTextComesBack)
{
    const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80");
    struct Case
    {
        const char* name;
        QString text;
        bool exact;
    };
    const QList<Case> cases{{"ascii", QStringLiteral("plain"), true},
                            {"pair", QStringLiteral("a") + pair + QStringLiteral("b"), true},
                            {"lone high", QStringLiteral("a") + QChar(0xD83D), false},
                            {"lone low", QChar(0xDE00) + QStringLiteral("b"), false},
                            {"swapped pair", QString(pair.at(1)) + pair.at(0), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int field = 0; field < 3; ++field) {
            TranslationBuffer::Entry e = entry({QStringLiteral("id")}, QStringLiteral("t"));
            if (field == 0) {
                e.text = c.text;
            } else if (field == 1) {
                e.idPath = QStringList{c.text};
            } else {
                e.hasComment = true;
                e.comment = c.text;
            }
            QList<QList<ConceptParameter>> parameters;
            bool exact = !c.exact;
            const QByteArray packed = TranslationFileStore::pack({e}, parameters, &exact);
            EXPECT_EQ(exact, c.exact) << field;
            if (c.exact) {
                EXPECT_EQ(describe(TranslationFileStore::unpack(packed, parameters, QStringLiteral("main"))),
                          describe({e}));
            }
        }
    }
}

// Size and time decide, unless the file was written too recently to trust the
// time; a touch alone is no change.
TEST(TranslationFileStore, AFileCountsAsChangedByItsBytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("de.po"));
    TestSupport::writeBytes(path, "one");
    const TranslationFileStore::FileStamp fresh = TranslationFileStore::stampFile(path);
    EXPECT_TRUE(fresh.recent);
    EXPECT_TRUE(TranslationFileStore::isUnchanged(path, fresh));
    TestSupport::writeBytes(path, "two");
    EXPECT_FALSE(TranslationFileStore::isUnchanged(path, fresh)) << "same size, same moment, other bytes";

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    ASSERT_TRUE(file.setFileTime(hourAgo, QFileDevice::FileModificationTime));
    file.close();
    const TranslationFileStore::FileStamp old = TranslationFileStore::stampFile(path);
    EXPECT_FALSE(old.recent);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(hourAgo.addSecs(60), QFileDevice::FileModificationTime));
    file.close();
    EXPECT_TRUE(TranslationFileStore::isUnchanged(path, old)) << "touched only";
    TestSupport::writeBytes(path, "twos");
    EXPECT_FALSE(TranslationFileStore::isUnchanged(path, old));
    EXPECT_FALSE(TranslationFileStore::isUnchanged(dir.filePath(QStringLiteral("gone.po")), old));
}

// One rule answers for all three checks: times vouch for the bytes only where
// the file system moves the status-change time on every write and they were
// stamped long after the last change; anywhere else the bytes decide. A
// modification time put back vouches for nothing.
TEST(TranslationFileStore, AFileHoldsItsStampedBytesByOneRule)
{
    enum class Change { None, Touch, RewriteWithTimeSetBack, HashDiffers };
    struct Case
    {
        const char* name;
        // Whether the file system keeps a status-change time that every
        // write moves (FAT, exFAT and network shares do not).
        bool changeTimeKept;
        // Stamped long after the file's last change, not within the time
        // resolution of it.
        bool stampedLater;
        Change change;
        bool holdsStampedBytes;
    };
    const Case cases[] = {
        {"untouched", true, true, Change::None, true},
        {"untouched, no status-change time", false, true, Change::None, true},
        {"untouched, within the time resolution", true, false, Change::None, true},
        {"touched only", true, true, Change::Touch, true},
        {"same size, time set back", true, true, Change::RewriteWithTimeSetBack, false},
        {"same size, time set back, no status-change time", false, true, Change::RewriteWithTimeSetBack, false},
        {"same size, within the time resolution", true, false, Change::RewriteWithTimeSetBack, false},
        // Other bytes behind equal times: the times are trusted without a
        // read where they can be, hashed where they cannot.
        {"times vouch", true, true, Change::HashDiffers, true},
        {"no status-change time: hashed", false, true, Change::HashDiffers, false},
        {"within the time resolution: hashed", true, false, Change::HashDiffers, false},
    };
    struct CheckGuard
    {
        ~CheckGuard() { FileStat::setChangeTimeCheck(nullptr); }
    } guard;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileStat::setChangeTimeCheck(c.changeTimeKept ? nullptr : +[](const QString&) { return false; });
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("de.po"));
        TestSupport::writeBytes(path, "msgid \"a\"\nmsgstr \"eins\"\n");
        const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
        const auto setModified = [&](const QDateTime& time) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
        };
        setModified(hourAgo);
        TranslationFileStore::FileStamp stamp = TranslationFileStore::stampFile(path);
        ASSERT_GE(stamp.size, 0);
        EXPECT_EQ(stamp.changedMs >= 0, c.changeTimeKept);
        if (c.stampedLater) {
            // As a stamp taken a few seconds later has them.
            stamp.recent = false;
            stamp.changeRecent = stamp.changedMs < 0;
        } else {
            stamp.recent = true;
            stamp.changeRecent = true;
        }
        switch (c.change) {
        case Change::None:
            break;
        case Change::Touch:
            setModified(hourAgo.addSecs(60));
            break;
        case Change::RewriteWithTimeSetBack: {
            // Written once the clock the file system stamps by has moved on,
            // as a write after a stamp taken later is.
            const QDateTime changed = QFileInfo(path).fileTime(QFileDevice::FileMetadataChangeTime);
            for (int tries = 0; tries < 100; ++tries) {
                QThread::msleep(5);
                TestSupport::writeBytes(path, "msgid \"a\"\nmsgstr \"zwei\"\n");
                setModified(hourAgo);
                if (QFileInfo(path).fileTime(QFileDevice::FileMetadataChangeTime) != changed)
                    break;
            }
            break;
        }
        case Change::HashDiffers:
            stamp.hash[0] = char(stamp.hash.at(0) ^ 1);
            break;
        }
        EXPECT_EQ(TranslationFileStore::isUnchanged(path, stamp), c.holdsStampedBytes);
        EXPECT_EQ(TranslationFileStore::hasStampedBytes(path, stamp), c.holdsStampedBytes);
        EXPECT_EQ(TranslationFileStore::keepsStampedBytes(path, stamp), c.holdsStampedBytes);
    }
}

// What a loader parsed before the stamp was taken stamps as the file does
// when it holds the same bytes.
TEST(TranslationFileStore, AStampOfWhatWasReadMatchesTheFilesStamp)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("de.po"));
    const QByteArray bytes(3 << 20, 'x');
    TestSupport::writeBytes(path, bytes);
    const FileStat stat = FileStat::of(path);
    const TranslationFileStore::FileStamp read = TranslationFileStore::stampOfRead(stat, FileStat::digest(bytes));
    const TranslationFileStore::FileStamp file = TranslationFileStore::stampFile(path);
    EXPECT_EQ(read.size, file.size);
    EXPECT_EQ(read.modifiedMs, file.modifiedMs);
    EXPECT_EQ(read.changedMs, file.changedMs);
    EXPECT_EQ(read.hash, file.hash);
    EXPECT_TRUE(TranslationFileStore::isUnchanged(path, read));
    EXPECT_NE(FileStat::digest(bytes), FileStat::digest(QByteArray(bytes).replace(0, 1, "y")));
    // Bytes written in pieces (ranges of a file read and new ones) stamp
    // as the file does, wherever the pieces end against the digest's
    // blocks.
    const QByteArray changed = QByteArray(bytes).replace((1 << 20) + 1, 1, "y");
    const QByteArrayView whole(changed);
    for (const qsizetype cut : {qsizetype(1), qsizetype(1) << 20, (qsizetype(1) << 20) + 1, qsizetype(5) << 19}) {
        SCOPED_TRACE(cut);
        const QList<QByteArrayView> pieces{whole.first(cut), whole.sliced(cut, 0), whole.sliced(cut, 7),
                                           whole.sliced(cut + 7)};
        EXPECT_EQ(FileStat::digest(pieces), FileStat::digest(whole));
    }
    EXPECT_NE(FileStat::digest(QList<QByteArrayView>{whole}), FileStat::digest(bytes));
}
