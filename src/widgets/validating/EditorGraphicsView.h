#pragma once

#include "widgets/validating/ZoomWidget.h"

#include <QGraphicsView>
#include <QList>
#include <QMetaObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QSet>

class EditorScene;
class QGestureEvent;
class QGraphicsItem;
class QPinchGesture;
class QRubberBand;

// A graphics view for editors: one uniform scale (the vertical axis may be
// flipped), Alt+wheel and pinch zoom about the cursor, wheel scrolling, Space
// or middle-button panning, five interaction modes including a selection mode
// of its own, optional automatic fitting, and a ZoomWidget kept in step.
// Neither the scene nor the zoom widget is owned; the scene may be deleted
// at any time, the zoom widget must outlive its connections or be
// disconnected. GUI thread only.
class EditorGraphicsView : public QGraphicsView
{
    Q_OBJECT

public:
    enum InteractionMode
    {
        PanMode = 0,
        RubberBandMode = 1,
        EditMode = 2,
        ViewMode = 3,
        SelectMode = 4,
    };
    Q_ENUM(InteractionMode)

    explicit EditorGraphicsView(QWidget* parent = nullptr, bool autoFitAvailable = false);
    ~EditorGraphicsView() override;

    // Connects in both directions and brings the widget up to date. A second
    // call adds a second set of connections.
    void setZoomWidget(ZoomWidget* zoomWidget);
    void disconnectZoomWidget();
    void setFlipVertical(bool flip);
    InteractionMode interactionMode() const { return m_currentMode; }
    // Moves the scroll bars, each clamped to its range.
    void scrollBy(int dx, int dy);

    bool gestureEvent(QGestureEvent* event);
    void pinchTriggered(QPinchGesture* gesture);

signals:
    void mouseZoom(int delta);
    void zoomChanged(double scale);

public slots:
    // No clamp; a factor that is not finite and above 0 is refused with a
    // warning.
    void zoomTo(double value, ZoomWidget::ZoomOrigin origin);
    void triggerAutoFit();
    virtual void fitInView();
    // Ignored unless the view was built with auto fit available.
    void setAutoFit(bool autoFit);
    // A scene set earlier stays connected to the scale.
    void setScene(EditorScene* scene);
    void setInteractionMode(EditorGraphicsView::InteractionMode mode);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void applyScale();
    void applyMode(InteractionMode mode);
    void startPanning();
    QGraphicsItem* selectableItemAt(const QPoint& point) const;
    void beginRubberBand(QMouseEvent* event);
    void updateRubberBand(QMouseEvent* event);
    void endRubberBand();

    // Null once the scene is deleted, as scene() is.
    QPointer<EditorScene> m_editorScene;
    double m_currentScale = 1.0;
    QPoint m_anchorViewPos;
    QPointF m_anchorScenePos;
    bool m_flipVertical = false;
    const bool m_autoFitAvailable;
    bool m_autoFit = false;
    QList<QMetaObject::Connection> m_zoomWidgetConnections;
    InteractionMode m_currentMode = RubberBandMode;
    InteractionMode m_savedMode = RubberBandMode;
    bool m_toggleSelection = false;
    QPoint m_rubberBandOrigin{-1, -1};
    QRubberBand* m_rubberBand = nullptr;
    QSet<QGraphicsItem*> m_selectionAtStart;
};
