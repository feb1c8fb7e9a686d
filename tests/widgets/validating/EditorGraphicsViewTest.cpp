/*
 * Drives the editor's graphics view with wheel, key, mouse and gesture events and checks scroll
 * positions, transform, selection and signals. Tests that need content build a fixture whose scene
 * and scroll position are known; wheel and space events are built by hand, so that device type and
 * auto-repeat can be chosen. Zoom travels both ways between the view and a zoom bar: steps on the
 * bar change the view's transform, while a fit in the view reaches the bar with a paint. Further
 * tests cover replaced scenes, repeated connections, a deleted scene and an extreme fit.
 */
#include "widgets/validating/EditorGraphicsView.h"

#include "support/TestSupport.h"
#include "widgets/GIntEdit.h"
#include "widgets/validating/EditorScene.h"
#include "widgets/validating/ZoomWidget.h"

#include <QApplication>
#include <QCursor>
#include <QGestureEvent>
#include <QGraphicsRectItem>
#include <QGraphicsSceneDragDropEvent>
#include <QMimeData>
#include <QPinchGesture>
#include <QPointingDevice>
#include <QRubberBand>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// A rectangle that counts the wheel events it gets.
class Rect : public QGraphicsRectItem
{
public:
    // The coordinates go into the rectangle and the item's own position stays at the origin.
    // Without the selectable flag, setSelected and clicks would have no effect.
    Rect(qreal x, qreal y)
        : QGraphicsRectItem(x, y, 60, 60)
    {
        setFlag(QGraphicsItem::ItemIsSelectable);
    }
    int wheels = 0;

protected:
    void wheelEvent(QGraphicsSceneWheelEvent* event) override
    {
        // Counted before the base class handles it. The wheel test expects zero, which shows that
        // the view keeps wheel events from its items.
        ++wheels;
        QGraphicsRectItem::wheelEvent(event);
    }
};

// A 2000 x 2000 scene with three selectable rectangles, in a 300 x 300 view
// scrolled so that the rectangles show.
struct Fixture
{
    explicit Fixture(bool autoFitAvailable = false)
        : view(nullptr, autoFitAvailable)
    {
        scene.setSceneRect(0, 0, 2000, 2000);
        for (Rect* rect : {a, b, c})
            scene.addItem(rect);
        view.setScene(&scene);
        view.resize(300, 300);
        view.show();
        // EXPECT is used because the ASSERT macros return from the function, which does not
        // compile in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        // Done once the view is exposed, since the scroll position depends on the final viewport
        // size. About 300 scene units around 1000 are visible, roughly 850 to 1150, which covers
        // all three rectangles.
        view.centerOn(1000, 1000);
    }

    // Gives viewport coordinates, as the simulated mouse and wheel events need them.
    QPoint at(const QGraphicsItem* item) const { return view.mapFromScene(item->sceneBoundingRect().center()); }
    // Compared as differences: a positive x or y means the view moved right or down over the
    // scene.
    QPoint scroll() const { return QPoint(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value()); }
    // Names come in the fixed order a, b, c, whatever the order of selection, so results compare
    // directly with a list.
    QStringList selected() const
    {
        QStringList names;
        for (const Rect* rect : {a, b, c}) {
            if (rect->isSelected())
                names << (rect == a ? QStringLiteral("a") : rect == b ? QStringLiteral("b") : QStringLiteral("c"));
        }
        return names;
    }

    // Declared before the view, so the view is destroyed first. The scene owns the rectangles once
    // they are added, which is why they are plain pointers that nobody here deletes.
    EditorScene scene;
    Rect* a = new Rect(900, 900);
    Rect* b = new Rect(1000, 900);
    Rect* c = new Rect(900, 1000);
    EditorGraphicsView view;
};

const QPointingDevice* device(QInputDevice::DeviceType type)
{
    // Static, so that the device an event points to outlives the event. Any type other than Mouse
    // gets the touchpad.
    static const QPointingDevice mouse(QStringLiteral("test mouse"), 9001, QInputDevice::DeviceType::Mouse,
                                       QPointingDevice::PointerType::Generic,
                                       QInputDevice::Capability::Position | QInputDevice::Capability::Scroll, 1, 3);
    static const QPointingDevice touchPad(QStringLiteral("test touchpad"), 9002, QInputDevice::DeviceType::TouchPad,
                                          QPointingDevice::PointerType::Finger,
                                          QInputDevice::Capability::Position | QInputDevice::Capability::Scroll, 2,
                                          0);
    return type == QInputDevice::DeviceType::Mouse ? &mouse : &touchPad;
}

