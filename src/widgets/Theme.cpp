/*
 * Holds the colours of the current light or dark scheme and builds the style sheets that use them.
 * Sheets are handed over as provider functions, so they can be built again: setThemedStyleSheet
 * applies one and may remember its provider, and setApplicationStyleSheetProvider does so for the
 * application and starts watching palette changes. On a change of scheme, reapplyTheme recomputes
 * the shared shades first and then runs the remembered providers. The sheet functions read those
 * shades when called, so a sheet built before recomputeThemeColors has run gets empty colours.
 */
#include "widgets/Theme.h"

#include "widgets/ColorScheme.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QEvent>
#include <QHash>
#include <QPalette>
#include <QPointer>
#include <QRegularExpression>
#include <QWidget>

// The scheme at the last recomputeThemeColors; reapplyTheme compares the current scheme with it to
// detect a switch.
bool themeIsDark = false;
QString windowShade1;
QString windowShade2;
QString windowShade3;
QString windowShade4;

namespace {

// Re-themes the application it watches on each palette change, before the
// application object itself handles the event.
class PaletteChangeFilter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A filter on the application object sees the events of other objects too, hence the test
        // for the parent.
        if (watched == parent() && event->type() == QEvent::ApplicationPaletteChange)
            reapplyTheme();
        return false;
    }
};

struct ThemedWidget {
    // Becomes null when the widget is destroyed, which tells a stale entry from a live one.
    QPointer<QWidget> widget;
    StyleSheetProvider provider;
};

// Keyed by address: a destroyed widget's entry stays until the next switch,
// or until a new widget at the same address replaces it.
QHash<QWidget*, ThemedWidget> themedWidgets;
StyleSheetProvider applicationProvider;
bool applicationProviderInstalled = false;

// Tells whether a sheet has colours fixed in its text, which a switch would leave outdated.
// "#2f2f2f" matches, in the lower case that QColor::name writes; palette(dark) does not, as Qt
// resolves it itself.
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
    // A factor below 100 makes darker() lighten: in the dark scheme 40 multiplies the brightness
    // by 2.5, taking a grey of 50 to about 125. In both schemes the shades thus move further from
    // the window colour from 1 to 4.
    windowShade1 = window.darker(themeIsDark ? 80 : 102).name();
    windowShade2 = window.darker(themeIsDark ? 70 : 105).name();
    windowShade3 = window.darker(themeIsDark ? 50 : 115).name();
    windowShade4 = window.darker(themeIsDark ? 40 : 150).name();
}

QPalette darkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(50, 50, 50));
    palette.setColor(QPalette::WindowText, Qt::white);
    // setColor without a group sets all groups, so the disabled colour has to come after it.
    palette.setBrush(QPalette::Disabled, QPalette::WindowText, QBrush(QColor(127, 127, 127), Qt::SolidPattern));
    palette.setColor(QPalette::Base, QColor(20, 20, 20));
    palette.setColor(QPalette::AlternateBase, QColor(60, 60, 60));
    palette.setColor(QPalette::ToolTipBase, palette.color(QPalette::Base));
    palette.setColor(QPalette::ToolTipText, QColor(200, 200, 200));
    // From Light to Shadow the greys rise, the reverse of a light palette, so borders drawn with
    // palette(dark) stand out from the window.
    palette.setColor(QPalette::Light, QColor(34, 34, 34));
    palette.setColor(QPalette::Midlight, QColor(49, 49, 49));
    palette.setColor(QPalette::Button, QColor(64, 64, 64));
    palette.setColor(QPalette::Mid, QColor(89, 89, 89));
    palette.setColor(QPalette::Dark, QColor(114, 114, 114));
    palette.setColor(QPalette::Shadow, QColor(200, 200, 200));
    // The roles left alone come from the desktop's palette, which is light
    // when only its colour-scheme hint says dark: black text on the dark
    // fields above.
    palette.setColor(QPalette::Text, QColor(220, 220, 220));
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, QColor(140, 140, 140));
    palette.setColor(QPalette::BrightText, Qt::white);
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText})
        palette.setBrush(QPalette::Disabled, role, QBrush(QColor(127, 127, 127), Qt::SolidPattern));
    palette.setColor(QPalette::Highlight, QColor(48, 99, 160));
    const QColor highlight = palette.color(QPalette::Highlight);
    // Weighted brightness of the highlight, about 0.36 for this blue, so the selected text is
    // white. Changing the highlight adjusts the text with it.
    const double luminance = 0.2126 * highlight.redF() + 0.7152 * highlight.greenF() + 0.0722 * highlight.blueF();
    palette.setColor(QPalette::HighlightedText, luminance > 0.5 ? Qt::black : Qt::white);
    palette.setColor(QPalette::Link, QColor(42, 130, 218));
    return palette;
}

void setThemedStyleSheet(QWidget* widget, StyleSheetProvider provider, bool keepInStep)
{
    const QString sheet = provider();
    widget->setStyleSheet(sheet);
    // A later call for the same widget that is remembered replaces its earlier provider.
    // keepInStep is for sheets that depend on the scheme without containing a "#" colour.
    if (keepInStep || holdsColorLiteral(sheet))
        themedWidgets.insert(widget, ThemedWidget{widget, std::move(provider)});
}

void clearThemedStyleSheet(QWidget* widget)
{
    widget->setStyleSheet(QString());
    // With the entry left in place, the next switch would put the sheet back.
    themedWidgets.remove(widget);
}

