#pragma once

#include <QGraphicsScene>

class QEvent;
class QSize;

// The scene of an EditorGraphicsView. The hooks tell subclasses about the
// view (its viewport size, the mouse entering and leaving it, its scale); here
// they do nothing. A drag entering the scene is never accepted. Created
// without parent. GUI thread only.
class EditorScene : public QGraphicsScene
{
    Q_OBJECT

public:
    EditorScene();
    ~EditorScene() override;

    virtual void viewportResized(const QSize& size);
    virtual void viewportEntered(QEvent* event);
    virtual void viewportLeft(QEvent* event);

public slots:
    virtual void scaleFactorChanged(float factor);

protected:
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
};
