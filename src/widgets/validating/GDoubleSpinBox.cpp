/*
 * Limits a spin box to plain decimal text and sizes it by that text. validate grades the text
 * during editing, and what it leaves Intermediate is handed by Qt to fixup when editing ends.
 */
#include "widgets/validating/GDoubleSpinBox.h"

#include <QFontMetrics>
#include <QLocale>
#include <QWheelEvent>

GDoubleSpinBox::GDoubleSpinBox(QWidget* parent)
    : QDoubleSpinBox(parent)
{
    setLocale(QLocale::c());
    setDecimals(2);
    // Without this the Qt default of 0 to 99.99 would apply and clamp negative values to 0.
    setRange(-99999999999999.0, 99999999999999.0);
    setSingleStep(0.1);
    setAlignment(Qt::AlignRight);
}

void GDoubleSpinBox::setValue(double value)
{
    if (value == this->value())
        return;
    QDoubleSpinBox::setValue(value);
    setMinimumSize(sizeForText(text()));
}

QSize GDoubleSpinBox::sizeForText(const QString& text) const
{
    // The font and style a size is measured with are only final once polished.
    const_cast<GDoubleSpinBox*>(this)->ensurePolished();
    // The height comes from the base class by name: the virtual sizeHint calls this method and
    // would recurse without end.
    return QSize(fontMetrics().horizontalAdvance(text) + 35, QAbstractSpinBox::sizeHint().height() + 2);
}

QSize GDoubleSpinBox::sizeHint() const
{
    return sizeForText(QStringLiteral("-1000.00"));
}

QSize GDoubleSpinBox::minimumSizeHint() const
{
    return sizeForText(QStringLiteral("9.9"));
}

QValidator::State GDoubleSpinBox::validate(QString& text, int&) const
{
    const QRegularExpressionMatch match = m_pattern.match(text);
    if (!match.hasMatch())
        return QValidator::Invalid;
    // "-" leaves both captures empty and "1.234" has three fraction digits, so both are
    // Intermediate; "1,5" has already been refused above.
    const QString integer = match.captured(1);
    const QString fraction = match.captured(2);
    // Two places whatever the decimals setting, as the text form allows.
    if ((integer.isEmpty() && fraction.isEmpty()) || fraction.size() > 2)
        return QValidator::Intermediate;
    return QValidator::Acceptable;
}

void GDoubleSpinBox::fixup(QString& text) const
{
    const QRegularExpressionMatch match = m_pattern.match(text);
    if (match.hasMatch() && match.captured(2).size() > decimals())
        text = QString::number(text.toDouble(), 'f', decimals());
}

void GDoubleSpinBox::wheelEvent(QWheelEvent* event)
{
    event->ignore();
}
