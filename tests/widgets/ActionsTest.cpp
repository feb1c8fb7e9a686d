/*
 * Exercises an action class with a global trigger hook and a tool bar that shows such actions. The
 * hook is static and outlasts a single action, so tests set it through a scope object or clear it
 * themselves. The action tests read the order of events from a journal, while the tool bar tests
 * inspect the real QToolBar, inside a shown window where layout or tool tips matter. The moc file
 * is included at the end because a QObject with a slot is declared here.
 */
#include "widgets/GAction.h"
#include "widgets/GToolBar.h"

#include "support/TestSupport.h"
#include "support/ThemedTest.h"

#include <QHelpEvent>
#include <QMainWindow>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

#include <memory>

namespace {

class SlotOwner : public QObject
{
    Q_OBJECT

public:
    // Borrowed from the test, which has to set it before the slot can run.
    QStringList* journal = nullptr;

public slots:
    void handle(bool) { journal->append(QStringLiteral("slot")); }
};

// Clearing the hook in the destructor keeps a later trigger from reaching a test's locals that are
// gone. It resets to none, not to the previous hook, so scopes do not nest.
class HookScope
{
public:
    explicit HookScope(GAction::TriggerHook hook) { GAction::setTriggerHook(std::move(hook)); }
    ~HookScope() { GAction::setTriggerHook(nullptr); }
};

// A hidden tip stays visible for a moment, so the widgets asked about have
// tool tip texts of their own.
bool showsToolTip(QWidget* widget, const QString& text)
{
    // Sending the help event directly avoids the hover delay and does not depend on the mouse.
    QHelpEvent help(QEvent::ToolTip, QPoint(1, 1), widget->mapToGlobal(QPoint(1, 1)));
    QCoreApplication::sendEvent(widget, &help);
    const bool shown = QToolTip::isVisible() && QToolTip::text() == text;
    QToolTip::hideText();
    return shown;
}

} // namespace

TEST(GAction, HookHearsOfTheTriggerBeforeTheParentsSlot)
{
    QStringList journal;
    SlotOwner owner;
    owner.journal = &journal;
    // Declared after the journal, so the hook is removed before the list it writes to is
    // destroyed.
    HookScope hook([&journal](QAction* action) { journal.append(QStringLiteral("hook ") + action->text()); });
    GAction withIcon(QIcon(), QStringLiteral("Open"), &owner, SLOT(handle(bool)));
    GAction plain(QStringLiteral("Save"), &owner, SLOT(handle(bool)));
    // Without text or slot, this action leaves just the prefix "hook " in the journal.
    GAction bare(&owner);

    withIcon.trigger();
    plain.trigger();
    bare.trigger();
    EXPECT_EQ(journal, QStringList({"hook Open", "slot", "hook Save", "slot", "hook "}));
    // NoRole keeps Qt on macOS from moving an action into the application menu because of its
    // text.
    for (const QAction* action : {&withIcon, &plain, &bare})
        EXPECT_EQ(action->menuRole(), QAction::NoRole);
}

TEST(GAction, WithoutHookOrSlotATriggerOnlyEmitsQtsSignals)
{
    GAction::setTriggerHook(nullptr);
    GAction action(QStringLiteral("Quiet"), nullptr);
    int triggered = 0;
    QObject::connect(&action, &QAction::triggered, [&triggered] { ++triggered; });
    action.trigger();
    EXPECT_EQ(triggered, 1);
}

TEST(GAction, SeparatorIsAParentlessSeparatorAction)
{
    const std::unique_ptr<GAction> separator(GAction::createSeparator());
    EXPECT_TRUE(separator->isSeparator());
    EXPECT_EQ(separator->parent(), nullptr);
    EXPECT_EQ(separator->menuRole(), QAction::NoRole);
}

