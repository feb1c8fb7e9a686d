/*
 * Shows a scene with zooming, panning and a rubber-band selection of its own. The interaction mode
 * decides which mouse handling is active; space or the middle button switches to panning for a
 * while and then returns to the saved mode. The scale is held in one field from which the
 * transform is rebuilt, and painting picks up scale changes made elsewhere, so listeners to the
 * zoom signal hear of both. A zoom widget can be linked in both directions, and the editor scene
 * is told about scale, size and pointer changes.
 */
#include "widgets/validating/EditorGraphicsView.h"

#include "core/GLogStream.h"
#include "widgets/validating/EditorScene.h"

#include <QCursor>
#include <QGestureEvent>
#include <QGraphicsItem>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPinchGesture>
#include <QPointingDevice>
#include <QResizeEvent>
#include <QRubberBand>
#include <QScrollBar>
#include <QTransform>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

EditorGraphicsView::EditorGraphicsView(QWidget* parent, bool autoFitAvailable)
    : QGraphicsView(parent)
    , m_autoFitAvailable(autoFitAvailable)
{
    // Touch events go to the viewport, and without this attribute a touch screen delivers none for
    // the pinch to be recognised from.
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    grabGesture(Qt::PinchGesture);
    setResizeAnchor(QGraphicsView::AnchorViewCenter);
    // zoomTo anchors each zoom itself.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setInteractionMode(RubberBandMode);
}

EditorGraphicsView::~EditorGraphicsView() = default;

// Only configures Qt's side and leaves m_currentMode alone; the callers record the mode.
void EditorGraphicsView::applyMode(InteractionMode mode)
{
    switch (mode) {
    case PanMode:
        setDragMode(QGraphicsView::ScrollHandDrag);
        setInteractive(false);
        break;
    case RubberBandMode:
        setDragMode(QGraphicsView::RubberBandDrag);
        setInteractive(true);
        break;
    case EditMode:
        setDragMode(QGraphicsView::NoDrag);
        setInteractive(true);
        break;
    // Both modes keep mouse events from the items. In SelectMode the mouse handlers of this class
    // do the selecting instead.
    case ViewMode:
    case SelectMode:
        setDragMode(QGraphicsView::NoDrag);
        setInteractive(false);
        break;
    }
}

void EditorGraphicsView::setInteractionMode(EditorGraphicsView::InteractionMode mode)
{
    m_currentMode = mode;
    applyMode(mode);
}

void EditorGraphicsView::startPanning()
{
    // The callers make sure that panning is not already on; otherwise PanMode itself would be
    // saved and releasing would not end it.
    m_savedMode = m_currentMode;
    m_currentMode = PanMode;
    applyMode(PanMode);
}

void EditorGraphicsView::setFlipVertical(bool flip)
{
    m_flipVertical = flip;
    applyScale();
}

void EditorGraphicsView::applyScale()
{
    QTransform transform;
    // The transform is built anew rather than multiplied, so rounding does not add up. Flipping
    // negates only the vertical factor: a scale of 2 gives 2 across and -2 down, and paintEvent
    // can go on reading the scale from the horizontal one.
    transform.scale(m_currentScale, m_flipVertical ? -m_currentScale : m_currentScale);
    setTransform(transform);
}

void EditorGraphicsView::zoomTo(double value, ZoomWidget::ZoomOrigin origin)
{
    // Without a clamp here, such a factor would make the transform singular
    // or invalid and every later mapping meaningless.
    if (!std::isfinite(value) || value <= 0) {
        gWarning() << "refused zoom factor" << value;
        return;
    }
    m_currentScale = value;
    if (origin != ZoomWidget::Mouse) {
        // Taken before the scale changes, as mapToScene uses the transform in force.
        const QPointF centre = mapToScene(viewport()->rect().center());
        applyScale();
        centerOn(centre);
    } else {
        const QPoint cursor = mapFromGlobal(QCursor::pos());
        // While the cursor stays within 5 pixels, a series of zoom steps keeps its first anchor.
        // Mapping the cursor again at each step would let integer rounding move the picture bit by
        // bit.
        if ((cursor - m_anchorViewPos).manhattanLength() > 5) {
            m_anchorViewPos = cursor;
            m_anchorScenePos = mapToScene(cursor);
        }
        applyScale();
        centerOn(m_anchorScenePos);
        // Centring put the anchor in the middle; shift it back under the cursor.
        const QPoint middle = viewport()->rect().center();
        const QPoint offset = m_anchorViewPos - middle;
        // Measured again, because the scroll range may have kept the anchor from reaching the
        // middle. With the middle at (400, 300), the cursor at (500, 350) and the anchor now in
        // the middle, the point at (300, 250) is centred, which brings the anchor to (500, 350).
        const QPoint anchorNow = mapFromScene(m_anchorScenePos);
        centerOn(mapToScene(anchorNow - offset));
    }
    emit zoomChanged(m_currentScale);
}

