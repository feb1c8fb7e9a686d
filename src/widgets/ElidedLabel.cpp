/*
 * Paints a label's text on one line, elided to the space available, and manages its tool tip. The
 * size hints and the painting both use the simplified text, in which line feeds and runs of blanks
 * become single blanks, so that the measured width fits what is drawn. The wrapping function at
 * the end is independent of the label.
 */
#include "widgets/ElidedLabel.h"

#include <QPainter>

#include <algorithm>
#include <climits>

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent, Qt::TextElideMode mode)
    : QLabel(text, parent)
    , m_elideMode(mode)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    resize(sizeHint());
}

ElidedLabel::~ElidedLabel() = default;

QSize ElidedLabel::textSizeHint(int maximumAdvance) const
{
    const QMargins margins = contentsMargins();
    const QFontMetrics metrics(font());
    const int advance = std::min(metrics.horizontalAdvance(text().simplified()), maximumAdvance);
    // With margins of 1 pixel and a text 240 wide, sizeHint gives 242 and minimumSizeHint 102, so
    // a layout may squeeze the label and make it elide. A text 60 wide gives 62 for both.
    return QSize(margins.left() + margins.right() + advance, margins.top() + margins.bottom() + metrics.height());
}

QSize ElidedLabel::sizeHint() const
{
    if (m_elideMode == Qt::ElideNone)
        return QLabel::sizeHint();
    return textSizeHint(INT_MAX);
}

QSize ElidedLabel::minimumSizeHint() const
{
    if (m_elideMode == Qt::ElideNone)
        return QLabel::minimumSizeHint();
    return textSizeHint(100);
}

void ElidedLabel::setToolTip(const QString& text)
{
    m_hasCustomToolTip = !text.isEmpty();
    // paintEvent also calls the QWidget version directly; going through this method would mark the
    // label's own tool tip as the caller's.
    QWidget::setToolTip(text);
}

void ElidedLabel::paintEvent(QPaintEvent* event)
{
    if (m_elideMode == Qt::ElideNone) {
        QLabel::paintEvent(event);
        return;
    }
    // Skips QLabel::paintEvent on purpose: it would draw the full text beneath the elided one.
    QFrame::paintEvent(event);
    const QString simplified = text().simplified();
    const QRect area = contentsRect();
    QPainter painter(this);
    const QFontMetrics metrics = painter.fontMetrics();
    QString shown = simplified;
    const bool elided = area.width() < metrics.horizontalAdvance(simplified);
    if (elided)
        shown = metrics.elidedText(simplified, m_elideMode, area.width());
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(area, Qt::AlignVCenter, shown);

    // Setting a tool tip sends an event, so this is done once per text and not at each repaint.
    // The original text goes into the tip, with its line feeds.
    if (simplified != m_lastText) {
        m_lastText = simplified;
        if (!m_hasCustomToolTip)
            QWidget::setToolTip(elided ? wrapToolTipText(text(), 100) : QString());
    }
}

QString wrapToolTipText(const QString& text, int maxLength)
{
    if (text.size() < maxLength)
        return text;
    if (text.contains(QLatin1Char('\n'))) {
        QStringList lines = text.split(QLatin1Char('\n'));
        // The pieces hold no line feed, so the recursion is one level deep.
        for (QString& line : lines)
            line = wrapToolTipText(line, maxLength);
        return lines.join(QLatin1Char('\n'));
    }
    QString wrapped;
    qsizetype lineLength = 0;
    const QStringList words = text.split(QLatin1Char(' '));
    for (const QString& word : words) {
        if (lineLength == 0) {
            wrapped += word;
            // With maxLength 10, "aaaa bbbb cc dd" counts 4, 8, then 10, which still fits; dd
            // would make 12 and starts a new line. The first line has 12 characters with its
            // blanks.
            lineLength = word.size();
        } else if (lineLength + word.size() > maxLength) {
            wrapped += QLatin1Char('\n') + word;
            lineLength = word.size();
        } else {
            wrapped += QLatin1Char(' ') + word;
            lineLength += word.size();
        }
    }
    return wrapped;
}