void sendWheel(EditorGraphicsView& view, QPoint position, QPoint angleDelta, Qt::KeyboardModifiers modifiers,
               QInputDevice::DeviceType type)
{
    // The empty QPoint is the pixel delta, so only the angle delta carries the movement. The event
    // goes to the viewport, where a scroll area receives its wheel events, and sendEvent returns
    // only after it is handled.
    QWheelEvent event(QPointF(position), QPointF(view.viewport()->mapToGlobal(position)), QPoint(), angleDelta,
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false, Qt::MouseEventNotSynthesized, device(type));
    QCoreApplication::sendEvent(view.viewport(), &event);
}

void pressSpace(EditorGraphicsView& view, QEvent::Type type, bool autoRepeat = false)
{
    // Sent straight to the view, so the result does not depend on which widget has the keyboard
    // focus.
    QKeyEvent event(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), autoRepeat);
    QCoreApplication::sendEvent(&view, &event);
}

} // namespace

TEST(EditorGraphicsView, WheelScrollsOrAsksForAZoomStep)
{
    using Type = QInputDevice::DeviceType;
    // An angle of -120 scrolls 120 down. Ctrl multiplies by five: -60 becomes 300 of scrolling,
    // and with Alt 120 becomes a zoom step of 600. Shift turns a vertical wheel sideways on a
    // mouse but not on a touchpad.
    const struct
    {
        const char* name;
        QPoint delta;
        Qt::KeyboardModifiers modifiers;
        Type device;
        // No value means that mouseZoom must not be emitted. 0 means one signal that carries 0, as
        // for the sideways Alt turn on a touchpad.
        std::optional<int> zoomStep;
        QPoint scrolled;
    } cases[] = {
        {"plain", {0, -120}, Qt::NoModifier, Type::Mouse, std::nullopt, {0, 120}},
        {"sideways", {-120, 0}, Qt::NoModifier, Type::TouchPad, std::nullopt, {120, 0}},
        {"Ctrl five times as far", {0, -60}, Qt::ControlModifier, Type::Mouse, std::nullopt, {0, 300}},
        {"Shift on a mouse", {0, -120}, Qt::ShiftModifier, Type::Mouse, std::nullopt, {120, 0}},
        {"Shift on a touchpad", {0, -120}, Qt::ShiftModifier, Type::TouchPad, std::nullopt, {0, 120}},
        {"Alt", {0, 120}, Qt::AltModifier, Type::Mouse, 120, {0, 0}},
        {"Ctrl+Alt", {0, 120}, Qt::AltModifier | Qt::ControlModifier, Type::Mouse, 600, {0, 0}},
        {"Alt turned sideways", {120, 0}, Qt::AltModifier, Type::Mouse, 120, {0, 0}},
        {"Alt on a touchpad", {120, 0}, Qt::AltModifier, Type::TouchPad, 0, {0, 0}},
        {"no turn", {0, 0}, Qt::NoModifier, Type::Mouse, std::nullopt, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        QSignalSpy zoomSteps(&f.view, &EditorGraphicsView::mouseZoom);
        const QPoint before = f.scroll();
        const QTransform transform = f.view.transform();
        sendWheel(f.view, f.at(f.a), c.delta, c.modifiers, c.device);
        EXPECT_EQ(f.scroll() - before, c.scrolled);
        // The view only asks for the zoom; its transform stays as it is until something connected
        // to mouseZoom acts.
        EXPECT_EQ(f.view.transform(), transform);
        if (c.zoomStep) {
            ASSERT_EQ(zoomSteps.count(), 1);
            EXPECT_EQ(zoomSteps.at(0).at(0).toInt(), *c.zoomStep);
        } else {
            EXPECT_EQ(zoomSteps.count(), 0);
        }
        EXPECT_EQ(f.a->wheels, 0);
    }
}

TEST(EditorGraphicsView, MouseZoomKeepsItsAnchorUnderTheRestingCursor)
{
    // The cursor is read in view coordinates and mapped as a viewport point,
    // so the frame may shift the anchor by a pixel or two. Large zoom jumps
    // make a wrongly kept or wrongly renewed anchor land far off.
    Fixture f;
    const QPoint first(100, 120);
    QCursor::setPos(f.view.mapToGlobal(first));
    // Read before zooming, since afterwards the same pixel may show another scene point.
    const QPointF anchor = f.view.mapToScene(first);
    f.view.zoomTo(2, ZoomWidget::Mouse);
    EXPECT_LE((f.view.mapFromScene(anchor) - first).manhattanLength(), 3);

    // Three pixels further the old anchor holds.
    QCursor::setPos(f.view.mapToGlobal(first + QPoint(3, 0)));
    // Three pixels at scale 2 are 1.5 scene units, or 30 pixels at scale 20. An anchor renewed
    // here would put the old one about 27 pixels from the first point, far outside the tolerance.
    f.view.zoomTo(20, ZoomWidget::Mouse);
    EXPECT_LE((f.view.mapFromScene(anchor) - first).manhattanLength(), 3);
    EXPECT_LE((f.view.mapFromScene(anchor) - (first + QPoint(3, 0))).manhattanLength(), 5);

    // Six pixels further a new one is taken.
    const QPoint moved = first + QPoint(6, 0);
    QCursor::setPos(f.view.mapToGlobal(moved));
    const QPointF newAnchor = f.view.mapToScene(moved);
    // Six pixels at scale 20 are 0.3 scene units, less than one pixel at scale 2. Both anchors
    // therefore land near the moved cursor, and the old one has visibly left its first place.
    f.view.zoomTo(2, ZoomWidget::Mouse);
    EXPECT_LE((f.view.mapFromScene(newAnchor) - moved).manhattanLength(), 3);
    EXPECT_GT((f.view.mapFromScene(anchor) - first).manhattanLength(), 5);

    // The controls keep the centre.
    const QPoint middle = f.view.viewport()->rect().center();
    const QPointF centre = f.view.mapToScene(middle);
    QSignalSpy changes(&f.view, &EditorGraphicsView::zoomChanged);
    // The cursor still rests away from the middle, so a zoom around the cursor would move the
    // centre point.
    f.view.zoomTo(0.5, ZoomWidget::Controls);
    EXPECT_LE((f.view.mapFromScene(centre) - middle).manhattanLength(), 3);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toDouble(), 0.5);
    EXPECT_EQ(f.view.transform().m11(), 0.5);

    // Flipping changes only the sign of the vertical scale; the zoom factor of 0.5 stays.
    f.view.setFlipVertical(true);
    EXPECT_EQ(f.view.transform().m22(), -0.5);
    EXPECT_EQ(f.view.transform().m11(), 0.5);
}

