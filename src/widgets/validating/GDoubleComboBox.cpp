/*
 * Carries a double through the text of a combo box. A chosen item is turned into number text,
 * which GComboBox then validates and commits just like typed text, and commitValue reads the
 * number back from that text for the property and the signal.
 */
#include "widgets/validating/GDoubleComboBox.h"

#include <QVariant>

GDoubleComboBox::GDoubleComboBox(QWidget* parent)
    : GComboBox(parent)
{
}

void GDoubleComboBox::connectToProperty(QObject* object, const char* propertyName, int writeOnly)
{
    bindProperty<double>(object, propertyName, this, "setValue(double)", writeOnly);
}

GValidationStateList GDoubleComboBox::validate(const QString& text)
{
    GValidationStateList result = GComboBox::validate(text);
    if (!::isValid(result) || text.trimmed().isEmpty())
        return result;
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok)
        return result + GValidationState::errorList(tr("Value must be an floating point number"));
    return result + GPluggableValidator<double>::validate(this, number);
}

void GDoubleComboBox::setEnabled(bool enabled)
{
    QWidget::setEnabled(enabled);
    if (QObject* target = object(); enabled && target)
        setValue(target->property(propertyName()).toDouble());
}

void GDoubleComboBox::setValue(double value)
{
    if (currentText().toDouble() == value)
        return;
    const int index = findData(QVariant(value));
    if (index >= 0) {
        if (index != currentIndex())
            setCurrentIndex(index);
        return;
    }
    // Dropping the selection also blanks the line edit, so the number's text has to be set
    // afterwards.
    setCurrentIndex(-1);
    setEditText(QString::number(value, 'g', 6));
}

void GDoubleComboBox::indexChanged(int index)
{
    const QVariant data = itemData(index);
    if (data.isValid())
        setEditText(QString::number(data.toDouble(), 'g', 6));
}

void GDoubleComboBox::commitValue()
{
    GComboBox::commitValue();
    const QString text = currentText();
    double value = m_emptyValue;
    if (!(text.trimmed().isEmpty() && allowEmpty())) {
        bool ok = false;
        value = text.toDouble(&ok);
        if (!ok)
            return;
    }
    if (QObject* target = object(); target && isEnabled())
        target->setProperty(propertyName(), QVariant(value));
    emit valueChanged(value);
}
