/*
 * Shows a turning picture by preparing every rotated frame in the constructor and then merely
 * drawing them in turn. The timer triggers repaints, and each paint advances m_frameIndex, where
 * -1 means stopped.
 */
#include "widgets/GSpinner.h"

#include "widgets/GSvgPixmap.h"

#include <QPainter>

GSpinner::GSpinner(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(18, 18);
    setMaximumSize(m_size, m_size);

    // Drawn at twice the size and scaled down, so the turned edges stay smooth.
    const GSvgPixmap picture(QStringLiteral(":fnw_icons/small/spinner18.svg"), QSize(2 * m_size, 2 * m_size));
    // The copy is detached by the first fill, so picture stays intact as the source of every
    // rotation.
    QPixmap frame = picture;
    const qreal ratio = frame.devicePixelRatio();
    // The painter works in logical units, hence the division by the ratio: at ratio 1 the frame is
    // 36 wide and the centre 18.
    const int centre = int(frame.width() / ratio) / 2;
    for (int angle = 0; !picture.isNull() && angle < 360; angle += 15) {
        frame.fill(QColor(0, 0, 0, 0));
        {
            QPainter painter(&frame);
            painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
            painter.translate(centre, centre);
            painter.rotate(angle);
            painter.drawPixmap(-centre, -centre, picture);
        }
        m_frames.append(frame.scaled(frame.width() / 2, frame.height() / 2, Qt::KeepAspectRatio,
                                     Qt::SmoothTransformation));
    }
    connect(&m_timer, &QTimer::timeout, this, qOverload<>(&QWidget::repaint));
}

GSpinner::~GSpinner() = default;

void GSpinner::start()
{
    if (m_timer.isActive())
        return;
    m_frameIndex = 0;
    m_timer.start(33);
}

void GSpinner::stop()
{
    m_timer.stop();
    m_frameIndex = -1;
    // With the index at -1 this paint draws no frame, which removes the last one from the screen.
    repaint();
}

void GSpinner::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (m_frameIndex == -1 || m_frames.isEmpty())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_frames.at(m_frameIndex));
    m_frameIndex = (m_frameIndex + 1) % m_frames.size();
}
