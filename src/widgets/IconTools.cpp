/*
 * Supplies the widgets with icons and bitmaps. The SVG functions wrap an engine in an icon, either
 * anew or once per path through a cache. The bitmap loader works apart from them: it picks a file
 * by ratio and existence, falls back to the plain one, then scales to device pixels.
 */
#include "widgets/IconTools.h"

#include "widgets/GSvgIconEngine.h"

#include <QFile>
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QString>

#include <cmath>

QIcon svgIcon(const QString& resourcePath)
{
    return QIcon(new GSvgIconEngine(resourcePath));
}

QIcon sharedSvgIcon(const QString& resourcePath)
{
    // Never destroyed: a static would destroy the engines after the
    // application object their scheme connection points into.
    static auto* icons = new QHash<QString, QIcon>();
    auto it = icons->find(resourcePath);
    if (it == icons->end())
        it = icons->insert(resourcePath, svgIcon(resourcePath));
    // Copies of a QIcon share one engine, so returning by value still shares it.
    return it.value();
}

QPixmap iconPixmap(const QIcon& icon)
{
    const QList<QSize> sizes = icon.availableSizes(QIcon::Normal, QIcon::Off);
    // An empty list has no first element to ask for.
    if (sizes.isEmpty())
        return QPixmap();
    return icon.pixmap(sizes.first(), QIcon::Normal, QIcon::Off);
}

namespace {

QString atTwoXName(const QString& path)
{
    // Only a dot of the file name counts: "icons.v2/logo" has no extension.
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot < path.lastIndexOf(QLatin1Char('/')))
        return path;
    return path.left(dot) + QStringLiteral("@2x") + path.mid(dot);
}

} // namespace

QPixmap loadPixmap2x(const QString& path, qreal ratio, int width, int height)
{
    QPixmap pixmap;
    if (!qFuzzyCompare(ratio, 1.0) || !QFile::exists(path))
        pixmap.load(atTwoXName(path));
    if (pixmap.isNull())
        pixmap.load(path);
    if (pixmap.isNull())
        return pixmap;
    if (width < 1 || height < 1) {
        // Dividing by the picture's own ratio gives a logical size: 64 pixels at ratio 2 count as
        // 32.
        width = int(pixmap.width() / pixmap.devicePixelRatio());
        height = int(pixmap.height() / pixmap.devicePixelRatio());
    }
    // A logical 32 at ratio 1.5 needs 48 pixels.
    const QSize target(int(std::round(width * ratio)), int(std::round(height * ratio)));
    if (target != pixmap.size()) {
        pixmap = pixmap.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        pixmap.setDevicePixelRatio(ratio);
    }
    return pixmap;
}
