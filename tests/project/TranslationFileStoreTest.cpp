#include "project/TranslationFileStore.h"

#include "support/QtPrinters.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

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