void setApplicationStyleSheetProvider(QApplication* application, StyleSheetProvider provider)
{
    // Only the first call takes effect; a later provider is dropped without being run.
    if (applicationProviderInstalled)
        return;
    applicationProviderInstalled = true;
    if (isDarkColorScheme()) {
        QApplication::setPalette(darkPalette());
    } else {
        QPalette palette = QApplication::palette();
        palette.setColor(QPalette::ToolTipBase, palette.color(QPalette::Base));
        QApplication::setPalette(palette);
    }
    // Has to follow setPalette, since the shades derive from the palette's window colour, and
    // precede the provider, which may read them.
    recomputeThemeColors();
    applicationProvider = std::move(provider);
    application->setStyleSheet(applicationProvider());
    // The application is the parent: it deletes the filter, and the filter compares watched
    // objects with it.
    application->installEventFilter(new PaletteChangeFilter(application));
}

void reapplyTheme()
{
    // Palette changes within one scheme end here. So does a nested call caused by the style sheets
    // below, because recomputeThemeColors has updated the flag by then.
    if (isDarkColorScheme() == themeIsDark)
        return;
    recomputeThemeColors();
    if (applicationProvider) {
        // Emptying the sheet first makes Qt drop the old rules before it applies the new ones.
        qApp->setStyleSheet(QString());
        qApp->setStyleSheet(applicationProvider());
    }
    // Works on a copy of the keys and looks each one up again, because a provider or a restyled
    // widget may add or remove entries during the loop.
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

QStringList helpBoxColors()
{
    // The order is the index that helpBoxStyleSheet uses: blue, yellow, red.
    if (themeIsDark)
        return {QStringLiteral("#3d7999"), QStringLiteral("#615200"), QStringLiteral("#993d3d")};
    return {QStringLiteral("#daedf6"), QStringLiteral("#fcf8e4"), QStringLiteral("#f2dede")};
}

QString linkColor()
{
    return themeIsDark ? QStringLiteral("#98c3ff") : QStringLiteral("#094fd1");
}

QString applicationStyleSheet()
{
    // Only %1 and %2 are fixed when the text is built; the palette() parts follow the palette. A
    // widget gets the top line by setting its "border-top" property to true.
    return QStringLiteral("QToolTip { color:palette(tooltip-text); background-color: palette(tooltip-base); border: 1px "
                          "solid %2; }QMenu { background-color: palette(window); border: 1px solid palette(dark); "
                          "padding: 3px 0px 3px 0px; }QMenu::item { margin: 0px 3px 0px 3px; padding: 4px 12px 4px "
                          "14px; border: none; }QMenu::item:selected { background-color: palette(highlight); color: "
                          "palette(highlighted-text) }QMenu::icon { padding: 8px; }QMenu::separator { height: 0px; "
                          "border-bottom: 1px solid %1; margin: 2px 3px 2px 3px; }QWidget[border-top=true] { "
                          "border-top: 1px solid %2; }")
        .arg(windowShade3, windowShade4);
}

QString textEditBorderStyleSheet()
{
    return QStringLiteral("QTextEdit { border: 1px solid palette(dark); }");
}

QString splitterStyleSheet()
{
    return QStringLiteral("QSplitter { width: 2px; height: 2px }QSplitter::handle { background: %1; }").arg(windowShade4);
}

QString scrollAreaBorderStyleSheet()
{
    return QStringLiteral("QAbstractScrollArea { border: 1px solid palette(dark); }");
}

QString comboPopupStyleSheet()
{
    return QStringLiteral("QComboBox QAbstractItemView { background: palette(button); border: 1px solid "
                          "palette(dark); }QToolTip { padding: 4px; }");
}

QString statusBarStyleSheet()
{
    return QStringLiteral("QStatusBar::item { border: 0px }QStatusBar { border-top: 1px solid %1; background: %2; }")
        .arg(windowShade4, windowShade2);
}

QString flatButtonStyleSheet()
{
    return QStringLiteral("QPushButton, QToolButton { border: 0; padding: 0 }QPushButton:pressed, QToolButton:pressed "
                          "{ background:palette(dark) }QPushButton:checked, QToolButton:checked { "
                          "background:palette(dark) }");
}

QString hoverFlatButtonStyleSheet()
{
    // The hover rule comes first because, of equally specific rules, the last one wins: a pressed
    // or checked button keeps its dark background under the mouse.
    return QStringLiteral("QPushButton:hover, QToolButton:hover { background:palette(light) }") + flatButtonStyleSheet();
}

QString toolBarStyleSheet()
{
    // Translucent white or black tints whatever lies beneath. The text contains no "#", so a
    // widget with this sheet follows a switch only when setThemedStyleSheet gets keepInStep.
    const QString hover = themeIsDark ? QStringLiteral("rgba(255, 255, 255, 0.06)") : QStringLiteral("rgba(0, 0, 0, 0.04)");
    const QString pressed = themeIsDark ? QStringLiteral("rgba(255, 255, 255, 0.11)") : QStringLiteral("rgba(0, 0, 0, 0.07)");
    const QString checked = themeIsDark ? QStringLiteral("rgba(255, 255, 255, 0.16)") : QStringLiteral("rgba(0, 0, 0, 0.13)");
    return QStringLiteral("QToolBar { border-bottom: none; }QToolButton { padding: 0px 2px 0px 2px; margin: 0px 0px "
                          "1px 0px; border: 1px solid transparent; border-radius: 4px; }QToolButton:hover { "
                          "background-color: %1; }QToolButton:pressed { background-color: %2; }QToolButton:checked { "
                          "background-color: %2; border-color: %3; }")
        .arg(hover, pressed, checked);
}

QString helpBoxStyleSheet(int type)
{
    Q_ASSERT(type >= 0 && type <= 2);
    // value() returns an empty string for an index outside the list, which matters in builds where
    // the assertion is compiled out.
    return QStringLiteral("GHelpBox { background: %1; border-top: 1px solid %2 }")
        .arg(helpBoxColors().value(type), windowShade4);
}
