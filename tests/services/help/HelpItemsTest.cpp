/*
 * Checks how a help item turns into plain text, when it counts as valid, how its solutions run
 * after copying, and how the shared ignore list reports changes. The item tests build their values
 * directly. The ignore list tests use one fixture, because the list comes from instance() and
 * outlives a single test, so it is reset before and after each one. Signals are counted with a
 * spy, so the sizes expected in a test are running totals.
 */
#include "core/GGlobalIgnoreList.h"
#include "services/help/GHelpItem.h"

#include "support/QtPrinters.h"
#include "support/SettingsSandbox.h"

#include <QObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(GHelpItem, RendersSeverityTextBreaksAndSolutions)
{
    const auto noop = [] {};
    struct Case
    {
        const char* name;
        GHelpItem item;
        QString expected;
    };
    // Only the exact lower-case, self-closed break tag in the item's text becomes a newline. Other
    // spellings stay as they are, and so does the same tag inside a solution's text.
    const Case cases[] = {
        {"default", GHelpItem(), QStringLiteral("Info: ")},
        {"warning with solution",
         GHelpItem(GHelpItem::Warning, QStringLiteral("w"), QStringLiteral("one<br/>two"),
                   {GHelpItem::Solution(QStringLiteral("Fix<br/>it"), noop)}, GHelpItem::IgnoreGlobally),
         QStringLiteral("Warning: one\ntwo\n - Solution: Fix<br/>it")},
        {"only the exact break tag",
         GHelpItem(GHelpItem::Error, QStringLiteral("e"), QStringLiteral("a<br>b<BR/>c"), {},
                   GHelpItem::IgnoreGlobally),
         QStringLiteral("Error: a<br>b<BR/>c")},
        {"unknown severity has no prefix",
         GHelpItem(GHelpItem::Type(3), QStringLiteral("x"), QStringLiteral("text"), {}, GHelpItem::IgnoreGlobally),
         QStringLiteral("text")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.item.toString(), c.expected);
    }
}

TEST(GHelpItem, DefaultsValidityAndTheRemoteMarkSurviveCopies)
{
    const GHelpItem empty;
    EXPECT_EQ(empty.type(), GHelpItem::Info);
    EXPECT_EQ(empty.ignoreAction(), GHelpItem::IgnoreGloballyOrInProject);
    EXPECT_FALSE(empty.isValid());
    EXPECT_FALSE(empty.isRemote());
    // Validity needs both an id and a text, so each of these two items lacks just one of them.
    EXPECT_FALSE(GHelpItem(GHelpItem::Info, QStringLiteral("id"), QString(), {}, GHelpItem::IgnoreGlobally).isValid());
    EXPECT_FALSE(GHelpItem(GHelpItem::Info, QString(), QStringLiteral("t"), {}, GHelpItem::IgnoreGlobally).isValid());

    GHelpItem item(GHelpItem::Info, QStringLiteral("id"), QStringLiteral("t"), {}, GHelpItem::IgnoreGlobally);
    EXPECT_TRUE(item.isValid());
    item.setRemote(true);
    const GHelpItem copy = item;
    QList<GHelpItem> list{copy};
    EXPECT_TRUE(list.first().isRemote());
}

TEST(GHelpItem, PropertySolutionSetsTheTargetFromEveryCopyAndSparesAGoneTarget)
{
    auto* target = new QObject;
    const GHelpItem::Solution solution(QStringLiteral("Set"), target, QStringLiteral("answer"), 42);
    const GHelpItem item(GHelpItem::Info, QStringLiteral("id"), QStringLiteral("t"), {solution},
                         GHelpItem::IgnoreGlobally);
    const GHelpItem copy = item;
    // Reset between the triggers, so that each 42 can only come from the trigger just before it.
    target->setProperty("answer", 0);
    item.solutions().first().trigger();
    EXPECT_EQ(target->property("answer").toInt(), 42);
    target->setProperty("answer", 0);
    copy.solutions().first().trigger();
    EXPECT_EQ(target->property("answer").toInt(), 42);
    // The copy still holds its solution after the target is gone. There is no expectation to check
    // here: the test passes if the trigger returns without touching the deleted object.
    delete target;
    copy.solutions().first().trigger();
}

class IgnoreList : public ::testing::Test
{
protected:
    void SetUp() override { list->resetAll(); }
    void TearDown() override { list->resetAll(); }

    SettingsSandbox settings;
    // Declared after the sandbox, so instance() is called with the sandbox already in place.
    // TearDown also runs before the sandbox is destroyed.
    GGlobalIgnoreList* list = GGlobalIgnoreList::instance();
};

TEST_F(IgnoreList, EmitsOnlyForRealChanges)
{
    QSignalSpy changes(list, &GGlobalIgnoreList::ignoredWarningsChanged);
    list->ignoreGlobally(QStringLiteral("a"));
    list->ignoreGlobally(QStringLiteral("a"));
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(list->globallyIgnored(), QStringList{QStringLiteral("a")});

    list->remindLater(QStringLiteral("b"));
    list->remindLater(QStringLiteral("b"));
    EXPECT_EQ(changes.size(), 2);
    EXPECT_TRUE(list->isResetTimerActive());

    list->unignore(QStringLiteral("nothing"));
    EXPECT_EQ(changes.size(), 2);
    list->unignore(QStringLiteral("b"));
    EXPECT_EQ(changes.size(), 3);
    EXPECT_FALSE(list->isIgnored(QStringLiteral("b")));
    EXPECT_TRUE(list->isIgnored(QStringLiteral("a")));
    EXPECT_FALSE(list->isIgnored(QStringLiteral("A")));

    // The two resets together take the count from 3 to 5, although the second finds nothing left
    // to clear.
    list->resetAll();
    list->resetAll();
    EXPECT_EQ(changes.size(), 5);
    EXPECT_FALSE(list->isIgnored(QStringLiteral("a")));
}

TEST_F(IgnoreList, PutOffIdsComeBackTogetherWhileIgnoredOnesStay)
{
    list->remindLater(QStringLiteral("later"));
    list->remindLater(QStringLiteral("both"));
    // This id is both put off and ignored for good, so the timeout below must leave it ignored.
    list->ignoreGlobally(QStringLiteral("both"));
    EXPECT_TRUE(list->isIgnored(QStringLiteral("later")));

    QSignalSpy changes(list, &GGlobalIgnoreList::ignoredWarningsChanged);
    // Calls the slot directly instead of waiting for the timer.
    list->onResetTimerTimeout();
    EXPECT_EQ(changes.size(), 1);
    EXPECT_FALSE(list->isIgnored(QStringLiteral("later")));
    EXPECT_TRUE(list->isIgnored(QStringLiteral("both")));
    list->onResetTimerTimeout();
    EXPECT_EQ(changes.size(), 1) << "nothing was put off any more";
}