bool EditorGraphicsView::event(QEvent* event)
{
    if (event->type() == QEvent::Gesture)
        return gestureEvent(static_cast<QGestureEvent*>(event));
    return QGraphicsView::event(event);
}

bool EditorGraphicsView::gestureEvent(QGestureEvent* event)
{
    if (QGesture* pinch = event->gesture(Qt::PinchGesture))
        pinchTriggered(static_cast<QPinchGesture*>(pinch));
    // Gesture events count as handled even when they hold no pinch.
    return true;
}

void EditorGraphicsView::pinchTriggered(QPinchGesture* gesture)
{
    if (!gesture || !(gesture->changeFlags() & QPinchGesture::ScaleFactorChanged))
        return;
    // scaleFactor() is the change since the last update, not since the pinch began, so it
    // multiplies the present scale. A scale of 8 and a factor of 1.5 give 12, which is limited to
    // 10. These limits belong to the pinch alone; zoomTo has none.
    double scale = m_currentScale * gesture->scaleFactor();
    if (scale > 10)
        scale = 10;
    if (scale < 0.1)
        scale = 0.1;
    zoomTo(scale, ZoomWidget::Mouse);
}

void EditorGraphicsView::wheelEvent(QWheelEvent* event)
{
    int x = event->angleDelta().x();
    int y = event->angleDelta().y();
    const bool mouse = event->pointingDevice() && event->pointingDevice()->type() == QInputDevice::DeviceType::Mouse;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Control makes the wheel five times as fast, for scrolling and for the zoom signal alike: a
    // delta of 120 counts as 600.
    if (modifiers & Qt::ControlModifier) {
        x *= 5;
        y *= 5;
    }
    if (modifiers & Qt::AltModifier) {
        // Some mice report the wheel turned under Alt as horizontal.
        emit mouseZoom(mouse && y == 0 ? x : y);
    } else if ((modifiers & Qt::ShiftModifier) && mouse && x == 0 && y != 0) {
        // A mouse with only a vertical wheel scrolls sideways under Shift. Other devices, and
        // wheels that already report a horizontal delta, are taken as they are.
        scrollBy(-y, 0);
    } else {
        scrollBy(-x, -y);
    }
    // Never QGraphicsView's handling: items do not get the wheel.
    event->accept();
}

// Positive values move towards the maximum of each scroll bar. The wheel deltas come in negated,
// so a wheel turned away from the user, with a positive y, scrolls up.
void EditorGraphicsView::scrollBy(int dx, int dy)
{
    QScrollBar* const horizontal = horizontalScrollBar();
    horizontal->setValue(std::clamp(horizontal->value() + dx, horizontal->minimum(), horizontal->maximum()));
    QScrollBar* const vertical = verticalScrollBar();
    vertical->setValue(std::clamp(vertical->value() + dy, vertical->minimum(), vertical->maximum()));
}

void EditorGraphicsView::keyPressEvent(QKeyEvent* event)
{
    // A held key repeats its press and release events; only the real ones may start and end the
    // panning.
    if (event->key() != Qt::Key_Space || event->isAutoRepeat()) {
        QGraphicsView::keyPressEvent(event);
        return;
    }
    // With a mouse button down, a drag or selection may be under way, and changing the mode would
    // cut it off in the middle.
    if (m_currentMode != PanMode && QGuiApplication::mouseButtons() == Qt::NoButton)
        startPanning();
    event->accept();
}

void EditorGraphicsView::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Space || event->isAutoRepeat()) {
        QGraphicsView::keyReleaseEvent(event);
        return;
    }
    setInteractionMode(m_savedMode);
    event->accept();
}

