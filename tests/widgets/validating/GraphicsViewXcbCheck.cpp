// The graphics view with its zoom bar on a real (virtual) display, driven by
// xdotool as a user would: Ctrl+wheel scrolls five notches' worth, Alt+wheel
// zooms through the bar, and a Space drag pans and gives the mode back.

#include "support/TestSupport.h"
#include "widgets/validating/EditorGraphicsView.h"
#include "widgets/validating/EditorScene.h"
#include "widgets/validating/ZoomWidget.h"

#include <QApplication>
#include <QGraphicsRectItem>
#include <QGuiApplication>
#include <QProcess>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

void xdotool(const QStringList& arguments)
{
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0) << arguments.join(QLatin1Char(' ')).toStdString();
}

QStringList at(const QPoint& global)
{
    return {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())};
}

} // namespace

TEST(GraphicsViewRealWindow, WheelZoomAndSpacePanReachTheView)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    EditorScene scene;
    scene.setSceneRect(0, 0, 4000, 4000);
    for (int row = 0; row < 12; ++row) {
        for (int column = 0; column < 12; ++column)
            scene.addRect(1200.0 + 150 * column, 1200.0 + 150 * row, 100, 100, QPen(Qt::darkBlue), QBrush(Qt::cyan));
    }

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* bar = new ZoomWidget(&window, false);
    auto* view = new EditorGraphicsView(&window);
    layout->addWidget(bar);
    layout->addWidget(view);
    view->setScene(&scene);
    view->setZoomWidget(bar);
    view->setInteractionMode(EditorGraphicsView::EditMode);
    window.resize(500, 450);
    window.move(40, 40);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    view->setFocus();
    view->centerOn(2000, 2000);
    QScrollBar* const vertical = view->verticalScrollBar();
    QScrollBar* const horizontal = view->horizontalScrollBar();
    const QPoint middle = view->viewport()->mapToGlobal(view->viewport()->rect().center());

    // One notch down with Ctrl: 120 times five.
    const int top = vertical->value();
    xdotool(at(middle) << QStringLiteral("keydown") << QStringLiteral("ctrl") << QStringLiteral("click")
                       << QStringLiteral("5") << QStringLiteral("keyup") << QStringLiteral("ctrl"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return vertical->value() != top; }, 5000));
    EXPECT_EQ(vertical->value() - top, 600);

    // One notch up with Alt: the bar computes 1.15 and the view follows.
    xdotool({QStringLiteral("keydown"), QStringLiteral("alt"), QStringLiteral("click"), QStringLiteral("4"),
             QStringLiteral("keyup"), QStringLiteral("alt")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->zoomValue() != 1.0; }, 5000));
    EXPECT_DOUBLE_EQ(bar->zoomValue(), 1.15);
    EXPECT_DOUBLE_EQ(view->transform().m11(), 1.15);

    // Space held: a left drag moves the view the other way, then EditMode again.
    const QPoint h = {horizontal->value(), vertical->value()};
    xdotool(at(middle) << QStringLiteral("keydown") << QStringLiteral("space") << QStringLiteral("sleep")
                       << QStringLiteral("0.2"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->interactionMode() == EditorGraphicsView::PanMode; }, 5000));
    xdotool(QStringList{QStringLiteral("mousedown"), QStringLiteral("1")}
            << at(middle + QPoint(-30, -20)) << at(middle + QPoint(-60, -40)) << QStringLiteral("mouseup")
            << QStringLiteral("1") << QStringLiteral("keyup") << QStringLiteral("space"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->interactionMode() == EditorGraphicsView::EditMode; }, 5000));
    EXPECT_EQ(QPoint(horizontal->value(), vertical->value()) - h, QPoint(60, 40));

    window.grab().save(TestSupport::buildPath(QStringLiteral("graphics-view-check.png")));
}
