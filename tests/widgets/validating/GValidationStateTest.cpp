/*
 * Checks how validation states are built, copied, ignored and released, and how lists of them are
 * judged. The factories set severity, id and ignore buttons; the list predicates combine severity,
 * ignored outcome and buttons. Copies of a state share one set of data, including the outcome of
 * the first isIgnored() call. The buttons act and are deleted through the event loop, so these
 * tests have to let it run or send its events.
 */
#include "widgets/validating/GValidateButton.h"
#include "widgets/validating/GValidationState.h"

#include "support/TestSupport.h"
#include "widgets/validating/ValidationFixture.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Collects the labels in button order, which the comparisons rely on. The cast result is used
// unchecked, so each object in buttons() has to be a GValidateButton.
QStringList buttonTexts(const GValidationState& state)
{
    QStringList texts;
    for (QObject* object : state.buttons())
        texts.append(qobject_cast<GValidateButton*>(object)->text());
    return texts;
}

const QString always = QStringLiteral("Ignore always");
const QString inFile = QStringLiteral("Ignore in file");

using GValidationStateTest = ValidationTest;

} // namespace

TEST_F(GValidationStateTest, FactoriesGiveSeverityIdAndButtons)
{
    QObject file;
    struct Case {
        const char* name;
        std::function<GValidationState()> make;
        int type;
        QString id;
        QStringList buttons;
    };
    // The target decides about the second button: info with a null target offers just "Ignore
    // always", and with &file also "Ignore in file". Errors get neither. The list factories wrap a
    // single state, read here with first().
    const Case cases[] = {
        {"info without target", [] { return GValidationState::info("a", nullptr, "t"); }, 1, "a", {always}},
        {"info with target", [&] { return GValidationState::info("a", &file, "t"); }, 1, "a", {always, inFile}},
        {"warning with target", [&] { return GValidationState::warning("w", &file, "t"); }, 2, "w", {always, inFile}},
        {"warning list", [] { return GValidationState::warningList("w", "t").first(); }, 2, "w", {always}},
        {"info list", [] { return GValidationState::infoList("i", "t").first(); }, 1, "i", {always}},
        {"error", [] { return GValidationState::error("t"); }, 3, "", {}},
        {"error list", [] { return GValidationState::errorList("t").first(); }, 3, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GValidationState state = c.make();
        EXPECT_EQ(state.type(), c.type);
        EXPECT_EQ(state.id(), c.id);
        EXPECT_EQ(state.message(), QStringLiteral("t"));
        EXPECT_EQ(buttonTexts(state), c.buttons);
        EXPECT_EQ(state.hasButtons(), !c.buttons.isEmpty());
    }
    GValidationState none = GValidationState::error("t");
    // Even an explicit request adds no button when there is no object to store the id on.
    none.withIgnoreFileButton(nullptr);
    EXPECT_FALSE(none.hasButtons());
}

TEST_F(GValidationStateTest, ErrorsAreNeverIgnored)
{
    // The id goes on the global list and on the file's own, so severity alone can keep the errors
    // from being ignored. The warning at the end carries the same id and shows that the global
    // entry does take effect.
    GGlobalIgnoreList::instance()->ignoreGlobally(QString());
    QObject file;
    file.setProperty("ignoredWarnings", QStringList{QString()});
    EXPECT_FALSE(GValidationState::error("broken").isIgnored());
    EXPECT_FALSE(GValidationState(GValidationState::Error, QString(), &file, "broken").isIgnored());
    EXPECT_TRUE(GValidationState(GValidationState::Warning, QString(), nullptr, "empty id").isIgnored());
}

TEST_F(GValidationStateTest, IgnoreOutcomeIsFoundOnceAndSharedByCopies)
{
    GValidationState first = GValidationState::warning("late", nullptr, "t");
    GValidationState copy = first;
    // This first query fixes the answer. Listing the id afterwards changes neither first nor copy,
    // although copy had not been asked before; a state made later is looked up afresh and comes
    // out ignored.
    EXPECT_FALSE(first.isIgnored());
    GGlobalIgnoreList::instance()->ignoreGlobally(QStringLiteral("late"));
    EXPECT_FALSE(first.isIgnored());
    EXPECT_FALSE(copy.isIgnored());
    EXPECT_TRUE(GValidationState::warning("late", nullptr, "t").isIgnored());

    // Nothing is copied on write: a button added through one handle shows in
    // the other.
    GValidationState plain(GValidationState::Info, "p", nullptr, "t");
    // It begins with data of its own, so the first assignment has to let go of that and join
    // plain's. The second one, through the reference, assigns the object to itself and must not
    // lose the shared data.
    GValidationState other = GValidationState::error("replaced");
    other = plain;
    const GValidationState& same = other;
    other = same;
    plain.withIgnoreGlobalButton();
    EXPECT_TRUE(other.hasButtons());
    EXPECT_EQ(buttonTexts(other), QStringList{always});
}

TEST_F(GValidationStateTest, ListPredicates)
{
    QObject file;
    file.setProperty("ignoredWarnings", QStringList{QStringLiteral("in-file")});
    GGlobalIgnoreList::instance()->ignoreGlobally(QStringLiteral("global"));
    const auto warning = [&](const QString& id) { return GValidationState::warning(id, &file, "t"); };
    const auto error = [] { return GValidationState::error("t"); };
    // The constructor adds no buttons, unlike the factories. That gives an info which is not
    // ignored and yet has nothing to click.
    const auto bare = [](int type, const QString& id) { return GValidationState(type, id, nullptr, "t"); };
    struct Case {
        const char* name;
        GValidationStateList list;
        bool valid, unignoredWarnings, unignoredButtons, nonEmptyNoneIgnored;
    };
    // An error alone makes a list invalid. Infos count as unignored warnings, errors do not:
    // "info, error" is invalid but still true in the second column. For the last column one
    // ignored state is enough to fail, as in "warning ignored globally, then error".
    const Case cases[] = {
        {"empty", {}, true, false, false, false},
        {"warning", {warning("w")}, true, true, true, true},
        {"error", {error()}, false, false, false, true},
        {"warning ignored in file", {warning("in-file")}, true, false, false, false},
        {"warning ignored globally, then error", {warning("global"), error()}, false, false, false, false},
        {"info without buttons", {bare(1, "i")}, true, true, false, true},
        {"info, error", {bare(1, "i"), error()}, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isValid(c.list), c.valid);
        EXPECT_EQ(hasUnignoredWarnings(c.list), c.unignoredWarnings);
        EXPECT_EQ(hasUnignoredButtons(c.list), c.unignoredButtons);
        EXPECT_EQ(isNonEmptyAndNoneIgnored(c.list), c.nonEmptyNoneIgnored);
    }
}

TEST_F(GValidationStateTest, IgnoreAlwaysStoresTheIdAndAsksToRevalidateFromTheEventLoop)
{
    // The state has to stay in scope until the wait is over, because its last handle takes the
    // buttons with it.
    const GValidationState state = GValidationState::warning("always-id", nullptr, "t");
    auto* button = qobject_cast<GValidateButton*>(state.buttons().first());
    QSignalSpy revalidate(button, &GValidateButton::revalidate);
    QSignalSpy changed(GGlobalIgnoreList::instance(), &GGlobalIgnoreList::ignoredWarningsChanged);
    button->triggerExecution();
    EXPECT_TRUE(revalidate.isEmpty());
    ASSERT_TRUE(revalidate.wait(1000));
    EXPECT_EQ(changed.size(), 1);
    EXPECT_TRUE(GGlobalIgnoreList::instance()->globallyIgnored().contains(QStringLiteral("always-id")));
    EXPECT_TRUE(GGlobalIgnoreList::instance()->isIgnored(QStringLiteral("always-id")));
}

TEST_F(GValidationStateTest, LastHandleDeletesItsButtonsFromTheEventLoop)
{
    // A QPointer becomes null when its object is deleted, so the button can still be asked about
    // after both handles are gone.
    QPointer<QObject> button;
    {
        GValidationState state = GValidationState::info("gone", nullptr, "t");
        button = state.buttons().first();
        GValidationState copy = state;
    }
    ASSERT_TRUE(button) << "a click being handled may still use it";
    // Sends just the pending deferred deletions, without an event loop running.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(button);
}
