#pragma once

#include <QToolButton>

class QIcon;

// A flat tool button that shows only its icon and lights up under the mouse.
// It takes no keyboard focus, so it never steals it from the input it
// serves.
class GImageButton : public QToolButton
{
public:
    GImageButton(const QIcon& icon, QWidget* parent);
};
