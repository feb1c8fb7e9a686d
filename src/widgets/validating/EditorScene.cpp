/*
 * Supplies empty hooks for subclasses to override and turns away entering drags, clearing the
 * accepted flag after the base handler so its answer cannot stand.
 */
#include "widgets/validating/EditorScene.h"

#include <QGraphicsSceneDragDropEvent>

EditorScene::EditorScene() = default;

EditorScene::~EditorScene() = default;

void EditorScene::viewportResized(const QSize&) {}

void EditorScene::viewportEntered(QEvent*) {}

void EditorScene::viewportLeft(QEvent*) {}

void EditorScene::scaleFactorChanged(float) {}

void EditorScene::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    QGraphicsScene::dragEnterEvent(event);
    event->setAccepted(false);
}
