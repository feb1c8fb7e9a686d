#pragma once

#include <QObject>

class QDialog;

// Widens every dialog that is about to be shown too narrow for its title bar
// to show the title whole: the window manager elides a long title in the
// middle ("Add la…rbatrix"), which names neither the dialog nor the program.
// Installed once on the application; message boxes size themselves for
// their titles and are left alone. GUI thread only.
class DialogTitleFitter : public QObject
{
    Q_OBJECT

public:
    explicit DialogTitleFitter(QObject* parent);
    ~DialogTitleFitter() override;

    // The width a title bar needs for the dialog's title as the desktop
    // shows it (with " — " and the application's display name), with room
    // for the window buttons.
    static int titleWidth(const QDialog* dialog);
    // Makes the dialog at least titleWidth wide, within its screen.
    static void fit(QDialog* dialog);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
