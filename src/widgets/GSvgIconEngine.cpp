/*
 * Draws SVG icons that follow the colour scheme. A constructor reads the file and settles the
 * variant mode, then followColorScheme loads the fitting text into the renderer, enters the engine
 * in a shared list and connects it to scheme changes. A scheme change or a new accent colour leads
 * back to updateForColorScheme, which reloads the renderer from the stored text without reading
 * the file again. Painting just renders what was loaded last.
 */
#include "widgets/GSvgIconEngine.h"

#include "widgets/ColorScheme.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>

namespace {

const QByteArray accentSourceColor = QByteArrayLiteral("#301466");
const QByteArray accentToken = QByteArrayLiteral("<ACCENT-COLOR>");

QByteArray& currentAccentColor()
{
    static QByteArray color = accentSourceColor;
    return color;
}

// Holds plain pointers without owning them: followColorScheme adds an engine and the destructor
// removes it, so no entry outlives its engine.
QList<GSvgIconEngine*>& liveSvgIconEngines()
{
    static QList<GSvgIconEngine*> engines;
    return engines;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Replaces whole colour texts only: "#fff" inside "#ffffff" is another
// colour, and a plain replacement would turn it into a nine-digit one.
void replaceColor(QByteArray& data, const QByteArray& from, const QByteArray& to)
{
    qsizetype at = 0;
    // The search is case-sensitive, so artwork has to write its colours in lower case, as the
    // table does, to be recoloured.
    while ((at = data.indexOf(from, at)) >= 0) {
        const qsizetype end = at + from.size();
        if (end < data.size() && isHexDigit(data.at(end))) {
            at = end;
            continue;
        }
        data.replace(at, from.size(), to);
        at += to.size();
    }
}

// Gives "<3>" for index 3. An XML name cannot start with a digit, so no tag in well-formed SVG
// looks like a token.
QByteArray token(qsizetype index)
{
    return '<' + QByteArray::number(index) + '>';
}

} // namespace

const QList<QByteArray>& GSvgIconEngine::sourceColors()
{
    static const QList<QByteArray> colors = {
        "#301466", "#154628", "#217142", "#3b9544", "#6da961", "#a2d076", "#b62b2f", "#e44142", "#07395b", "#3e6989",
        "#c1e8f5", "#806848", "#f3d77d", "#f9f67d", "#0f0f0f", "#444",    "#58595b", "#797979", "#bcbec0", "#f7f7f7",
        "#fff",    "#8b8bf7", "#cd9686", "#e6cbc3", "#38237d", "#5333b5", "#5333b6", "#a798d9",
    };
    return colors;
}

// Each colour maps to itself, so in the light scheme nothing but the accent can differ from the
// artwork.
const QList<QByteArray>& GSvgIconEngine::lightColors()
{
    return sourceColors();
}

// Paired with sourceColors by position: both lists need the same length and order, or tokens would
// be left in the SVG or get the wrong colour.
const QList<QByteArray>& GSvgIconEngine::darkColors()
{
    static const QList<QByteArray> colors = {
        "#e0e0e0", "#154628", "#217142", "#3b9544", "#6da961", "#a2d076", "#b62b2f", "#e44142", "#07395b", "#e0e0e0",
        "#65b7d7", "#e0e0e0", "#cc9813", "#f9f67d", "#f7f7f7", "#58595b", "#bcbec0", "#797979", "#58595b", "#0f0f0f",
        "#494949", "#8b8bf7", "#cd9686", "#e6cbc3", "#4c4c4c", "#beb2df", "#7762b8", "#beb2df",
    };
    return colors;
}

const QList<GSvgIconEngine*>& GSvgIconEngine::liveEngines()
{
    return liveSvgIconEngines();
}

void GSvgIconEngine::setAccentColor(const char* color)
{
    // Stored before the loop, because recoloured engines read it while they reload.
    currentAccentColor() = QByteArray(color);
    // A copy: an engine could in principle be made or dropped while painting.
    const QList<GSvgIconEngine*> engines = liveSvgIconEngines();
    for (GSvgIconEngine* engine : engines)
        engine->updateForColorScheme();
}

QByteArray GSvgIconEngine::accentColor()
{
    return currentAccentColor();
}

QByteArray GSvgIconEngine::recolored(const QByteArray& svg, bool dark)
{
    // Through numbered tokens first, so colours that swap places in the dark
    // scheme are exchanged instead of mapped twice.
    QByteArray data = svg;
    // The accent colour is also the first source colour, so it must be taken out before the table
    // is applied; otherwise it would become "<0>" and come back unchanged. In the dark scheme the
    // table handles it.
    if (!dark)
        replaceColor(data, accentSourceColor, accentToken);
    const QList<QByteArray>& sources = sourceColors();
    // All sources become tokens before any target is written. In the dark scheme "#0f0f0f" becomes
    // "<14>" and then "#f7f7f7", while "#f7f7f7" becomes "<19>" and then "#0f0f0f".
    for (qsizetype i = 0; i < sources.size(); ++i)
        replaceColor(data, sources.at(i), token(i));
    if (!dark)
        data.replace(accentToken, currentAccentColor());
    const QList<QByteArray>& targets = dark ? darkColors() : lightColors();
    for (qsizetype i = 0; i < targets.size(); ++i)
        data.replace(token(i), targets.at(i));
    return data;
}

GSvgIconEngine::GSvgIconEngine(const QString& resourcePath)
    : m_lightData(readAll(resourcePath))
{
    if (resourcePath.contains(QLatin1String("-colored"))) {
        m_mode = VariantMode::Colored;
        // Loaded here once, since updateForColorScheme skips this mode.
        load(m_lightData);
    } else {
        // For "a/b.svg" the twin is "a/b-dark.svg".
        const QString darkPath = QString(resourcePath).replace(QLatin1String(".svg"), QLatin1String("-dark.svg"));
        if (QFile::exists(darkPath)) {
            m_darkData = readAll(darkPath);
            m_mode = VariantMode::SeparateDark;
        }
    }
    followColorScheme();
}

// The renderer and the QObject base cannot be copied, so the copy starts with fresh ones, loads
// its picture from the copied text and registers itself.
GSvgIconEngine::GSvgIconEngine(const GSvgIconEngine& other)
    : QIconEngine(other)
    , QObject()
    , m_mode(other.m_mode)
    , m_lightData(other.m_lightData)
    , m_darkData(other.m_darkData)
{
    if (m_mode == VariantMode::Colored)
        load(m_lightData);
    followColorScheme();
}

GSvgIconEngine::~GSvgIconEngine()
{
    liveSvgIconEngines().removeOne(this);
}

void GSvgIconEngine::followColorScheme()
{
    updateForColorScheme();
    liveSvgIconEngines().append(this);
    // With this engine as the context object, the connection ends when the engine is destroyed, so
    // the lambda never runs on a dead one.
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
        loadRecolored();
        break;
    }
}

void GSvgIconEngine::loadRecolored()
{
    load(recolored(m_lightData, isDarkColorScheme()));
}

void GSvgIconEngine::load(const QByteArray& data)
{
    m_renderer.load(data);
    // Applies to the document just loaded, so it has to be repeated after every load.
    m_renderer.setAspectRatioMode(Qt::KeepAspectRatio);
}

void GSvgIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State)
{
    m_renderer.render(painter, QRectF(rect));
}

QPixmap GSvgIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    QPixmap pixmap(size);
    // A new pixmap has undefined content, so it is cleared before drawing.
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    }
    if (mode != QIcon::Disabled)
        return pixmap;
    // Disabled icons are the normal picture drawn at half opacity onto a second clear pixmap; the
    // other modes look alike.
    QPixmap dimmed(size);
    dimmed.fill(Qt::transparent);
    QPainter painter(&dimmed);
    painter.setOpacity(0.5);
    painter.drawPixmap(0, 0, pixmap);
    return dimmed;
}

QIconEngine* GSvgIconEngine::clone() const
{
    return new GSvgIconEngine(*this);
}

QList<QSize> GSvgIconEngine::availableSizes(QIcon::Mode, QIcon::State)
{
    return {m_renderer.defaultSize()};
}
