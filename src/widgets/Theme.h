#pragma once

#include <QPalette>
#include <QString>
#include <QStringList>

#include <functional>

class QApplication;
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

// The application palette of the dark scheme: Window (50, 50, 50), Base
// (20, 20, 20), light text, button text and placeholder text, a dark-blue
// highlight, grey disabled texts, and the other roles the sheets and widgets
// rely on; the rest as a default palette holds them.
QPalette darkPalette();

// Sets the provider's sheet on the widget. When the sheet holds a hexadecimal
// colour (a "#" and a lower-case hex digit) or keepInStep asks for it, the
// widget is remembered (weakly, one provider per widget: the newest) and gets
// a fresh sheet after every light/dark switch.
void setThemedStyleSheet(QWidget* widget, StyleSheetProvider provider, bool keepInStep = false);

// Clears the widget's sheet and forgets its provider (a widget never
// registered only loses its sheet).
void clearThemedStyleSheet(QWidget* widget);

// The first call installs the palette of the scheme (darkPalette, or the
// current palette with tool tips on the Base colour), computes the theme
// colours, sets the provider's sheet on the
// whole application and re-themes it on each of its palette changes; later
// calls do nothing, not even replace the provider.
void setApplicationStyleSheetProvider(QApplication* application, StyleSheetProvider provider);

// After a palette change: on a switch between light and dark, recomputes the
// theme colours, sets the application sheet again and gives every remembered
// widget that still exists its provider's new sheet (forgetting the destroyed
// ones). A change that keeps the scheme does nothing.
void reapplyTheme();

// Help-box backgrounds by severity: 0 information, 1 warning, 2 error.
QStringList helpBoxColors();
// The link colour of help boxes.
QString linkColor();

// The shared sheets; each reads the theme when it runs.
QString applicationStyleSheet();
QString textEditBorderStyleSheet();
QString splitterStyleSheet();
QString scrollAreaBorderStyleSheet();
QString comboPopupStyleSheet();
QString statusBarStyleSheet();
QString flatButtonStyleSheet();
// The flat buttons that light up under the mouse.
QString hoverFlatButtonStyleSheet();
QString toolBarStyleSheet();
// type is a help item's severity, 0, 1 or 2; other values are invalid.
QString helpBoxStyleSheet(int type);