void EditorGraphicsView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton && m_currentMode != PanMode) {
        startPanning();
        // The hand drag of QGraphicsView starts on the left button only.
        QMouseEvent left(event->type(), event->position().toPoint(), event->globalPosition(), Qt::LeftButton,
                         Qt::LeftButton, event->modifiers(), QPointingDevice::primaryPointingDevice());
        QGraphicsView::mousePressEvent(&left);
        return;
    }
    if (event->button() == Qt::LeftButton && m_currentMode == SelectMode) {
        // Kept for the release, so letting go of Control during the click does not change its
        // meaning.
        m_toggleSelection = event->modifiers() & Qt::ControlModifier;
        QGraphicsItem* const item = selectableItemAt(event->position().toPoint());
        // A plain press selects at once, and on empty ground it clears the selection. With Control
        // nothing changes yet, because only the release shows whether this was a click or a drag.
        if (!m_toggleSelection) {
            if (scene())
                scene()->clearSelection();
            if (item)
                item->setSelected(true);
        }
        beginRubberBand(event);
    }
    QGraphicsView::mousePressEvent(event);
}

void EditorGraphicsView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton) {
        QMouseEvent left(event->type(), event->position().toPoint(), event->globalPosition(), Qt::LeftButton,
                         Qt::NoButton, event->modifiers(), QPointingDevice::primaryPointingDevice());
        // The base class must see the release while the hand drag is still the drag mode, so the
        // old mode returns only afterwards.
        QGraphicsView::mouseReleaseEvent(&left);
        setInteractionMode(m_savedMode);
        return;
    }
    if (event->button() == Qt::LeftButton && m_currentMode == SelectMode) {
        // Looks where the button went down, not where it came up. This has to come before
        // endRubberBand, which resets both the origin and the band tested below.
        QGraphicsItem* const item = selectableItemAt(m_rubberBandOrigin);
        if (!m_rubberBand && m_toggleSelection && item)
            item->setSelected(!item->isSelected());
        endRubberBand();
    }
    QGraphicsView::mouseReleaseEvent(event);
}

void EditorGraphicsView::mouseMoveEvent(QMouseEvent* event)
{
    // The comparison is exact: while a second button is held as well, the band does not follow the
    // mouse.
    if (event->buttons() == Qt::LeftButton && m_currentMode == SelectMode)
        updateRubberBand(event);
    QGraphicsView::mouseMoveEvent(event);
}

QGraphicsItem* EditorGraphicsView::selectableItemAt(const QPoint& point) const
{
    // items() lists the topmost first, so this finds the highest selectable item and looks through
    // unselectable ones above it.
    for (QGraphicsItem* item : items(point)) {
        if (item->flags() & QGraphicsItem::ItemIsSelectable)
            return item;
    }
    return nullptr;
}

void EditorGraphicsView::beginRubberBand(QMouseEvent* event)
{
    m_rubberBandOrigin = event->position().toPoint();
    m_selectionAtStart.clear();
    // Without Control the set stays empty, so the band alone decides what is selected.
    if ((event->modifiers() & Qt::ControlModifier) && scene()) {
        const QList<QGraphicsItem*> selected = scene()->selectedItems();
        m_selectionAtStart = QSet<QGraphicsItem*>(selected.begin(), selected.end());
    }
}

void EditorGraphicsView::updateRubberBand(QMouseEvent* event)
{
    // An x of -1 is the mark endRubberBand leaves when no selection drag is in progress.
    if (m_rubberBandOrigin.x() == -1)
        return;
    const QRect rect = QRect(m_rubberBandOrigin, event->position().toPoint()).normalized();
    if (m_rubberBand) {
        // Once shown, the band stays until the release, even when it shrinks below the starting
        // size.
        m_rubberBand->setGeometry(rect);
    } else if (rect.width() + rect.height() > 10) {
        // Small movements still count as a click. QRect includes both corner pixels, so moving 4
        // right and 4 down gives 5 + 5 = 10 and no band, while 5 right and 4 down gives 11 and
        // starts one.
        m_rubberBand = new QRubberBand(QRubberBand::Rectangle, this);
        m_rubberBand->setGeometry(rect);
        m_rubberBand->show();
    } else {
        return;
    }
    if (!scene())
        return;
    const QList<QGraphicsItem*> inBand = items(rect);
    const QSet<QGraphicsItem*> band(inBand.begin(), inBand.end());
    // Items the band has left again lose their selection, except those selected before a Control
    // drag. selectedItems() returns a list of its own, so deselecting inside the loop does not
    // disturb it.
    for (QGraphicsItem* item : scene()->selectedItems()) {
        if (!m_selectionAtStart.contains(item) && !band.contains(item))
            item->setSelected(false);
    }
    for (QGraphicsItem* item : inBand) {
        if (!item->isSelected() && (item->flags() & QGraphicsItem::ItemIsSelectable))
            item->setSelected(true);
    }
}