TEST(EditorGraphicsView, RefusesFactorsThatBreakTheTransform)
{
    Fixture f;
    // Starting from 2 tells a refused factor apart from a reset to the default scale of 1.
    f.view.zoomTo(2, ZoomWidget::Controls);
    QSignalSpy changes(&f.view, &EditorGraphicsView::zoomChanged);
    for (const double bad : {0.0, -2.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(bad);
        // Both origins are tried, because a bad factor must be stopped on either way into the
        // transform. Zero has no inverse, and mapping back to the scene needs one.
        for (const ZoomWidget::ZoomOrigin origin : {ZoomWidget::Mouse, ZoomWidget::Controls})
            f.view.zoomTo(bad, origin);
        EXPECT_EQ(f.view.transform().m11(), 2.0);
    }
    EXPECT_EQ(changes.count(), 0);
}

TEST(EditorGraphicsView, PinchZoomsWithinTheLadder)
{
    // The view starts at scale 1, so the result is the pinch factor itself, held between 0.1 and
    // 10: 12 ends at 10 and 0.05 at 0.1.
    const struct
    {
        double factor;
        double expected;
    } cases[] = {{12.0, 10}, {0.05, 0.1}, {2.0, 2.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factor);
        Fixture f;
        QPinchGesture pinch;
        pinch.setScaleFactor(c.factor);
        pinch.setChangeFlags(QPinchGesture::ScaleFactorChanged);
        QGestureEvent event({&pinch});
        EXPECT_TRUE(f.view.gestureEvent(&event));
        EXPECT_DOUBLE_EQ(f.view.transform().m11(), c.expected);

        // Without a scale change the gesture does nothing.
        pinch.setChangeFlags(QPinchGesture::CenterPointChanged);
        // The gesture still carries its old scale factor, so ignoring the flags would zoom again,
        // from 2 to 4 in the last case.
        f.view.pinchTriggered(&pinch);
        EXPECT_DOUBLE_EQ(f.view.transform().m11(), c.expected);
    }
}

TEST(EditorGraphicsView, StaysInStepWithTheZoomBar)
{
    // Auto fit has to be made available at construction for the resize step further down.
    Fixture f(true);
    ZoomWidget bar(nullptr, false);
    f.view.setZoomWidget(&bar);
    // One step in from 1 leads to 1.5.
    bar.zoomIn();
    EXPECT_EQ(f.view.transform().m11(), 1.5);
    // Emitted directly in place of a wheel turn; 120 multiplies the scale by 1.15.
    emit f.view.mouseZoom(120);
    EXPECT_DOUBLE_EQ(f.view.transform().m11(), 1.5 * 1.15);

    // A fit reaches the bar with the next paint.
    f.view.fitInView();
    const double fitted = f.view.transform().m11();
    EXPECT_NE(fitted, 1.5 * 1.15);
    // repaint() paints before it returns, so the bar can be read on the next line.
    f.view.viewport()->repaint();
    EXPECT_EQ(bar.zoomValue(), fitted);

    // Auto fit: the bar switches it on, a resize refits.
    bar.setAutoFit(true);
    f.view.resize(500, 400);
    // Delivers whatever the resize has queued, so that the refit has happened before the check.
    QCoreApplication::processEvents();
    EXPECT_NE(f.view.transform().m11(), fitted);

    f.view.disconnectZoomWidget();
    // A bar still connected would set the scale to exactly 1, while the fitted scale is far below
    // that for a scene of 2000 units.
    bar.zoom100();
    EXPECT_NE(f.view.transform().m11(), 1.0);
}

TEST(EditorGraphicsView, AutoFitNeedsToBeAvailable)
{
    for (const bool available : {false, true}) {
        SCOPED_TRACE(available);
        Fixture f(available);
        f.view.setAutoFit(true);
        // Fitting 2000 units into about 300 pixels gives a scale near 0.15, so any scale other
        // than 1 shows that a fit took place.
        EXPECT_EQ(f.view.transform().m11() != 1.0, available);
        const double before = f.view.transform().m11();
        f.view.resize(600, 450);
        QCoreApplication::processEvents();
        EXPECT_EQ(f.view.transform().m11() != before, available);
    }
}

TEST(EditorGraphicsView, ModesSetDragModeAndInteractivity)
{
    const struct
    {
        EditorGraphicsView::InteractionMode mode;
        QGraphicsView::DragMode dragMode;
        bool interactive;
    } cases[] = {
        {EditorGraphicsView::PanMode, QGraphicsView::ScrollHandDrag, false},
        {EditorGraphicsView::RubberBandMode, QGraphicsView::RubberBandDrag, true},
        {EditorGraphicsView::EditMode, QGraphicsView::NoDrag, true},
        {EditorGraphicsView::ViewMode, QGraphicsView::NoDrag, false},
        {EditorGraphicsView::SelectMode, QGraphicsView::NoDrag, false},
    };
    // Neither a scene nor a visible window is needed, since a mode only sets properties of the
    // view.
    EditorGraphicsView view;
    EXPECT_EQ(view.interactionMode(), EditorGraphicsView::RubberBandMode);
    EXPECT_EQ(view.dragMode(), QGraphicsView::RubberBandDrag);
    // ViewMode and SelectMode give the same drag mode and interactivity, so only interactionMode()
    // tells them apart here.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        view.setInteractionMode(c.mode);
        EXPECT_EQ(view.interactionMode(), c.mode);
        EXPECT_EQ(view.dragMode(), c.dragMode);
        EXPECT_EQ(view.isInteractive(), c.interactive);
    }
}

