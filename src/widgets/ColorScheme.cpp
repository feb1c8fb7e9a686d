/*
 * Decides whether the desktop is dark and reports when that changes. isDarkColorScheme works the
 * answer out afresh on every call, while the notifier remembers the last answer and compares it
 * when a palette or theme event passes through the application. The override is shared by both, so
 * it steers the notifier too.
 */
#include "widgets/ColorScheme.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformtheme.h>

namespace {

// Three states: empty asks the platform, true and false are fixed answers.
std::optional<bool> schemeOverride;

bool isDarkPalette(const QPalette& palette)
{
    // Lightness runs from 0 to 255 and 128 itself counts as light: #7f7f7f gives 127 and is dark,
    // #808080 gives 128 and is light.
    return palette.color(QPalette::Window).lightness() < 128;
}

} // namespace

bool isDarkColorScheme()
{
    if (schemeOverride)
        return *schemeOverride;
    if (const QPlatformTheme* theme = QGuiApplicationPrivate::platformTheme()) {
        switch (theme->appearance()) {
        case QPlatformTheme::Appearance::Dark:
            return true;
        case QPlatformTheme::Appearance::Light:
            return false;
        // Leaves the switch, not the function, so the system palette is tried next.
        case QPlatformTheme::Appearance::Unknown:
            break;
        }
        if (const QPalette* palette = theme->palette(QPlatformTheme::SystemPalette))
            return isDarkPalette(*palette);
    }
    return isDarkPalette(QGuiApplication::palette());
}

void setColorSchemeOverride(std::optional<bool> dark)
{
    // Emits nothing. The notifier sees the new answer at the next palette or theme change.
    schemeOverride = dark;
}

ColorSchemeNotifier* ColorSchemeNotifier::instance()
{
    // A QPointer becomes null when the application deletes its child, so a later application gets
    // a new notifier instead of a dangling pointer.
    static QPointer<ColorSchemeNotifier> notifier;
    if (!notifier && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        notifier = new ColorSchemeNotifier(QCoreApplication::instance());
    return notifier;
}

ColorSchemeNotifier::ColorSchemeNotifier(QObject* application)
    : QObject(application)
    , m_dark(isDarkColorScheme())
{
    // On the application object, a filter sees the events of the objects in its thread, which is
    // how theme changes sent to windows arrive here.
    application->installEventFilter(this);
}

bool ColorSchemeNotifier::eventFilter(QObject* watched, QEvent* event)
{
    // A palette change reaches the application object once; a theme change
    // reaches every window, and only the first of them can flip the answer.
    const bool paletteChange = event->type() == QEvent::ApplicationPaletteChange && watched == parent();
    if (paletteChange || event->type() == QEvent::ThemeChange) {
        const bool dark = isDarkColorScheme();
        if (dark != m_dark) {
            // Stored before the signal, so a receiver that sets off another palette change does
            // not cause a second emission for the same flip.
            m_dark = dark;
            emit colorSchemeChanged(dark);
        }
    }
    return QObject::eventFilter(watched, event);
}