TEST(GToolBar, IconTextDropsParenthesisedMnemonicsOnly)
{
    struct Case {
        const char* text;
        QString iconText;
    };
    // A mnemonic in parentheses goes with the space beside it, and the dots and plain ampersand go
    // too, so "Export... (&E)" gives "Export". Without such a mnemonic the result is null, as for
    // "Open...". "(&&)" is an escaped ampersand and "(&))" holds no letter, so neither counts.
    const Case cases[] = {
        {"&Save (&S)", QStringLiteral("Save")},
        {"Export... (&E)", QStringLiteral("Export")},
        {"(&F) &Find (&N)", QStringLiteral("Find")},
        {"Open...", QString()},
        {"Save && Close (&&)", QString()},
        {"Close (&))", QString()},
        {"&Quit", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString iconText = GToolBar::iconTextFor(QString::fromUtf8(c.text));
        EXPECT_EQ(iconText, c.iconText);
        // QString treats null and empty as equal, so this line tells them apart.
        EXPECT_EQ(iconText.isNull(), c.iconText.isNull());
    }
}

TEST(GToolBar, IsAFixedBarWithTextUnderLargeIcons)
{
    QMainWindow window;
    GToolBar bar(QStringLiteral("Main"), &window);
    bar.addToMainWindow(&window);
    QToolBar* toolBar = bar.toolBar();
    EXPECT_EQ(toolBar->objectName(), QStringLiteral("GToolBar"));
    EXPECT_EQ(toolBar->windowTitle(), QStringLiteral("Main"));
    EXPECT_EQ(toolBar->iconSize(), QSize(24, 24));
    EXPECT_EQ(toolBar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_FALSE(toolBar->isMovable());
    EXPECT_EQ(window.toolBarArea(toolBar), Qt::TopToolBarArea);
    bar.setIconSize(QSize(16, 16));
    EXPECT_EQ(toolBar->iconSize(), QSize(16, 16));
}

TEST(GToolBar, ButtonsShowShortTextsAndNoToolTips)
{
    QMainWindow window;
    GToolBar bar(QStringLiteral("Main"), &window);
    bar.addToMainWindow(&window);
    GAction save(QStringLiteral("&Save (&S)"), &window);
    save.setToolTip(QStringLiteral("Save the project"));
    GAction open(QStringLiteral("&Open..."), &window);
    std::unique_ptr<GAction> separator(GAction::createSeparator());
    bar.addAction(&save);
    bar.addAction(&open);
    bar.addAction(separator.get());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    auto* saveButton = qobject_cast<QToolButton*>(bar.toolBar()->widgetForAction(&save));
    auto* openButton = qobject_cast<QToolButton*>(bar.toolBar()->widgetForAction(&open));
    ASSERT_NE(saveButton, nullptr);
    ASSERT_NE(openButton, nullptr);
    EXPECT_EQ(saveButton->text(), QStringLiteral("Save"));
    // iconTextFor() gives null for this text; Qt itself drops the ampersand and dots when it
    // derives an icon text.
    EXPECT_EQ(openButton->text(), QStringLiteral("Open"));
    QWidget* separatorWidget = bar.toolBar()->widgetForAction(separator.get());
    ASSERT_NE(separatorWidget, nullptr);
    // With a tip of its own, the separator can show that the bar holds tips back.
    separatorWidget->setToolTip(QStringLiteral("separator"));
    EXPECT_FALSE(showsToolTip(saveButton, QStringLiteral("Save the project")));
    EXPECT_FALSE(showsToolTip(openButton, QStringLiteral("Open")));
    EXPECT_FALSE(showsToolTip(separatorWidget, QStringLiteral("separator")));
    // A button of the same action outside the bar shows it.
    GAction other(QStringLiteral("Other"), &window);
    other.setToolTip(QStringLiteral("Other tip"));
    QToolButton loose;
    loose.setDefaultAction(&other);
    loose.show();
    // Proves that the helper can see a tip at all, which gives the three false results above their
    // meaning.
    EXPECT_TRUE(showsToolTip(&loose, QStringLiteral("Other tip")));
}

TEST(GToolBar, SpacersEitherStretchOrLeaveFiftyPixels)
{
    QMainWindow window;
    GToolBar bar(QStringLiteral("Main"), &window);
    bar.addToMainWindow(&window);
    GAction first(QStringLiteral("First"), &window);
    GAction last(QStringLiteral("Last"), &window);
    bar.addAction(&first);
    QAction* gap = bar.addSpacer(false);
    bar.addAction(&last);
    window.resize(800, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QWidget* gapWidget = bar.toolBar()->widgetForAction(gap);
    EXPECT_EQ(gapWidget->width(), 50);
    const int lastNearby = bar.toolBar()->widgetForAction(&last)->x();

    QAction* stretch = bar.addSpacer(true);
    GAction end(QStringLiteral("End"), &window);
    bar.addAction(&end);
    // The new layout is applied from the event loop, so positions are read after it has run.
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.toolBar()->widgetForAction(stretch)->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QWidget* endButton = bar.toolBar()->widgetForAction(&end);
    EXPECT_EQ(bar.toolBar()->widgetForAction(&last)->x(), lastNearby);
    // The end button has to sit within 20 pixels of the right edge: in a bar 800 wide, a button 60
    // wide needs x above 720.
    EXPECT_GT(endButton->x(), bar.toolBar()->width() - endButton->width() - 20);
}

using GToolBarTheme = ThemedTest;

TEST_F(GToolBarTheme, SheetFollowsTheSwitchBetweenLightAndDark)
{
    QMainWindow window;
    GToolBar bar(QStringLiteral("Main"), &window);
    EXPECT_EQ(bar.toolBar()->styleSheet(), toolBarStyleSheet());
    EXPECT_TRUE(bar.toolBar()->styleSheet().contains(QLatin1String("rgba(0, 0, 0, 0.04)")));

    // The scheme has to change before reapplyTheme(), which makes the existing bar take the dark
    // sheet.
    scheme.toDark();
    reapplyTheme();
    EXPECT_TRUE(bar.toolBar()->styleSheet().contains(QLatin1String("rgba(255, 255, 255, 0.06)")));
}

TEST(GToolBar, OutlivesTheWindowThatTookItsBar)
{
    auto window = std::make_unique<QMainWindow>();
    GToolBar bar(QStringLiteral("Main"), window.get());
    bar.addToMainWindow(window.get());
    // The window deletes the QToolBar it owns, while bar lives on and must report null instead of
    // a dangling pointer.
    window.reset();
    EXPECT_EQ(bar.toolBar(), nullptr);
}

#include "ActionsTest.moc"
