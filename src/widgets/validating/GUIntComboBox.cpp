/*
 * Reads a combo box's text as a base 10 unsigned number each time it is needed, with blank text
 * able to stand for a settable empty value.
 */
#include "widgets/validating/GUIntComboBox.h"

GUIntComboBox::GUIntComboBox(QWidget* parent)
    : GComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

GValidationStateList GUIntComboBox::validate(const QString& text)
{
    GValidationStateList result = GComboBox::validate(text);
    // Blank text has no number to check, so just the base rule judges it.
    if (!::isValid(result) || text.trimmed().isEmpty())
        return result;
    bool ok = false;
    const unsigned int number = text.toUInt(&ok, 10);
    // -5, abc and 4294967296 all fail here, the last by overflow; 0 passes.
    if (!ok)
        return result + GValidationState::errorList(tr("Value must be a positive integer number"));
    return result + GPluggableValidator<unsigned int>::validate(this, number);
}

unsigned int GUIntComboBox::value() const
{
    const QString text = currentText();
    if (text.trimmed().isEmpty())
        return m_emptyValue;
    return text.toUInt(nullptr, 10);
}

void GUIntComboBox::setAllowEmpty(bool allow, unsigned int emptyValue)
{
    GComboBox::setAllowEmpty(allow);
    m_emptyValue = emptyValue;
}

void GUIntComboBox::setValue(uint value)
{
    if (currentText().toUInt(nullptr, 10) == value)
        return;
    const int index = findData(QVariant::fromValue(value));
    if (index != currentIndex())
        setCurrentIndex(index);
    if (value == m_lastValue)
        return;
    m_lastValue = value;
    // Written after the index change, because selecting another item, or none, replaces the edit
    // text.
    setEditText(value == m_emptyValue && allowEmpty() ? QString() : QString::number(value));
    emit valueChanged(value);
}

void GUIntComboBox::commitValue()
{
    GComboBox::commitValue();
    const QString text = currentText();
    // Without allowEmpty, blank text parses to 0 and not to the empty value.
    const unsigned int value = text.trimmed().isEmpty() && allowEmpty() ? m_emptyValue : text.toUInt(nullptr, 10);
    emit valueChanged(value);
}
