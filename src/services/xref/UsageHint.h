#pragma once

#include <QString>

class QPaintDevice;

// Paints a dimmed hint into the whole device (an empty view's viewport) in
// the application font at 1.4 times its point size, with the Qt::Alignment
// flags given. Callers paint it only when the view has no rows.
void paintEmptyViewHint(QPaintDevice* viewport, const QString& text, int alignment);
