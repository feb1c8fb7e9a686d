/*
 * Installs event filters on live widgets and checks their effect on scrolling, shortcuts and tool
 * tips rather than the filters themselves. The two eater tests run once with the filter and once
 * without, so the second pass shows the behaviour that the filter changes. Windows are shown and
 * waited for before any event is sent, because wheel events need a native window and shortcuts an
 * active one.
 */
#include "widgets/EventFilters.h"

#include "support/TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QEnterEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

namespace {

// A wheel turn as the desktop delivers it: spontaneous, so Qt hands it on to
// the parents when the widget under the pointer leaves it unaccepted.
void turnWheelOver(QWidget* widget)
{
    // The window system addresses top-level windows, so the widget's centre is mapped into its
    // window. That window must have been shown, or windowHandle() may be null.
    QWidget* window = widget->window();
    const QPoint local = widget->mapTo(window, widget->rect().center());
    // An angle delta of -120 is one notch of a common wheel, turned to scroll down.
    QWindowSystemInterface::handleWheelEvent(window->windowHandle(), QPointF(local),
                                             QPointF(window->mapToGlobal(local)), QPoint(), QPoint(0, -120));
    // Delivers the queued event before returning, so callers can check the result at once.
    QWindowSystemInterface::flushWindowSystemEvents();
}

// A hidden tip stays visible for a moment, so every widget a test asks about
// has a tool tip text of its own.
bool showsToolTipOf(QWidget* widget)
{
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(widget, &help);
    // The text is compared too, because a tip still fading from an earlier widget would count as
    // visible.
    const bool shown = QToolTip::isVisible() && QToolTip::text() == widget->toolTip();
    QToolTip::hideText();
    return shown;
}

} // namespace

TEST(EventEater, WheelOverAComboBoxScrollsTheAreaAndKeepsTheChoice)
{
    for (const bool eater : {true, false}) {
        SCOPED_TRACE(eater ? "with the eater" : "without");
        QScrollArea area;
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        auto* combo = new QComboBox;
        combo->addItems({"one", "two", "three"});
        layout->addWidget(combo);
        // Makes the content far taller than the 200 pixel area, so there is something to scroll.
        layout->addSpacing(2000);
        // Comes after the layout is filled, since the scroll area sizes the content when it takes
        // it.
        area.setWidget(content);
        area.resize(200, 200);
        if (eater)
            installEventEater(combo);
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));

        turnWheelOver(combo);
        // The single notch must have just one effect: with the eater the area scrolls and "one"
        // stays chosen, without it the area stays put and the choice moves on.
        EXPECT_EQ(area.verticalScrollBar()->value() > 0, eater);
        EXPECT_EQ(combo->currentIndex() == 0, eater);
    }
}

TEST(EventEater, ShortcutOverrideEaterLetsTheWindowShortcutFire)
{
    for (const bool eater : {true, false}) {
        SCOPED_TRACE(eater ? "with the eater" : "without");
        QWidget window;
        auto* edit = new QLineEdit(&window);
        auto* undo = new QAction(&window);
        undo->setShortcut(QKeySequence::Undo);
        // Being the action's parent is not enough; the shortcut works in the window only once the
        // action is added to it.
        window.addAction(undo);
        QSignalSpy triggered(undo, &QAction::triggered);
        if (eater)
            installShortcutOverrideEater(edit);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        // Gives the line edit something of its own to undo, so the final text tells which of the
        // two handled the key.
        QTest::keyClicks(edit, QStringLiteral("ab"));

        // Qt first offers the key to the focused widget as a shortcut override. A line edit
        // accepts that for undo, which keeps the window's action from firing unless the eater
        // takes the offer away.
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(triggered.count(), eater ? 1 : 0);
        // The line edit's own undo ran only when it kept the key.
        EXPECT_EQ(edit->text(), eater ? QStringLiteral("ab") : QString());
    }
}

TEST(ToolTipIgnore, SilencesTheObjectAndTheWidgetsBelowIt)
{
    QWidget panel;
    panel.setToolTip(QStringLiteral("panel"));
    auto* button = new QPushButton(QStringLiteral("b"), &panel);
    button->setToolTip(QStringLiteral("button"));
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));

    installToolTipIgnore(&panel);
    EXPECT_FALSE(showsToolTipOf(&panel));
    EXPECT_FALSE(showsToolTipOf(button));
    // Only what existed at installation is silenced.
    auto* later = new QPushButton(QStringLiteral("l"), &panel);
    later->setToolTip(QStringLiteral("later"));
    // A child added to a parent that is already visible stays hidden until it is shown itself.
    later->show();
    // This also shows that the probe can return true, which gives the two refusals above their
    // meaning.
    EXPECT_TRUE(showsToolTipOf(later));
}

TEST(ToolTipOnEnter, ShowsTheToolTipAsSoonAsThePointerEnters)
{
    QWidget panel;
    auto* button = new QPushButton(QStringLiteral("b"), &panel);
    button->setToolTip(QStringLiteral("at once"));
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    // Installed on the panel while the event below goes to the button, so the filter has to cover
    // children that already exist.
    installToolTipOnEnter(&panel);
    QObject plain;
    installToolTipOnEnter(&plain);

    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(button->mapToGlobal(QPoint(2, 2))));
    QCoreApplication::sendEvent(button, &enter);
    // Checked right after the event with no wait, so a tip that came after the usual hover delay
    // would fail.
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("at once"));
    QToolTip::hideText();

    // Not a widget: nothing to show.
    QEvent objectEnter(QEvent::Enter);
    // There is nothing to compare here; the test passes if the event is handled without a crash.
    QCoreApplication::sendEvent(&plain, &objectEnter);
}
