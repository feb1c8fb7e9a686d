/*
 * Derives four shades from the palette's window colour and keeps style sheets in step with the
 * light or dark scheme. Sheets come from provider callbacks that read the shared theme variables
 * when they run, so the variables must be computed before a provider is called.
 * setApplicationStyleSheetProvider does this first computation and connects palette changes to
 * reapplyTheme, which recomputes the variables and then runs the application's provider and those
 * of the remembered widgets again.
 */
#include "app/Theme.h"

#include "app/GApplication.h"
#include "widgets/ColorScheme.h"

#include <QColor>
#include <QHash>
#include <QPalette>
#include <QPointer>
#include <QRegularExpression>
#include <QWidget>

bool themeIsDark = false;
QString windowShade1;
QString windowShade2;
QString windowShade3;
QString windowShade4;

namespace {

struct ThemedWidget {
    QPointer<QWidget> widget;
    StyleSheetProvider provider;
};

// Keyed by address: a destroyed widget's entry stays until the next switch,
// or until a new widget at the same address replaces it.
QHash<QWidget*, ThemedWidget> themedWidgets;
StyleSheetProvider applicationProvider;
bool applicationProviderInstalled = false;

// Catches sheets with the shades written into them, since QColor::name gives "#" and lower-case
// digits. Colours written as rgba(...) or palette(...) are not caught; such a sheet needs
// keepInStep to be produced again.
bool holdsColorLiteral(const QString& sheet)
{
    static const QRegularExpression colorLiteral(QStringLiteral("#[0-9a-f]"));
    return sheet.contains(colorLiteral);
}

} // namespace

void recomputeThemeColors()
{
    themeIsDark = isDarkColorScheme();
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    // A factor below 100 makes darker() lighten instead. A light window of #f0f0f0 gives #a0a0a0
    // at 150 (240 / 1.5 = 160); a dark one of #303030 gives #606060 at 50 (48 * 2 = 96).
    windowShade1 = window.darker(themeIsDark ? 80 : 102).name();
    windowShade2 = window.darker(themeIsDark ? 70 : 105).name();
    windowShade3 = window.darker(themeIsDark ? 50 : 115).name();
    windowShade4 = window.darker(themeIsDark ? 40 : 150).name();
}

void setThemedStyleSheet(QWidget* widget, StyleSheetProvider provider, bool keepInStep)
{
    const QString sheet = provider();
    widget->setStyleSheet(sheet);
    // Inserting under the same address replaces the widget's earlier provider. The provider is
    // moved only here, after its first run above.
    if (keepInStep || holdsColorLiteral(sheet))
        themedWidgets.insert(widget, ThemedWidget{widget, std::move(provider)});
}

void setApplicationStyleSheetProvider(GApplication* application, StyleSheetProvider provider)
{
    if (applicationProviderInstalled)
        return;
    applicationProviderInstalled = true;
    // Must come before the provider runs: until then the shades are empty strings and would leave
    // gaps in the sheet.
    recomputeThemeColors();
    applicationProvider = std::move(provider);
    application->setStyleSheet(applicationProvider());
    QObject::connect(application, &GApplication::paletteChanged, application, &reapplyTheme, Qt::DirectConnection);
}

void reapplyTheme()
{
    if (isDarkColorScheme() == themeIsDark)
        return;
    // Updates themeIsDark before any sheet is set, so a nested call for the same scheme returns at
    // the check above.
    recomputeThemeColors();
    if (applicationProvider) {
        qApp->setStyleSheet(QString());
        qApp->setStyleSheet(applicationProvider());
    }
    // Works on a copy of the keys and looks each one up again, because a provider may call
    // setThemedStyleSheet and change the hash, and the loop itself erases entries; either could
    // invalidate an iterator over the live hash.
    const QList<QWidget*> keys = themedWidgets.keys();
    for (QWidget* key : keys) {
        const auto entry = themedWidgets.find(key);
        if (entry == themedWidgets.end())
            continue;
        if (entry->widget)
            entry->widget->setStyleSheet(entry->provider());
        else
            themedWidgets.erase(entry);
    }
}

// The list is right only for the scheme at the time of the call. Sheets built from it hold "#"
// literals, so setThemedStyleSheet remembers their widgets without keepInStep.
QStringList helpBoxColors()
{
    if (themeIsDark)
        return {QStringLiteral("#3d7999"), QStringLiteral("#615200"), QStringLiteral("#993d3d")};
    return {QStringLiteral("#daedf6"), QStringLiteral("#fcf8e4"), QStringLiteral("#f2dede")};
}

QString applicationStyleSheet()
{
    // %1, the menu separator, takes windowShade3; %2, the tool-tip frame and the top border, takes
    // the stronger windowShade4. Any widget whose dynamic property "border-top" is true gets that
    // border.
    return QStringLiteral("QToolTip { color:palette(tooltip-text); background-color: palette(tooltip-base); border: 1px "
                          "solid %2; }QMenu { background-color: palette(window); border: 1px solid palette(dark); "
                          "padding: 3px 0px 3px 0px; }QMenu::item { margin: 0px 3px 0px 3px; padding: 4px 12px 4px "
                          "14px; border: none; }QMenu::item:selected { background-color: palette(highlight); color: "
                          "palette(highlighted-text) }QMenu::icon { padding: 8px; }QMenu::separator { height: 0px; "
                          "border-bottom: 1px solid %1; margin: 2px 3px 2px 3px; }QWidget[border-top=true] { "
                          "border-top: 1px solid %2; }")
        .arg(windowShade3, windowShade4);
}

QString flatButtonStyleSheet()
{
    return QStringLiteral("QPushButton, QToolButton { border: 0; padding: 0 }QPushButton:pressed, QToolButton:pressed "
                          "{ background:palette(dark) }QPushButton:checked, QToolButton:checked { "
                          "background:palette(dark) }");
}

QString hoverFlatButtonStyleSheet()
{
    // The hover rule goes first: among rules of equal weight the later one wins, so a pressed or
    // checked button under the mouse still shows the dark background.
    return QStringLiteral("QPushButton:hover, QToolButton:hover { background:palette(light) }") + flatButtonStyleSheet();
}

QString comboPopupStyleSheet()
{
    return QStringLiteral("QComboBox QAbstractItemView { background: palette(button); border: 1px solid palette(dark); "
                          "}QToolTip { padding: 4px; }");
}

// Holds no "#" colour, so a widget that should follow scheme switches must be given this sheet
// with keepInStep set. The transparent border reserves one pixel, so a button keeps its size when
// checking it colours the border.
QString toolBarStyleSheet()
{
    const QString hover = themeIsDark ? QStringLiteral("rgba(255, 255, 255, 0.06)") : QStringLiteral("rgba(0, 0, 0, 0.04)");
    const QString pressed = themeIsDark ? QStringLiteral("rgba(255, 255, 255, 0.11)") : QStringLiteral("rgba(0, 0, 0, 0.07)");
    const QString checked = themeIsDark ? QStringLiteral("rgba(255, 255, 255, 0.16)") : QStringLiteral("rgba(0, 0, 0, 0.13)");
    return QStringLiteral("QToolBar { border-bottom: none; }QToolButton { padding: 0px 2px 0px 2px; margin: 0px 0px "
                          "1px 0px; border: 1px solid transparent; border-radius: 4px; }QToolButton:hover { "
                          "background-color: %1; }QToolButton:pressed { background-color: %2; }QToolButton:checked { "
                          "background-color: %2; border-color: %3; }")
        .arg(hover, pressed, checked);
}
