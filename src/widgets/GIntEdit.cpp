/*
 * Keeps one integer in step with a text field, a slider and, when bound, an object's property.
 * Slider moves read the value from the scale's table, typed text goes through the validator, and
 * steps go through setValue, which clamps. User changes end in valueChanged, which updateProperty
 * writes to the bound object; changes of the property come back through updateWidget.
 */
#include "widgets/GIntEdit.h"

#include <QLineEdit>

#include <climits>
#include <cstdint>

GIntEdit::GIntEdit(QWidget* parent, bool percent, bool powerOfTwo)
    : GNumberEdit(parent)
    , m_validator(percent, powerOfTwo)
    , m_suffix(percent ? QStringLiteral(" %") : QString())
{
    lineEdit()->setValidator(&m_validator);
}

GIntEdit::~GIntEdit()
{
    // The validator is a member; the base would delete what the field still holds.
    lineEdit()->setValidator(nullptr);
}

void GIntEdit::setScale(const GIntSliderScale& scale)
{
    m_scale = scale;
    m_validator.setRange(m_scale.minimum(), m_scale.maximum());
    // Clamped before it is shown and turned into a position, so both use a value of the new scale:
    // 0 becomes 1 on a scale of 1 .. 100.
    m_value = m_scale.clamp(m_value);
    setSliderSteps(m_scale.count());
    showValue();
    setSliderPosition(m_scale.positionOf(m_value));
}

void GIntEdit::setValue(int v)
{
    m_value = m_scale.clamp(v);
    if (lineEdit()->hasAcceptableInput() && m_validator.toInt(lineEdit()->text()) == m_value)
        return;
    showValue();
    setSliderPosition(m_scale.positionOf(m_value));
}

void GIntEdit::connectToProperty(QObject* object, const char* propertyName, int writeOnly)
{
    bindProperty<int>(object, propertyName, this, "updateWidget(int)", writeOnly);
    // Unique, so binding again does not write every change twice.
    connect(this, &GIntEdit::valueChanged, this, &GIntEdit::updateProperty, Qt::UniqueConnection);
}

void GIntEdit::showValue()
{
    lineEdit()->setText(QString::number(m_value, 10) + m_suffix);
}

void GIntEdit::stepBySliderPercent(int count)
{
    const int steps = m_scale.count();
    // With 10000 steps a hundredth is 100 positions, so a count of 5 moves 500. The next line
    // holds the result inside the table; without steps it gives 0, which valueAt answers with the
    // minimum.
    int position = m_scale.positionOf(m_value) + count * (steps / 100);
    position = qMax(qMin(position, steps - 1), 0);
    setValue(m_scale.valueAt(position));
}

void GIntEdit::updateProperty(int value)
{
    if (QObject* target = object())
        target->setProperty(propertyName(), value);
}

void GIntEdit::updateWidget(int value)
{
    // The change may be the one this editor has just written; stopping at an equal value ends the
    // round trip.
    if (value != m_value)
        setValue(value);
}

void GIntEdit::sliderMoved(int position)
{
    m_value = m_scale.valueAt(position);
    showValue();
    emit valueChanged(m_value);
}

void GIntEdit::textEdited(const QString&)
{
    // Half-typed or out-of-range text leaves the value as it was and emits nothing.
    if (!lineEdit()->hasAcceptableInput())
        return;
    m_value = m_validator.toInt(lineEdit()->text());
    setSliderPosition(m_scale.positionOf(m_value));
    emit valueChanged(m_value);
}

void GIntEdit::resetText()
{
    showValue();
}

void GIntEdit::stepBy(int delta)
{
    // Saturates, so a step from the int range's end clamps instead of wrapping.
    const std::int64_t next = std::int64_t(m_value) + delta;
    setValue(int(qBound(std::int64_t(INT_MIN), next, std::int64_t(INT_MAX))));
    emit valueChanged(m_value);
}

void GIntEdit::stepUp()
{
    stepBy(1);
}

void GIntEdit::stepDown()
{
    stepBy(-1);
}

void GIntEdit::pageUp()
{
    stepBy(10);
}

void GIntEdit::pageDown()
{
    stepBy(-10);
}
