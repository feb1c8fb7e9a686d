#pragma once

#include <QByteArray>
#include <QIconEngine>
#include <QList>
#include <QObject>
#include <QSvgRenderer>

// The engine behind svgIcon: renders an SVG resource (or file) afresh at
// every requested size, so icons stay sharp at any size and pixel ratio.
// A name with "-colored" is drawn as stored; a name whose "-dark.svg" twin
// exists switches to the twin in the dark colour scheme; any other icon is
// recoloured for the scheme through fixed colour maps, its accent colour
// ("#301466" in the artwork) replaceable at run time. The QIcon owns the
// engine; the QObject base only ends the scheme connection with the engine.
// A resource that does not open gives a blank icon and no message. GUI
// thread only.
class GSvgIconEngine : public QIconEngine, public QObject
{
public:
    enum class VariantMode : qint32 { Colored = 0, SeparateDark = 1, Recolored = 2 };

    explicit GSvgIconEngine(const QString& resourcePath);
    GSvgIconEngine(const GSvgIconEngine& other);
    ~GSvgIconEngine() override;

    VariantMode mode() const { return m_mode; }

    // Replaces what "#301466" becomes in the light scheme (a "#rrggbb" or
    // "#rgb" text) and reloads every live engine. The dark scheme always
    // shows "#e0e0e0" there.
    static void setAccentColor(const char* color);
    static QByteArray accentColor();

    // The colours the artwork of a recoloured icon may use, in map order;
    // what each becomes in the light and in the dark scheme.
    static const QList<QByteArray>& sourceColors();
    static const QList<QByteArray>& lightColors();
    static const QList<QByteArray>& darkColors();

    // Every engine alive, in order of creation.
    static const QList<GSvgIconEngine*>& liveEngines();

    // The SVG text a recoloured icon shows in the given scheme.
    static QByteArray recolored(const QByteArray& svg, bool dark);

    // Loads the picture of the current colour scheme into the renderer.
    void updateForColorScheme();

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;

private:
    GSvgIconEngine& operator=(const GSvgIconEngine&) = delete;

    void load(const QByteArray& data);
    void loadRecolored();
    void followColorScheme();

    VariantMode m_mode = VariantMode::Recolored;
    QByteArray m_lightData;
    QByteArray m_darkData;
    QSvgRenderer m_renderer;
};
