/*
 * Turns the combo box's text into an integer and back, with blank text read as the empty value.
 * setValue and commitValue both announce through valueChanged, and setAllowEmpty, which the
 * constructor also calls, refreshes the display through setValue.
 */
#include "widgets/validating/GIntComboBox.h"

GIntComboBox::GIntComboBox(QWidget* parent)
    : GComboBox(parent)
{
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setAllowEmpty(false, 0);
}

GValidationStateList GIntComboBox::validate(const QString& text)
{
    GValidationStateList result = GComboBox::validate(text);
    if (!::isValid(result) || text.trimmed().isEmpty())
        return result;
    bool ok = false;
    // toInt also fails out of range, so 3000000000 is rejected just like 1.5.
    const int number = text.toInt(&ok, 10);
    if (!ok)
        return result + GValidationState::errorList(tr("Value must be an integer number"));
    return result + GPluggableValidator<int>::validate(this, number);
}

int GIntComboBox::value() const
{
    const QString text = currentText();
    if (text.trimmed().isEmpty())
        return m_emptyValue;
    return text.toInt(nullptr, 10);
}

void GIntComboBox::setAllowEmpty(bool allow, int emptyValue)
{
    GComboBox::setAllowEmpty(allow);
    m_emptyValue = emptyValue;
    const int current = value();
    setValue(current);
    // setValue leaves a shown "7" alone when the new empty value is 7, so the text is blanked
    // here.
    if (current == m_emptyValue)
        setEditText(QString());
}

void GIntComboBox::setValue(int value)
{
    const QString text = currentText();
    bool ok = false;
    const int shown = text.toInt(&ok, 10);
    // Without the check of ok, "abc" would parse as 0 and pass for a shown 0.
    if (text.isEmpty() ? (allowEmpty() && value == m_emptyValue) : (ok && shown == value))
        return;
    setEditText(value == m_emptyValue && allowEmpty() ? QString() : QString::number(value));
    emit valueChanged(value);
}

void GIntComboBox::commitValue()
{
    GComboBox::commitValue();
    const QString text = currentText();
    const int value = text.trimmed().isEmpty() && allowEmpty() ? m_emptyValue : text.toInt(nullptr, 10);
    emit valueChanged(value);
}
