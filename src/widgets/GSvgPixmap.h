#pragma once

#include <QPixmap>

class QSize;
class QString;

// An SVG drawn as stored (no light or dark variant, no recolouring) at the
// application's device pixel ratio, so it is sharp on the screen with the
// highest ratio. A missing or unreadable SVG gives a null pixmap.
class GSvgPixmap : public QPixmap
{
public:
    // At the SVG's own default size.
    explicit GSvgPixmap(const QString& path);
    // At a logical size; the picture keeps its aspect ratio, centred.
    GSvgPixmap(const QString& path, const QSize& size);
};
