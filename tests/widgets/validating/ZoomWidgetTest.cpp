/*
 * Exercises the zoom bar through its steps, the wheel, the percentage editor, the auto zoom box
 * and the shortcuts. Two values are kept apart throughout: the exact factor from zoomValue and the
 * whole percentage in the editor, which is limited to the range and from which the steps start. A
 * recorder turns the signals into short texts, so a test compares which signals came and in which
 * order. Calls to setZoom are reports from a view and stay silent, while user actions send
 * signals.
 */
#include "widgets/validating/ZoomWidget.h"

#include "support/TestSupport.h"
#include "widgets/GIntEdit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Every signal of the bar in the order it came: "zoom 0.5 Controls",
// "auto true", "fit".
struct Recorder
{
    // The connections hold this object's address, so the recorder must stay where it was built; a
    // copy would receive nothing. Signals sent before it is created are not recorded, which lets a
    // test do its setup first.
    explicit Recorder(ZoomWidget& widget)
    {
        // arg(double) writes the shortest form, so 10 appears as "10" and 1.15 as "1.15", as the
        // expected texts assume.
        QObject::connect(&widget, &ZoomWidget::zoomScaleChanged, [this](double value, ZoomWidget::ZoomOrigin origin) {
            events << QStringLiteral("zoom %1 %2")
                          .arg(value)
                          .arg(origin == ZoomWidget::Mouse ? QStringLiteral("Mouse") : QStringLiteral("Controls"));
        });
        QObject::connect(&widget, &ZoomWidget::autoFitChanged,
                         [this](bool on) { events << (on ? QStringLiteral("auto true") : QStringLiteral("auto false")); });
        QObject::connect(&widget, &ZoomWidget::fitInView, [this] { events << QStringLiteral("fit"); });
    }
    QStringList events;
};

// The whole percentage in the editor, which can differ from zoomValue through cutting off or
// through the limits of the range.
int shownPercent(ZoomWidget& widget)
{
    return widget.findChild<GIntEdit*>()->value();
}

} // namespace