void EditorGraphicsView::endRubberBand()
{
    delete m_rubberBand;
    m_rubberBand = nullptr;
    m_selectionAtStart.clear();
    m_rubberBandOrigin = QPoint(-1, -1);
}

void EditorGraphicsView::paintEvent(QPaintEvent* event)
{
    // Reports scale changes made by any means, a fit among them.
    const double scale = transform().m11();
    // After zoomTo both values are equal, so its change is not reported a second time. The field
    // is set before the signal, so receivers find the new scale in place.
    if (scale != m_currentScale) {
        m_currentScale = scale;
        emit zoomChanged(scale);
    }
    QGraphicsView::paintEvent(event);
}

void EditorGraphicsView::fitInView()
{
    // Changes only the transform; the stored scale and the zoom signal follow with the next paint.
    if (scene())
        QGraphicsView::fitInView(scene()->sceneRect(), Qt::KeepAspectRatio);
}

void EditorGraphicsView::setAutoFit(bool autoFit)
{
    if (!m_autoFitAvailable)
        return;
    // Switching on fits at once, switching off leaves the present scale. A view made without
    // auto-fit ignores both.
    m_autoFit = autoFit;
    if (autoFit)
        fitInView();
}

void EditorGraphicsView::triggerAutoFit()
{
    if (m_autoFitAvailable && m_autoFit)
        fitInView();
}

void EditorGraphicsView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    if (m_editorScene) {
        // The scene hears of the new size before the fit, so a scene rectangle it changes in
        // response is the one that gets fitted.
        m_editorScene->viewportResized(event->size());
        if (m_autoFitAvailable && m_autoFit)
            fitInView();
    }
}

bool EditorGraphicsView::viewportEvent(QEvent* event)
{
    // Only passes word of the pointer entering or leaving; the event still goes through the normal
    // handling below.
    if (m_editorScene) {
        if (event->type() == QEvent::Enter)
            m_editorScene->viewportEntered(event);
        else if (event->type() == QEvent::Leave)
            m_editorScene->viewportLeft(event);
    }
    return QGraphicsView::viewportEvent(event);
}

void EditorGraphicsView::setScene(EditorScene* scene)
{
    // The base class knows the scene only as a QGraphicsScene, so the typed pointer is kept for
    // the calls made on size and pointer changes. A null scene is allowed and ends the work after
    // the base class has been told.
    m_editorScene = scene;
    QGraphicsView::setScene(scene);
    if (!scene)
        return;
    // The scene is also the context object, so the connection ends when the scene is destroyed.
    connect(this, &EditorGraphicsView::zoomChanged, scene, [scene](double scale) { scene->scaleFactorChanged(float(scale)); });
    if (m_autoFitAvailable && m_autoFit)
        fitInView();
}

void EditorGraphicsView::setZoomWidget(ZoomWidget* zoomWidget)
{
    // The handles are stored so that disconnectZoomWidget can cut exactly these links and leave
    // other receivers of the zoom signal connected.
    m_zoomWidgetConnections << connect(zoomWidget, &ZoomWidget::zoomScaleChanged, this, &EditorGraphicsView::zoomTo)
                            << connect(zoomWidget, &ZoomWidget::fitInView, this, &EditorGraphicsView::fitInView)
                            << connect(zoomWidget, &ZoomWidget::autoFitChanged, this, &EditorGraphicsView::setAutoFit)
                            << connect(this, &EditorGraphicsView::zoomChanged, zoomWidget, &ZoomWidget::setZoom)
                            << connect(this, &EditorGraphicsView::mouseZoom, zoomWidget, &ZoomWidget::mouseZoom);
    // Signals report only later changes, so the present state is handed over directly.
    zoomWidget->setZoom(m_currentScale);
    zoomWidget->setAutoFitAvailable(m_autoFitAvailable);
    zoomWidget->setAutoFit(m_autoFit);
}

void EditorGraphicsView::disconnectZoomWidget()
{
    for (const QMetaObject::Connection& connection : m_zoomWidgetConnections)
        disconnect(connection);
    // Used handles are dropped, so the list starts empty for the next widget.
    m_zoomWidgetConnections.clear();
}