TEST(EditorGraphicsView, SpaceAndTheMiddleButtonPanForAWhile)
{
    Fixture f;
    f.view.setInteractionMode(EditorGraphicsView::EditMode);
    pressSpace(f.view, QEvent::KeyPress);
    EXPECT_EQ(f.view.interactionMode(), EditorGraphicsView::PanMode);
    EXPECT_EQ(f.view.dragMode(), QGraphicsView::ScrollHandDrag);
    EXPECT_FALSE(f.view.isInteractive());
    // The release gives back the mode that was active before the press, here EditMode.
    pressSpace(f.view, QEvent::KeyRelease);
    EXPECT_EQ(f.view.interactionMode(), EditorGraphicsView::EditMode);
    EXPECT_TRUE(f.view.isInteractive());

    // Auto-repeat is QGraphicsView's.
    pressSpace(f.view, QEvent::KeyPress, true);
    EXPECT_EQ(f.view.interactionMode(), EditorGraphicsView::EditMode);

    // Not while a button is held.
    const QPoint press = f.at(f.a) + QPoint(-40, 60);
    QTest::mousePress(f.view.viewport(), Qt::LeftButton, Qt::NoModifier, press);
    // The space check below means something only if the application counts the button as held.
    ASSERT_EQ(QGuiApplication::mouseButtons(), Qt::LeftButton);
    pressSpace(f.view, QEvent::KeyPress);
    EXPECT_EQ(f.view.interactionMode(), EditorGraphicsView::EditMode);
    QTest::mouseRelease(f.view.viewport(), Qt::LeftButton, Qt::NoModifier, press);

    // A middle-button drag moves the view and gives the mode back.
    const QPoint before = f.scroll();
    QTest::mousePress(f.view.viewport(), Qt::MiddleButton, Qt::NoModifier, press);
    EXPECT_EQ(f.view.interactionMode(), EditorGraphicsView::PanMode);
    QTest::mouseMove(f.view.viewport(), press + QPoint(40, 30));
    QTest::mouseRelease(f.view.viewport(), Qt::MiddleButton, Qt::NoModifier, press + QPoint(40, 30));
    // The scene follows the pointer: 40 right and 30 down lower the scroll bars by the same
    // amounts.
    EXPECT_EQ(f.scroll() - before, QPoint(-40, -30));
    EXPECT_EQ(f.view.interactionMode(), EditorGraphicsView::EditMode);
}

