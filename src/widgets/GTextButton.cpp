/*
 * Paints a button as bare text, with an optional link look. Colour and underline are worked out
 * afresh in paintEvent from the palette, hover and focus, so the enter and leave handlers need do
 * no more than request a repaint.
 */
#include "widgets/GTextButton.h"

#include "widgets/ColorScheme.h"

#include <QFontMetrics>
#include <QPainter>

GTextButton::GTextButton(QWidget* parent)
    : QAbstractButton(parent)
{
}

GTextButton::GTextButton(const QString& text, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(text);
}

void GTextButton::setAlignment(int flags)
{
    m_alignment = flags;
    update();
}

void GTextButton::setMargin(int margin)
{
    m_margin = margin;
    update();
}

void GTextButton::setLeftOffset(int offset)
{
    m_leftOffset = offset;
}

void GTextButton::setLinkStyle()
{
    m_linkStyle = true;
}

void GTextButton::setTextAndUpdate(const QString& text)
{
    setText(text);
    update();
}

QSize GTextButton::sizeHint() const
{
    const QRect bounds = QFontMetrics(font()).boundingRect(text());
    // The margin is a total for both sides, not per side: a 40 x 14 text with margin 2 and offset
    // 10 asks for 52 x 16.
    return QSize(bounds.width() + m_margin + m_leftOffset, bounds.height() + m_margin);
}

QSize GTextButton::minimumSizeHint() const
{
    return sizeHint();
}

void GTextButton::enterEvent(QEnterEvent*)
{
    update();
}

void GTextButton::leaveEvent(QEvent*)
{
    update();
}

void GTextButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool hovered = underMouse();
    QColor color = palette().color(QPalette::Text);
    QFont textFont = font();
    if (m_linkStyle) {
        color = palette().color(QPalette::Link);
        // A factor below 100 lightens, which is what stands out on dark.
        if (hovered)
            color = color.darker(isDarkColorScheme() ? 70 : 140);
        textFont.setUnderline(hovered || hasFocus());
    }
    painter.setPen(color);
    painter.setFont(textFont);
    // Just the left edge moves, so centred text shifts by half the offset: in a width of 100,
    // offset 10 moves the centre from 50 to 55.
    painter.drawText(rect().adjusted(m_leftOffset, 0, 0, 0), m_alignment, text());
}
