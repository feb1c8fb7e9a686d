#pragma once

#include <QByteArray>
#include <QIconEngine>
#include <QObject>
#include <QSvgRenderer>

// The engine behind svgIcon: renders an SVG resource (or file) afresh at
// every requested size, so icons stay sharp at any size and pixel ratio.
// A name with "-colored" is drawn as stored; a name whose "-dark.svg" twin
// exists switches to the twin in the dark colour scheme; any other icon
// reloads its picture on every scheme change. The QIcon owns the engine; the
// QObject base only ends the scheme connection with the engine. A resource
// that does not open gives a blank icon and no message. GUI thread only.
class GSvgIconEngine : public QIconEngine, public QObject
{
public:
    enum class VariantMode : qint32 { Colored = 0, SeparateDark = 1, Recolored = 2 };

    explicit GSvgIconEngine(const QString& resourcePath);
    GSvgIconEngine(const GSvgIconEngine& other);
    ~GSvgIconEngine() override;

    VariantMode mode() const { return m_mode; }

    // Loads the picture of the current colour scheme into the renderer.
    void updateForColorScheme();

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;

private:
    GSvgIconEngine& operator=(const GSvgIconEngine&) = delete;

    void load(const QByteArray& data);
    void followColorScheme();

    VariantMode m_mode = VariantMode::Recolored;
    QByteArray m_lightData;
    QByteArray m_darkData;
    QSvgRenderer m_renderer;
};
