#pragma once

#include <QList>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

// An 18 x 18 busy indicator: a turning picture advanced by one of 24 frames
// per paint, repainted every 33 ms while running. A new spinner is stopped and
// paints nothing. The frames are made once, at the pixel ratio of the
// construction. GUI thread only.
class GSpinner : public QWidget
{
    Q_OBJECT

public:
    explicit GSpinner(QWidget* parent);
    ~GSpinner() override;

public slots:
    // While running, start keeps the current frame.
    void start();
    void stop();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_frameIndex = -1;
    const int m_size = 18;
    QTimer m_timer;
    QList<QPixmap> m_frames;
};