TEST(EditorGraphicsView, SelectModeSelectsByClickAndBand)
{
    Fixture f;
    f.view.setInteractionMode(EditorGraphicsView::SelectMode);
    QWidget* viewport = f.view.viewport();
    // Scene point (1030, 1030) lies right of c and below b, so no rectangle is there.
    const QPoint background = f.at(f.c) + QPoint(100, 0);

    // Selected beforehand to show that a plain click replaces the selection and does not add to
    // it.
    f.b->setSelected(true);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, f.at(f.a));
    EXPECT_EQ(f.selected(), QStringList{QStringLiteral("a")});
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, f.at(f.b));
    EXPECT_EQ(f.selected(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, f.at(f.a));
    EXPECT_EQ(f.selected(), QStringList{QStringLiteral("b")});
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, background);
    EXPECT_EQ(f.selected(), QStringList());

    // A short Ctrl drag shows no band and still toggles.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::ControlModifier, f.at(f.c));
    QTest::mouseMove(viewport, f.at(f.c) + QPoint(4, 4));
    EXPECT_FALSE(f.view.findChild<QRubberBand*>());
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::ControlModifier, f.at(f.c) + QPoint(4, 4));
    EXPECT_EQ(f.selected(), QStringList{QStringLiteral("c")});

    // A Ctrl band adds to what was selected and gives back what it leaves.
    const QPoint start = f.view.mapFromScene(QPointF(880, 880));
    QTest::mousePress(viewport, Qt::LeftButton, Qt::ControlModifier, start);
    QTest::mouseMove(viewport, f.at(f.b));
    ASSERT_TRUE(f.view.findChild<QRubberBand*>());
    EXPECT_EQ(f.selected(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    QTest::mouseMove(viewport, f.at(f.a));
    EXPECT_EQ(f.selected(), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::ControlModifier, f.at(f.a));
    // The band must be deleted by now, not just hidden, because findChild finds hidden widgets as
    // well.
    EXPECT_FALSE(f.view.findChild<QRubberBand*>());
}

TEST(EditorScene, NeverAcceptsADrag)
{
    EditorScene scene;
    QMimeData data;
    data.setText(QStringLiteral("x"));
    QGraphicsSceneDragDropEvent event(QEvent::GraphicsSceneDragEnter);
    event.setMimeData(&data);
    event.setProposedAction(Qt::CopyAction);
    // Starts out accepted, so the final value shows that the scene refused the drag.
    event.setAccepted(true);
    QCoreApplication::sendEvent(&scene, &event);
    EXPECT_FALSE(event.isAccepted());
}

TEST(EditorGraphicsView, KeepsEarlierScenesAndZoomBarsConnected)
{
    // Scenes that count the scales they hear of.
    struct CountingScene : EditorScene
    {
        // Called once for each zoom the scene hears of, so the list records repeats as well as
        // values.
        void scaleFactorChanged(float factor) override { factors << factor; }
        QList<float> factors;
    };
    CountingScene first;
    CountingScene second;
    EditorGraphicsView view;
    view.setScene(&first);
    view.setScene(&second);
    ZoomWidget bar(nullptr, false);
    view.setZoomWidget(&bar);
    // Setting the same bar again adds a second connection, so one step reports the zoom twice.
    // Both calls set 1.5, and the scale is not multiplied a second time.
    view.setZoomWidget(&bar);
    QSignalSpy changes(&view, &EditorGraphicsView::zoomChanged);

    bar.zoomIn();
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(first.factors, (QList<float>{1.5f, 1.5f}));
    EXPECT_EQ(second.factors, first.factors);

    // One call removes both connections; the next step on the bar leaves the view at 1.5.
    view.disconnectZoomWidget();
    bar.zoomIn();
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(view.transform().m11(), 1.5);
}

// The view does not own its scene: once the scene is deleted, pointer
// entering and leaving and resizes reach nothing.
TEST(EditorGraphicsView, OutlivesItsScene)
{
    struct CountingScene : EditorScene
    {
        // The counter lives outside the scene, so it can still be read after the scene is deleted.
        explicit CountingScene(int* calls)
            : calls(calls)
        {
        }
        void viewportResized(const QSize&) override { ++*calls; }
        void viewportEntered(QEvent*) override { ++*calls; }
        void viewportLeft(QEvent*) override { ++*calls; }
        int* calls;
    };
    int calls = 0;
    EditorGraphicsView view(nullptr, true);
    auto* scene = new CountingScene(&calls);
    view.setScene(scene);
    view.setAutoFit(true);
    view.resize(300, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(view.viewport()->mapToGlobal(QPoint(10, 10))));
    QCoreApplication::sendEvent(view.viewport(), &enter);
    // Proves that the events do reach a living scene; without this, the zero at the end would say
    // nothing.
    EXPECT_GT(calls, 0);

    delete scene;
    // QGraphicsView keeps a guarded pointer to its scene, which becomes null on deletion.
    EXPECT_EQ(view.scene(), nullptr);
    calls = 0;
    QCoreApplication::sendEvent(view.viewport(), &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(view.viewport(), &leave);
    view.resize(400, 350);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
    // Auto fit is still on, so the resize must cope with having no scene to fit and leave a finite
    // scale.
    EXPECT_TRUE(std::isfinite(view.transform().m11()));
}

// A view fitted to a tiny rectangle reports a factor far past the bar's
// range: the bar shows its top and a step in goes nowhere.
TEST(EditorGraphicsView, AFitToATinyRectangleShowsTheTopOfTheBar)
{
    Fixture f;
    ZoomWidget bar(nullptr, false);
    f.view.setZoomWidget(&bar);
    // About 300 pixels over 1e-6 units give a scale in the order of 1e8, which the check against
    // 1e7 confirms.
    f.scene.setSceneRect(0, 0, 1e-6, 1e-6);
    f.view.fitInView();
    f.view.viewport()->repaint();
    ASSERT_GT(bar.zoomValue(), 1e7);
    // The number field stops at 1000, while zoomValue() keeps the real factor.
    EXPECT_EQ(bar.findChild<GIntEdit*>()->value(), 1000);
    const double fitted = f.view.transform().m11();
    // The top of the bar lies below the current scale, so moving to it would shrink the view; the
    // scale has to stay exactly as fitted.
    bar.zoomIn();
    EXPECT_EQ(f.view.transform().m11(), fitted) << "Zoom In must not zoom out";
}
