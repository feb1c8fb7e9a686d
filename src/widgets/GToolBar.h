#pragma once

#include <QPointer>
#include <QString>

class QAction;
class QObject;
class QMainWindow;
class QSize;
class QToolBar;
class QWidget;

// The main window's tool bar: buttons with short texts under 24 x 24 icons,
// fixed in place, themed, without tool tips. Every action stays on the bar
// (no extension button): where the texts do not fit, the gaps narrow, then
// the buttons show icons only, with their tool tips. Not a QObject; the creator keeps
// it as long as the window lives. Destroying it destroys the tool bar, also
// inside a window. GUI thread only.
class GToolBar
{
public:
    GToolBar(const QString& title, QWidget* parent);
    virtual ~GToolBar();

    QToolBar* toolBar() const { return m_toolBar; }

    // Adds the action with the short icon text of iconTextFor (when there is
    // one) and silences the tool tips of its button or separator.
    void addAction(QAction* action);
    // A gap: stretching to push the following actions to the far end, or 50
    // pixels wide.
    QAction* addSpacer(bool expanding);
    void setIconSize(const QSize& size);
    void addToMainWindow(QMainWindow* window);

    // The button text for an action text holding a parenthesised mnemonic as
    // translations append it ("&Save (&S)" gives "Save"); a null string for
    // any other text, whose icon text Qt derives by itself.
    static QString iconTextFor(const QString& text);

private:
    Q_DISABLE_COPY_MOVE(GToolBar)

    // Guarded: a window deleted first takes the tool bar with it.
    QPointer<QToolBar> m_toolBar;
    // Owned by the tool bar.
    QPointer<QObject> m_fitter;
};
