/*
 * Draws a tool-tip window whose caret keeps pointing at its anchor. showBelow works out how far
 * the window must be pushed sideways and stores that in m_arrowOffset, from which paintEvent and
 * caretTipX both derive the caret's tip. The content sits in an inner widget, clear of the caret.
 */
#include "widgets/validating/GFancyPopup.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

GFancyPopup::GFancyPopup(QWidget* parent)
    : QWidget(parent, Qt::ToolTip)
    , m_parent(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_pen = QPen(palette().color(QPalette::Shadow));
    m_brush = QBrush(palette().color(QPalette::Base), Qt::SolidPattern);
    // The top margin leaves room for the caret.
    setContentsMargins(0, 10, 0, 10);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_contentWidget = new QWidget(this);
    layout->addWidget(m_contentWidget);
}

void GFancyPopup::setContentLayout(QLayout* layout)
{
    // QWidget keeps the layout it already has, so a second call does not replace the first layout.
    m_contentWidget->setLayout(layout);
}

void GFancyPopup::setBrush(const QBrush& brush)
{
    m_brush = brush;
    update();
}

void GFancyPopup::setPen(const QPen& pen)
{
    m_pen = pen;
    update();
}

int GFancyPopup::caretTipX() const
{
    return int(m_arrowOffset + width() * 0.5);
}

void GFancyPopup::showBelow(const QPoint& position, const QSize& size)
{
    // Shown before anything is measured, because width() is settled only once the layout has sized
    // the window.
    show();
    const int x = position.x() + size.width() / 2 - width() / 2;
    const int y = position.y() + size.height() + 3;
    QScreen* screen = QGuiApplication::screenAt(position);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    m_arrowOffset = 0;
    if (screen) {
        const QRect available = screen->availableGeometry();
        // With x 1800, width 200 and a right edge of 1919, the offset is 1800 - 1919 + 200 + 10 =
        // 91. The popup moves to 1709 and its caret tip to 91 + 100 = 191, which is 1900 on the
        // screen, the anchor's centre as before.
        if (x + width() > available.right())
            m_arrowOffset = x - available.right() + width() + 10;
        else if (x < available.left())
            m_arrowOffset = x - available.left() - 10;
    }
    move(x - m_arrowOffset, y);
    update();
}

void GFancyPopup::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    emit enterWidget();
}

void GFancyPopup::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    emit leaveWidget();
}

void GFancyPopup::paintEvent(QPaintEvent* event)
{
    const QRectF r(0, 0, width(), height());
    {
        QPainter painter(this);
        painter.translate(0.5, 0.5);

        // Corners are arcs of a 1 x 1 box: a rectangle with barely rounded
        // corners that stays crisp on the half-pixel grid.
        const qreal x = r.x();
        const qreal bottom = int(r.y() + r.height() - 1) - 1;
        const qreal right = int(x + r.width() - 1) - 1;
        QPainterPath path;
        // Angles run counterclockwise from three o'clock. arcTo joins each arc to the one before
        // with a straight line, and these lines form the sides.
        path.arcMoveTo(QRectF(x, 0, 1, 1), 90);
        path.arcTo(QRectF(x, 0, 1, 1), 90, 90);
        path.arcTo(QRectF(x, bottom, 1, 1), 180, 90);
        path.arcTo(QRectF(right, bottom, 1, 1), 270, 90);
        path.arcTo(QRectF(right, 0, 1, 1), 0, 90);
        path.closeSubpath();
        painter.setPen(m_pen);
        painter.setBrush(m_brush);
        painter.drawPath(path);

        // Must stay the same formula as caretTipX, which reports this point to callers.
        const int tip = int(r.x() + m_arrowOffset + r.width() * 0.5);
        // The caret takes its colour from the default palette, so setPen changes the frame alone.
        painter.setPen(QPalette().color(QPalette::Dark));
        painter.drawLine(tip, 3, tip - 8, 11);
        painter.drawLine(tip, 3, tip + 8, 11);
    }
    QWidget::paintEvent(event);
}
