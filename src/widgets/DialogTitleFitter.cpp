/*
 * Raises the minimum width of a dialog when it is shown, based on an estimate of its title's
 * width. As an event filter it sees each Show event before the dialog does, picks out real dialog
 * windows and passes them to fit, which asks titleWidth for the need and caps it by the screen.
 */
#include "widgets/DialogTitleFitter.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

namespace {

// Window buttons and the title bar's own margins; a title bar font is
// commonly a little larger or bolder than the dialog's.
constexpr int decorationWidth = 140;
constexpr double titleFontFactor = 1.15;

} // namespace

DialogTitleFitter::DialogTitleFitter(QObject* parent)
    : QObject(parent)
{
}

DialogTitleFitter::~DialogTitleFitter() = default;

int DialogTitleFitter::titleWidth(const QDialog* dialog)
{
    QString title = dialog->windowTitle();
    if (title.isEmpty())
        return 0;
    const QString program = QGuiApplication::applicationDisplayName();
    // As the platform formats a window title.
    if (!program.isEmpty() && !title.contains(program))
        title += QStringLiteral(" \u2014 ") + program;
    // The font registered for this class, or the application font if there is none. A text advance
    // of 1000 pixels gives 1000 * 1.15 + 140 = 1290.
    const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
    return int(metrics.horizontalAdvance(title) * titleFontFactor) + decorationWidth;
}

void DialogTitleFitter::fit(QDialog* dialog)
{
    int width = titleWidth(dialog);
    // On a screen with 1280 usable pixels, 1290 is cut to 1152.
    if (const QScreen* screen = dialog->screen())
        width = std::min(width, screen->availableGeometry().width() * 9 / 10);
    // A dialog whose maximum is smaller, such as one of fixed size, is left as it is. An empty
    // title gives width 0, which any minimum satisfies, so it ends here as well; so does a dialog
    // shown again unchanged.
    if (dialog->maximumWidth() < width || dialog->minimumWidth() >= width)
        return;
    dialog->setMinimumWidth(width);
}

bool DialogTitleFitter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        // A dialog embedded in another widget is no window and has no title bar to fit.
        if (dialog && dialog->isWindow() && !qobject_cast<QMessageBox*>(dialog))
            fit(dialog);
    }
    return QObject::eventFilter(watched, event);
}
