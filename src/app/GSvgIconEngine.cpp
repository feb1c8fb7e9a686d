/*
 * Draws an SVG resource as an icon that follows the light or dark colour scheme. The constructor
 * reads the file data once and picks a variant mode; followColorScheme prepares the renderer for
 * the present scheme and again at each change, and paint and pixmap draw whatever the renderer
 * holds.
 */
#include "app/GSvgIconEngine.h"

#include "widgets/ColorScheme.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

} // namespace

GSvgIconEngine::GSvgIconEngine(const QString& resourcePath)
    : m_lightData(readAll(resourcePath))
{
    if (resourcePath.contains(QLatin1String("-colored"))) {
        m_mode = VariantMode::Colored;
        // Loaded here because updateForColorScheme leaves this mode alone: the same drawing serves
        // both schemes.
        load(m_lightData);
    } else {
        // For "save.svg" this looks for "save-dark.svg"; without that file the mode stays at its
        // default.
        const QString darkPath = QString(resourcePath).replace(QLatin1String(".svg"), QLatin1String("-dark.svg"));
        if (QFile::exists(darkPath)) {
            m_darkData = readAll(darkPath);
            m_mode = VariantMode::SeparateDark;
        }
    }
    followColorScheme();
}

GSvgIconEngine::GSvgIconEngine(const GSvgIconEngine& other)
    : QIconEngine(other)
    , QObject()
    , m_mode(other.m_mode)
    , m_lightData(other.m_lightData)
    , m_darkData(other.m_darkData)
{
    // The copy has a renderer and a QObject base of its own, and signal connections are not
    // copied, so it must load the data and subscribe for itself.
    if (m_mode == VariantMode::Colored)
        load(m_lightData);
    followColorScheme();
}

GSvgIconEngine::~GSvgIconEngine() = default;

void GSvgIconEngine::followColorScheme()
{
    updateForColorScheme();
    if (ColorSchemeNotifier* notifier = ColorSchemeNotifier::instance())
        connect(notifier, &ColorSchemeNotifier::colorSchemeChanged, this, [this] { updateForColorScheme(); });
}

void GSvgIconEngine::updateForColorScheme()
{
    switch (m_mode) {
    case VariantMode::Colored:
        break;
    case VariantMode::SeparateDark:
        load(isDarkColorScheme() ? m_darkData : m_lightData);
        break;
    case VariantMode::Recolored:
        load(m_lightData);
        break;
    }
}

void GSvgIconEngine::load(const QByteArray& data)
{
    m_renderer.load(data);
    m_renderer.setAspectRatioMode(Qt::KeepAspectRatio);
}

void GSvgIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State)
{
    m_renderer.render(painter, QRectF(rect));
}

QPixmap GSvgIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    QPixmap pixmap(size);
    // A new pixmap has undefined content, and the drawing may not cover the whole of it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return pixmap;
}

QIconEngine* GSvgIconEngine::clone() const
{
    return new GSvgIconEngine(*this);
}

QList<QSize> GSvgIconEngine::availableSizes(QIcon::Mode, QIcon::State)
{
    return {m_renderer.defaultSize()};
}