TEST(ZoomWidget, StepsAlongTheLadder)
{
    const struct
    {
        const char* name;
        bool extended;
        double start;
        // Holds a member function or a lambda alike; both are called with the widget.
        std::function<void(ZoomWidget&)> step;
        // The two ends differ: zooming in at the top sends nothing, while zooming out at the
        // bottom sends 0.1 again. The wheel does not cross 100 %: from 0.9 a turn of 120 stops at
        // 1, and only the next one gives 1.15. At the ends of the range it is held, so 9.5 goes to
        // 10 and 0.11 to 0.1.
        QStringList events;
        double zoom;
    } cases[] = {
        {"in from 0.33", false, 0.33, &ZoomWidget::zoomIn, {"zoom 0.5 Controls"}, 0.5},
        {"out from 0.33", false, 0.33, &ZoomWidget::zoomOut, {"zoom 0.25 Controls"}, 0.25},
        {"in at the top", false, 10, &ZoomWidget::zoomIn, {}, 10},
        {"out at the bottom", false, 0.1, &ZoomWidget::zoomOut, {"zoom 0.1 Controls"}, 0.1},
        {"in at the extended top", true, 50, &ZoomWidget::zoomIn, {}, 50},
        {"in from 10 extended", true, 10, &ZoomWidget::zoomIn, {"zoom 15 Controls"}, 15},
        {"in beyond the ladder", false, 20, &ZoomWidget::zoomIn, {}, 20},
        {"1:1", false, 3, &ZoomWidget::zoom100, {"zoom 1 Controls"}, 1},
        {"1:1 at 1:1", false, 1, &ZoomWidget::zoom100, {"zoom 1 Controls"}, 1},
        {"fit changes nothing", false, 3, &ZoomWidget::zoomFit, {"fit"}, 3},
        {"wheel stops at 100 %", false, 0.9, [](ZoomWidget& w) { w.mouseZoom(120); }, {"zoom 1 Mouse"}, 1},
        {"wheel up from 1", false, 1, [](ZoomWidget& w) { w.mouseZoom(120); }, {"zoom 1.15 Mouse"}, 1.15},
        {"wheel down from 1.15", false, 1.15, [](ZoomWidget& w) { w.mouseZoom(-120); }, {"zoom 1 Mouse"}, 1},
        {"no wheel turn", false, 2, [](ZoomWidget& w) { w.mouseZoom(0); }, {"zoom 2 Mouse"}, 2},
        {"wheel at the top", false, 9.5, [](ZoomWidget& w) { w.mouseZoom(120); }, {"zoom 10 Mouse"}, 10},
        {"wheel at the extended top", true, 45, [](ZoomWidget& w) { w.mouseZoom(600); }, {"zoom 50 Mouse"}, 50},
        {"wheel at the bottom", false, 0.11, [](ZoomWidget& w) { w.mouseZoom(-120); }, {"zoom 0.1 Mouse"}, 0.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZoomWidget widget(nullptr, c.extended);
        widget.setZoom(c.start);
        // Attached after the start value is set, so the list begins with the step itself.
        Recorder recorder(widget);
        c.step(widget);
        EXPECT_EQ(recorder.events, c.events);
        // Compared without tolerance, so a step has to land on exactly the number in the table.
        EXPECT_EQ(widget.zoomValue(), c.zoom);
    }
}

TEST(ZoomWidget, StepsCompareTheShownPercentage)
{
    ZoomWidget widget(nullptr, false);
    EXPECT_EQ(shownPercent(widget), 100);
    widget.mouseZoom(120);
    EXPECT_EQ(widget.zoomValue(), 1.15);
    // 1.15 * 100 comes out just under 115 in double arithmetic, so a value that is cut off and not
    // rounded shows 114.
    EXPECT_EQ(shownPercent(widget), 114);
    widget.zoomIn();
    EXPECT_EQ(widget.zoomValue(), 1.5);
    widget.setZoom(1.15);
    // The step leads to 1.0, the next rung below the shown 114. The factor is set again first
    // because zoomIn had moved it to 1.5.
    widget.zoomOut();
    EXPECT_EQ(widget.zoomValue(), 1.0);

    // Shown, not stepped: the editor clamps to its scale, the factor stays.
    Recorder recorder(widget);
    widget.setZoom(20.0);
    EXPECT_EQ(widget.zoomValue(), 20.0);
    EXPECT_EQ(shownPercent(widget), 1000);
    // The editor went from 100 to 1000, yet no signal came: a value set by the program is not
    // reported back.
    EXPECT_EQ(recorder.events, QStringList());
}

TEST(ZoomWidget, RefusesFactorsAViewCannotTake)
{
    for (const double bad : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(bad);
        ZoomWidget widget(nullptr, false);
        // A valid value other than the initial 1, so a refused factor that reset the zoom would be
        // noticed.
        widget.setZoom(2.0);
        Recorder recorder(widget);
        widget.setZoom(bad);
        EXPECT_EQ(widget.zoomValue(), 2.0);
        EXPECT_EQ(shownPercent(widget), 200);
        EXPECT_EQ(recorder.events, QStringList());
    }

    // Far past the range, as a view fitted to a tiny rectangle reports: kept,
    // shown at the range's end, and the steps go on from there.
    const struct
    {
        const char* name;
        bool extended;
        double factor;
        int shown;
        std::function<void(ZoomWidget&)> step;
        QStringList events;
    } extreme[] = {
        {"3e7 in", false, 3e7, 1000, &ZoomWidget::zoomIn, {}},
        {"3e7 out", false, 3e7, 1000, &ZoomWidget::zoomOut, {"zoom 9 Controls"}},
        {"1e300 extended in", true, 1e300, 5000, &ZoomWidget::zoomIn, {}},
        {"1e-300 in", false, 1e-300, 10, &ZoomWidget::zoomIn, {"zoom 0.2 Controls"}},
        {"denormal out", false, std::numeric_limits<double>::denorm_min(), 10, &ZoomWidget::zoomOut,
         {"zoom 0.1 Controls"}},
    };
    for (const auto& c : extreme) {
        SCOPED_TRACE(c.name);
        ZoomWidget widget(nullptr, c.extended);
        widget.setZoom(c.factor);
        // The factor is kept exactly, even where the editor can show only the end of its range.
        EXPECT_EQ(widget.zoomValue(), c.factor);
        EXPECT_EQ(shownPercent(widget), c.shown);
        Recorder recorder(widget);
        c.step(widget);
        EXPECT_EQ(recorder.events, c.events);
    }
}

TEST(ZoomWidget, EveryUserStepSwitchesAutoZoomOffFirst)
{
    ZoomWidget widget(nullptr, false);
    widget.show();
    auto* autoZoom = widget.findChild<QCheckBox*>();
    Recorder recorder(widget);
    QTest::mouseClick(autoZoom, Qt::LeftButton);
    EXPECT_EQ(recorder.events, QStringList{QStringLiteral("auto true")});

    // Neither the view's report, nor a fit, nor setting it again unchecks it.
    widget.setZoom(0.5);
    widget.setAutoFit(true);
    widget.zoomFit();
    EXPECT_TRUE(autoZoom->isChecked());
    // The first entry is still the one from the click; of the three calls only the fit sent a
    // signal.
    EXPECT_EQ(recorder.events, (QStringList{QStringLiteral("auto true"), QStringLiteral("fit")}));

    recorder.events.clear();
    // Starts from the 0.5 that setZoom stored while auto zoom was on, so the next rung is 0.75.
    // Auto zoom has to be reported off before the new zoom.
    widget.zoomIn();
    EXPECT_EQ(recorder.events, (QStringList{QStringLiteral("auto false"), QStringLiteral("zoom 0.75 Controls")}));

    // The editor: the user's value goes out, the widget's own does not echo.
    widget.setAutoFit(true);
    // Cleared after auto zoom is back on, so the list holds only what the editor causes.
    recorder.events.clear();
    auto* edit = widget.findChild<GIntEdit*>();
    // Sends the editor's signal directly in place of typing; 250 percent must arrive as the factor
    // 2.5.
    emit edit->valueChanged(250);
    EXPECT_EQ(recorder.events, (QStringList{QStringLiteral("auto false"), QStringLiteral("zoom 2.5 Controls")}));
    EXPECT_EQ(widget.zoomValue(), 2.5);
}

TEST(ZoomWidget, OffersButtonsHelpAndShortcuts)
{
    ZoomWidget widget(nullptr, false);
    const struct
    {
        const char* objectName;
        const char* accessibleName;
    } buttons[] = {{"zoomOut", "Zoom Out"}, {"zoomIn", "Zoom In"}, {"zoom100", "Zoom 1:1"}, {"zoomFit", "Zoom Fit"}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.objectName);
        auto* button = widget.findChild<QPushButton*>(QString::fromLatin1(b.objectName));
        // Ends the test here if the name is not found, before the pointer is used.
        ASSERT_TRUE(button);
        EXPECT_EQ(button->accessibleName(), QString::fromLatin1(b.accessibleName));
        EXPECT_EQ(button->maximumWidth(), 32);
        // The buttons show only an icon, so the accessible name is what tells a screen reader
        // their purpose.
        EXPECT_TRUE(button->text().isEmpty());
        EXPECT_FALSE(button->icon().isNull());
    }
    EXPECT_EQ(widget.findChild<GIntEdit*>()->maximumWidth(), 300);

    const QString help = QStringLiteral(
        "<table><tr><td><b>Zoom</b></td><td></td></tr>"
        "<tr><td>Ctrl +</td><td>&nbsp;&nbsp;in</td></tr>"
        "<tr><td>Ctrl -</td><td>&nbsp;&nbsp;out</td></tr>"
        "<tr><td>Ctrl 0</td><td>&nbsp;&nbsp;fit</td></tr>"
        "<tr><td>Ctrl 1</td><td>&nbsp;&nbsp;1:1</td></tr>"
        "<tr><td>Alt+Wheel</td><td>&nbsp;&nbsp;continuous</td></tr>"
        "<tr><td></td><td></td></tr>"
        "<tr><td><b>Pan</b></td><td></td></tr>"
        "<tr><td>Space + Drag</td><td>&nbsp;&nbsp;pan view</td></tr></table>");
    // Compared as a whole, so a change to the help text or its markup has to be made here as well.
    EXPECT_EQ(widget.toolTip(), help);
    // Only direct children are checked; widgets nested inside them, such as an editor's inner
    // parts, are left out.
    for (QWidget* child : widget.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        EXPECT_EQ(child->toolTip(), help) << child->metaObject()->className();

    QWidget target;
    EXPECT_TRUE(target.actions().isEmpty());
    widget.addZoomActions(&target);
    QStringList texts;
    for (QAction* action : target.actions())
        texts << action->text();
    // The order matters beyond this line: the shortcut checks below pick the actions by index.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Zoom In"), QStringLiteral("Zoom Out"), QStringLiteral("Zoom 1:1"),
                                  QStringLiteral("Zoom Fit")}));
    // The second shortcut serves keyboards where plus is Shift and =, so Ctrl and that key work
    // without Shift.
    const QList<QKeySequence> zoomIn = target.actions().at(0)->shortcuts();
    ASSERT_EQ(zoomIn.size(), 2);
    EXPECT_EQ(zoomIn.at(0), QKeySequence(QKeySequence::ZoomIn));
    EXPECT_EQ(zoomIn.at(1), QKeySequence(QStringLiteral("Ctrl+=")));
    EXPECT_EQ(target.actions().at(2)->shortcut(), QKeySequence(QStringLiteral("Ctrl+1")));
    EXPECT_EQ(target.actions().at(3)->shortcut(), QKeySequence(QStringLiteral("Ctrl+0")));

    // A new bar already stands at 1, so it is moved to 3 to make the effect of Ctrl+1 visible.
    widget.setZoom(3);
    target.show();
    QApplication::setActiveWindow(&target);
    // Shortcuts reach an action only while its window is active, so the key press has to wait for
    // that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&target));
    QTest::keyClick(&target, Qt::Key_1, Qt::ControlModifier);
    // The key went to the target, not to the bar, so the added action must lead back to the bar's
    // own zoom.
    EXPECT_EQ(widget.zoomValue(), 1.0);
}
