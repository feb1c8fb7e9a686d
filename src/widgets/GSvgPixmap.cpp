/*
 * Renders an SVG file into a pixmap during construction. Both constructors go through render,
 * which sizes the pixmap in device pixels and then tags it with the ratio.
 */
#include "widgets/GSvgPixmap.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>
#include <limits>

namespace {

int scaledLength(int logical, qreal ratio)
{
    const double pixels = std::round(logical * ratio);
    // Converting a double outside the int range is undefined, so it is clamped first; 18 at ratio
    // 1.25 gives 22.5, rounded to 23.
    return int(qBound(double(std::numeric_limits<int>::min()), pixels, double(std::numeric_limits<int>::max())));
}

QPixmap render(const QString& path, const QSize* size)
{
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return QPixmap();
    const QSize logical = size ? *size : renderer.defaultSize();
    const qreal ratio = qApp->devicePixelRatio();
    QPixmap pixmap(scaledLength(logical.width(), ratio), scaledLength(logical.height(), ratio));
    if (pixmap.isNull())
        return pixmap;
    pixmap.fill(Qt::transparent);
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    {
        QPainter painter(&pixmap);
        renderer.render(&painter, QRectF(pixmap.rect()));
    }
    // Set after drawing, so that the rendering above works in plain device pixels.
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

} // namespace

GSvgPixmap::GSvgPixmap(const QString& path)
    : QPixmap(render(path, nullptr))
{
}

GSvgPixmap::GSvgPixmap(const QString& path, const QSize& size)
    : QPixmap(render(path, &size))
{
}
