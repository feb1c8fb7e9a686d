/*
 * Keeps one double in step with a text field and a slider. Typing, dragging and stepping each
 * update the value, refresh the display and then emit valueChanged, while setValue and setScale
 * work without a signal. The text may show a rounded form of the value; the stored number keeps
 * its decimals.
 */
#include "widgets/GDoubleEdit.h"

#include <QLineEdit>

GDoubleEdit::GDoubleEdit(QWidget* parent, bool percent)
    : GNumberEdit(parent)
    , m_validator(percent)
    , m_suffix(percent ? QStringLiteral(" %") : QString())
{
    lineEdit()->setValidator(&m_validator);
}

GDoubleEdit::~GDoubleEdit()
{
    // The validator is a member; the base would delete what the field still holds.
    lineEdit()->setValidator(nullptr);
}

void GDoubleEdit::setScale(const GDoubleSliderScale& scale)
{
    m_scale = scale;
    m_validator.setRange(m_scale.minimum(), m_scale.maximum());
    // The old value may lie outside the new range, so it is clamped before it is shown.
    m_value = m_scale.clamp(m_value);
    showValue(m_value);
    setSliderPosition(m_scale.positionOf(m_value));
}

void GDoubleEdit::setValue(double v)
{
    m_value = m_scale.clamp(v);
    // Keeps the user's spelling: when 5 is set, a field reading "5.0" stays as it is.
    if (lineEdit()->hasAcceptableInput() && m_validator.toDouble(lineEdit()->text()) == m_value)
        return;
    showValue(m_value);
    setSliderPosition(m_scale.positionOf(m_value));
}

void GDoubleEdit::setPercentMode(bool percent)
{
    m_validator.setPercentMode(percent);
    m_suffix = percent ? QStringLiteral(" %") : QString();
}

void GDoubleEdit::connectToProperty(QObject*, const char*, int)
{
}

void GDoubleEdit::showValue(double v)
{
    // 5.0 is shown as "5" and 250.4 as "250"; 99.96 rounds to "100.0" and so reads "100".
    QString text = QString::number(v, 'f', v < 100 ? 1 : 0);
    if (text.endsWith(QStringLiteral(".0")))
        text.chop(2);
    lineEdit()->setText(text + m_suffix);
}

void GDoubleEdit::sliderMoved(int position)
{
    m_value = m_scale.valueAt(position);
    showValue(m_value);
    emit valueChanged(m_value);
}

void GDoubleEdit::textEdited(const QString&)
{
    if (!lineEdit()->hasAcceptableInput())
        return;
    m_value = m_validator.toDouble(lineEdit()->text());
    setSliderPosition(m_scale.positionOf(m_value));
    emit valueChanged(m_value);
}

void GDoubleEdit::resetText()
{
    showValue(m_value);
}

void GDoubleEdit::stepBy(double delta)
{
    setValue(m_value + delta);
    emit valueChanged(m_value);
}

void GDoubleEdit::stepUp()
{
    stepBy(1.0);
}

void GDoubleEdit::stepDown()
{
    stepBy(-1.0);
}

void GDoubleEdit::pageUp()
{
    stepBy(10.0);
}

void GDoubleEdit::pageDown()
{
    stepBy(-10.0);
}
