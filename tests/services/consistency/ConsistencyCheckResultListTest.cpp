#include "services/consistency/ConsistencyCheckResultList.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

ConsistencyCheckResult change(const char* id, const char* language, const char* text)
{
    return ConsistencyCheckResult(QString::fromLatin1(id), QString::fromLatin1(language), QString(),
                                  QString::fromLatin1(text), QStringLiteral("why"));
}

TEST(ConsistencyCheckResultList, GroupsByIdInAdditionOrderAndSortsIdsByCodeUnit)
{
    ConsistencyCheckResultList list(0, QString());
    list.add(change("b", "de", "first"));
    list.add(change("B", "DE", "upper"));
    list.add(change("a", "de", "only"));
    list.add(change("b", "de", "second"));

    EXPECT_EQ(list.translationIds(), (QStringList{QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(list.languages(), (QStringList{QStringLiteral("de"), QStringLiteral("DE")}));
    const QList<ConsistencyCheckResult> b = list.results(QStringLiteral("b"));
    ASSERT_EQ(b.size(), 2);
    EXPECT_EQ(b.at(0).text(), QStringLiteral("first"));
    EXPECT_EQ(b.at(1).text(), QStringLiteral("second"));
    EXPECT_TRUE(list.results(QStringLiteral("missing")).isEmpty());
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.costText(), QStringLiteral("Incurred costs: 0 translation credits"));

    const ConsistencyCheckResultList empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.count(), 0);
}

} // namespace
