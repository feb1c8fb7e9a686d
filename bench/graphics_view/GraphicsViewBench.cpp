// A graphics editor may hold tens of thousands of items. Measures, on a scene
// of 50,000 selectable rectangles in an 800 x 600 view, 100 mouse zoom steps
// of the editor view (each painted) and one rubber-band drag over the whole
// fitted scene in its selection mode; beside them, as the anchor, a plain
// QGraphicsView on the same scene doing the same with scale() and its own
// rubber band. Runs on the offscreen platform unless another is set.

#include "BenchTiming.h"
#include "widgets/validating/EditorGraphicsView.h"
#include "widgets/validating/EditorScene.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGraphicsRectItem>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QWindow>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int s_columns = 250;
constexpr int s_rows = 200;
constexpr int s_zoomSteps = 100;
constexpr int s_runs = 5;

void send(QWidget* viewport, QEvent::Type type, QPoint position, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(position), QPointF(viewport->mapToGlobal(position)), button, buttons,
                      Qt::NoModifier, QPointingDevice::primaryPointingDevice());
    QCoreApplication::sendEvent(viewport, &event);
}

// A left drag from corner to corner of the viewport in 20 moves.
void dragAcross(QGraphicsView& view)
{
    QWidget* viewport = view.viewport();
    const QPoint from(0, 0);
    const QPoint to(viewport->width() - 1, viewport->height() - 1);
    send(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 20; ++i)
        send(viewport, QEvent::MouseMove, from + (to - from) * i / 20, Qt::NoButton, Qt::LeftButton);
    send(viewport, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

double medianMs(const std::function<void()>& prepare, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int run = 0; run < s_runs; ++run) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(BenchTiming::elapsedMs(timer));
    }
    return BenchTiming::median(times);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    EditorScene scene;
    // A margin, so that the fitted scene lies wholly inside the band.
    scene.setSceneRect(-100, -100, 20.0 * s_columns + 200, 20.0 * s_rows + 200);
    for (int row = 0; row < s_rows; ++row) {
        for (int column = 0; column < s_columns; ++column)
            scene.addRect(20.0 * column, 20.0 * row, 12, 12)->setFlag(QGraphicsItem::ItemIsSelectable);
    }
    EditorGraphicsView editor;
    editor.setScene(&scene);
    QGraphicsView plain(&scene);
    for (QGraphicsView* view : {static_cast<QGraphicsView*>(&editor), &plain}) {
        view->resize(800, 600);
        view->show();
        // An unexposed window skips its paints, which would time nothing.
        QElapsedTimer waited;
        waited.start();
        while ((!view->windowHandle() || !view->windowHandle()->isExposed()) && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    QCursor::setPos(editor.viewport()->mapToGlobal(QPoint(300, 200)));

    const auto reset = [&] {
        editor.zoomTo(1.0, ZoomWidget::Controls);
        plain.resetTransform();
        editor.centerOn(2500, 2000);
        plain.centerOn(2500, 2000);
    };
    const double zoomMs = medianMs(reset, [&] {
        double scale = 1.0;
        for (int i = 0; i < s_zoomSteps; ++i) {
            scale *= i < s_zoomSteps / 2 ? 1.03 : 1 / 1.03;
            editor.zoomTo(scale, ZoomWidget::Mouse);
            editor.viewport()->repaint();
        }
    });
    const double anchorZoomMs = medianMs(reset, [&] {
        for (int i = 0; i < s_zoomSteps; ++i) {
            const double step = i < s_zoomSteps / 2 ? 1.03 : 1 / 1.03;
            plain.scale(step, step);
            plain.viewport()->repaint();
        }
    });

    editor.setInteractionMode(EditorGraphicsView::SelectMode);
    plain.setDragMode(QGraphicsView::RubberBandDrag);
    const auto fit = [&] {
        scene.clearSelection();
        editor.fitInView();
        plain.fitInView(scene.sceneRect(), Qt::KeepAspectRatio);
    };
    const double selectMs = medianMs(fit, [&] { dragAcross(editor); });
    const int selectedByEditor = int(scene.selectedItems().size());
    const double anchorSelectMs = medianMs(fit, [&] { dragAcross(plain); });
    const int selectedByPlain = int(scene.selectedItems().size());

    std::printf("items %d\n", s_rows * s_columns);
    std::printf("zoom_ms %.2f\n", zoomMs);
    std::printf("anchor_zoom_ms %.2f\n", anchorZoomMs);
    std::printf("select_ms %.2f (selected %d)\n", selectMs, selectedByEditor);
    std::printf("anchor_select_ms %.2f (selected %d)\n", anchorSelectMs, selectedByPlain);
    return 0;
}
