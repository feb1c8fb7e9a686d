/*
 * Connects a number field with a slider to the double properties being edited. A change in the
 * field is written by setValue, and the base class calls the show methods to display the common
 * value or an empty field.
 */
#include "ui/properties/PropertyDoubleEdit.h"

#include "property/PropertyDescriptions.h"
#include "widgets/GDoubleEdit.h"

#include <QLineEdit>

PropertyDoubleEdit::PropertyDoubleEdit(QWidget* parent, PropertyDescriptionDouble* description, GProject* project)
    : PropertyEditT(description, project)
    , m_numberEdit(new GDoubleEdit(parent, description->percent()))
{
    m_numberEdit->lineEdit()->setObjectName(QStringLiteral("PropertyDoubleEdit(%1)").arg(description->name()));
    m_numberEdit->setScale(GDoubleSliderScale(description->minimum(), description->maximum()));
    // setValue skips properties that already hold the number, so a signal repeating the current
    // value creates no undo entry.
    connect(m_numberEdit, &GDoubleEdit::valueChanged, this, [this] { setValue(m_numberEdit->value()); });
    updateToolTip();
    showNoValue();
}

PropertyDoubleEdit::~PropertyDoubleEdit()
{
    delete m_numberEdit.data();
}

QWidget* PropertyDoubleEdit::editorWidget() const
{
    return m_numberEdit;
}

void PropertyDoubleEdit::showNoValue()
{
    if (!m_numberEdit)
        return;
    m_numberEdit->clearText();
    m_numberEdit->setEnabled(false);
}

void PropertyDoubleEdit::showMultipleValues()
{
    if (!m_numberEdit)
        return;
    m_numberEdit->clearText();
    // The field is empty but usable: a number entered here goes to every selected property.
    m_numberEdit->setEnabled(true);
}

void PropertyDoubleEdit::showValue()
{
    if (!m_numberEdit)
        return;
    m_numberEdit->setValue(value());
    m_numberEdit->setEnabled(true);
}
