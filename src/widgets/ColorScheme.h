#pragma once

#include <QObject>

#include <optional>

// Whether the desktop shows a dark colour scheme. The platform theme's own
// answer counts when it gives one; a theme that cannot tell (and the offscreen
// platform) is judged by its system palette, dark when the Window colour's
// lightness is below 128; without a platform theme the application palette is
// judged the same way. No side effect. GUI thread only.
bool isDarkColorScheme();

// Makes isDarkColorScheme answer dark or light whatever the platform says;
// std::nullopt asks the platform again. For tests, which switch the scheme
// with an override followed by QApplication::setPalette.
void setColorSchemeOverride(std::optional<bool> dark);

// Tells the followers of the colour scheme (icons, themed style sheets) that
// the desktop switched between light and dark. It watches the application's
// palette and theme changes and emits only when the answer of
// isDarkColorScheme flips.
class ColorSchemeNotifier : public QObject
{
    Q_OBJECT

public:
    // Made on first use as a child of the GUI application, so it lives as
    // long as the application; null while there is none.
    static ColorSchemeNotifier* instance();

signals:
    void colorSchemeChanged(bool dark);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ColorSchemeNotifier(QObject* application);

    bool m_dark;
};
