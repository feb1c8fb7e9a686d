/*
 * Draws a foldable title bar and keeps its open, hover and expandable states. A click on the text
 * button runs toggle, which flips the state, asks for a repaint and tells listeners through
 * toggleExpanded; showing or hiding the content is left to them. The paint code derives the arrow
 * and the text offset from the widget's height, so both follow its size.
 */
#include "widgets/GExpandingTitle.h"

#include "widgets/GTextButton.h"
#include "widgets/Theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPolygonF>
#include <QToolButton>

namespace {

// Takes the name by reference, so that it sees the text recomputeThemeColors fills in; a copy
// would still be empty.
QColor shade(const QString& name)
{
    // The shades are computed with the application's sheet; a title shown
    // before that still needs them.
    if (name.isEmpty())
        recomputeThemeColors();
    return QColor(name);
}

} // namespace

GExpandingTitle::GExpandingTitle(const QString& text, QWidget* parent, int separatorStyle)
    : QWidget(parent)
    , m_separatorStyle(separatorStyle)
{
    m_layout = new QHBoxLayout(this);
    setAttribute(Qt::WA_MacSmallSize);
    m_layout->setSpacing(2);
    const QMargins margins = m_layout->contentsMargins();
    m_layout->setContentsMargins(margins.left(), 0, margins.right(), 0);

    m_button = new GTextButton(this);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_button->setMargin(m_arrowWidth);
    connect(m_button, &GTextButton::clicked, this, &GExpandingTitle::toggle);
    // The stretch of 100 gives the text the spare width and pushes the action buttons, added
    // without stretch, to the right end.
    m_layout->addWidget(m_button, 100);
    m_button->setTextAndUpdate(text);

    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
}

void GExpandingTitle::toggle()
{
    if (!m_expandable)
        return;
    m_expanded = !m_expanded;
    update();
    // Sent after the state is set, so a slot that asks isExpanded gets the new answer.
    emit toggleExpanded(m_expanded);
}

void GExpandingTitle::setExpanded(bool expanded)
{
    m_expanded = expanded;
    update();
}

void GExpandingTitle::addAction(QAction* action)
{
    auto* button = new QToolButton(this);
    button->setDefaultAction(action);
    button->setFocusPolicy(Qt::NoFocus);
    setThemedStyleSheet(button, hoverFlatButtonStyleSheet);
    m_layout->addWidget(button);
}

void GExpandingTitle::enterEvent(QEnterEvent*)
{
    m_hovered = true;
    update();
}

void GExpandingTitle::leaveEvent(QEvent*)
{
    m_hovered = false;
    update();
}

void GExpandingTitle::paintEvent(QPaintEvent* event)
{
    const QRect r = rect();
    const double h = r.height();
    // At a height of 30, the margin m and the arrow's side a are 10 and its depth d is 8.5, which
    // puts the text offset at int(8.5 + 15 - 5) = 18.
    const double m = h / 3;
    const double a = h - 2 * m;
    const double d = a * 1.7 * 0.5;

    // The text starts right of the arrow.
    m_button->setLeftOffset(m_expandable ? int(d + h * 0.5 - m_arrowWidth * 0.5) : 0);
    QWidget::paintEvent(event);

    QPainter painter(this);
    // Child widgets paint after their parent, so this fill lies behind the text and the buttons.
    painter.fillRect(r, shade(m_hovered && m_expandable ? windowShade1 : windowShade2));

    if (m_expandable) {
        const QColor text = QApplication::palette().color(QPalette::Text);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(text);
        painter.setBrush(text);
        QPolygonF arrow;
        if (m_expanded) {
            const double y0 = h * 0.5 - a / 3;
            arrow << QPointF(m, y0) << QPointF(m + a * 0.5, y0 + d) << QPointF(m + a, y0);
        } else {
            const double x0 = h * 0.5 - a * 0.25;
            arrow << QPointF(x0, m) << QPointF(x0 + d, m + a * 0.5) << QPointF(x0, m + a);
        }
        painter.drawPolygon(arrow, Qt::OddEvenFill);
        painter.restore();
    }

    painter.setPen(QPen(QBrush(shade(windowShade4)), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    if (m_separatorStyle == 1)
        painter.drawLine(r.topLeft(), r.topRight());
    // Down by a fraction of a device pixel, so at high ratios the line sits on the edge.
    const double down = 1.0 - 1.0 / devicePixelRatioF();
    // At a device pixel ratio of 1 the shift is 0; at 2 it is 0.5, which is one device pixel.
    painter.drawLine(QLineF(QPointF(r.bottomLeft()), QPointF(r.bottomRight())).translated(0, down));
}
