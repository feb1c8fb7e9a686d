#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class GApplication;
class QWidget;

// The light/dark theme of the style sheets: theme colours derived from the
// application palette, the application-wide sheet, and widgets whose sheets
// are produced again after every switch between light and dark. Process-wide
// state; GUI thread only.

// A callable that returns a style sheet for the theme in force when it runs.
using StyleSheetProvider = std::function<QString()>;

// The scheme the theme colours were last computed for (false until then), and
// the palette's Window colour darkened by the factors 102, 105, 115 and 150 in
// the light scheme or lightened (80, 70, 50, 40) in the dark one, as "#rrggbb"
// (empty until the first computation). Style-sheet code reads them directly.
extern bool themeIsDark;
extern QString windowShade1;
extern QString windowShade2;
extern QString windowShade3;
extern QString windowShade4;

// Recomputes themeIsDark and the four shades from isDarkColorScheme and the
// current application palette.
void recomputeThemeColors();

// Sets the provider's sheet on the widget. When the sheet holds a hexadecimal
// colour (a "#" and a lower-case hex digit) or keepInStep asks for it, the
// widget is remembered (weakly, one provider per widget: the newest) and gets
// a fresh sheet after every light/dark switch.
void setThemedStyleSheet(QWidget* widget, StyleSheetProvider provider, bool keepInStep = false);

// The first call computes the theme colours, sets the provider's sheet on the
// whole application and makes GApplication::paletteChanged re-theme it; later
// calls do nothing, not even replace the provider.
void setApplicationStyleSheetProvider(GApplication* application, StyleSheetProvider provider);

// After a palette change: on a switch between light and dark, recomputes the
// theme colours, sets the application sheet again and gives every remembered
// widget that still exists its provider's new sheet (forgetting the destroyed
// ones). A change that keeps the scheme does nothing.
void reapplyTheme();

// Help-box backgrounds by severity: 0 information, 1 warning, 2 error.
QStringList helpBoxColors();

QString applicationStyleSheet();
QString flatButtonStyleSheet();
// The flat buttons, lit by the palette's light colour under the mouse.
QString hoverFlatButtonStyleSheet();
// Combo-box popups framed against the panel behind them, and tool tips with room around the text.
QString comboPopupStyleSheet();
QString toolBarStyleSheet();
