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

    QList<QList<ConceptParameter>> parameters;
    const QByteArray packed = TranslationFileStore::pack(entries, parameters);
    EXPECT_EQ(describe(TranslationFileStore::unpack(packed, parameters, QStringLiteral("main"))), describe(entries));
    EXPECT_TRUE(TranslationFileStore::unpack(TranslationFileStore::pack({}, parameters), {}, QString()).isEmpty());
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
