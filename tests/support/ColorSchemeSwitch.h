#pragma once

#include "widgets/ColorScheme.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

// Switches the desktop between light and dark the way the offscreen platform
// cannot: the answer of isDarkColorScheme first, then an application palette
// change, which the followers of the scheme react to. Puts the platform's
// answer and the palette back when it goes.
class ColorSchemeSwitch
{
public:
    ColorSchemeSwitch()
        : m_saved(QGuiApplication::palette())
    {
    }
    ~ColorSchemeSwitch()
    {
        setColorSchemeOverride(std::nullopt);
        QGuiApplication::setPalette(m_saved);
    }

    // Fixed palettes, so the colours derived from them are known.
    static QPalette lightPalette() { return withWindow(QColor(240, 240, 240)); }
    static QPalette darkPalette() { return withWindow(QColor(50, 50, 50)); }

    void toLight() { switchTo(false, lightPalette()); }
    void toDark() { switchTo(true, darkPalette()); }
    // A palette change that keeps the scheme.
    void changePalette(const QPalette& palette) { QGuiApplication::setPalette(palette); }

private:
    static QPalette withWindow(const QColor& window)
    {
        QPalette palette(window);
        palette.setColor(QPalette::Window, window);
        return palette;
    }
    void switchTo(bool dark, const QPalette& palette)
    {
        setColorSchemeOverride(dark);
        QGuiApplication::setPalette(palette);
    }

    QPalette m_saved;
};
