#pragma once

#include <QObject>

// Centres every sheet (a window of type Qt::Sheet) over its parent's window
// as it is shown: outside macOS a sheet is a plain window to the window
// manager, which may put it at the screen's corner, away from the window it
// belongs to. Installed once on the application, so no dialog has to ask;
// a sheet the user moves stays where the user put it until it is shown
// again. GUI thread only.
class SheetPlacer : public QObject
{
    Q_OBJECT

public:
    explicit SheetPlacer(QObject* parent = nullptr);
    ~SheetPlacer() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
