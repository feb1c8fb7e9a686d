/*
 * Builds a tool button whose look comes from a style sheet: transparent at rest, the palette's
 * light colour under the mouse.
 */
#include "widgets/GImageButton.h"

#include <QIcon>

GImageButton::GImageButton(const QIcon& icon, QWidget* parent)
    : QToolButton(parent)
{
    setIcon(icon);
    setFocusPolicy(Qt::NoFocus);
    setStyleSheet(QStringLiteral("QToolButton { background-color: transparent; border: 0 }"
                                 "QToolButton:hover { background-color: palette(light) }"));
}
