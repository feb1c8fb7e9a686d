/*
 * Connects an integer field with a slider to the properties being edited. The description's range
 * and flags select the slider scale once, at construction; after that, edits go through setValue
 * and refreshes through the show methods.
 */
#include "ui/properties/PropertyIntEdit.h"

#include "property/PropertyDescriptions.h"
#include "widgets/GIntEdit.h"

#include <QLineEdit>

#include <cstdint>

namespace {

// The order of the tests matters: a power-of-two range keeps that scale even if it is also a
// percentage.
GIntSliderScale scaleFor(const PropertyDescriptionInt* description)
{
    const int minimum = description->minimum();
    const int maximum = description->maximum();
    if (description->powerOfTwo())
        return GIntSliderScale::powersOfTwo(minimum, maximum);
    // A percentage from 0 to 200 is split at 100. One from 0 to 100 does not reach beyond 120 and
    // goes on to the tests below.
    if (description->percent() && minimum < 80 && maximum > 120)
        return GIntSliderScale(minimum, 100, maximum);
    // In 64 bits: the full int range would overflow.
    if (std::int64_t(maximum) - std::int64_t(minimum) < 256)
        return GIntSliderScale(minimum, maximum);
    return GIntSliderScale(minimum, maximum, 1, 2, 40, 20, 100);
}

} // namespace

PropertyIntEdit::PropertyIntEdit(QWidget* parent, PropertyDescriptionInt* description, GProject* project)
    : PropertyEditT(description, project)
    , m_numberEdit(new GIntEdit(parent, description->percent(), description->powerOfTwo()))
{
    m_numberEdit->lineEdit()->setObjectName(QStringLiteral("PropertyIntEdit(%1)").arg(description->name()));
    m_numberEdit->setScale(scaleFor(description));
    connect(m_numberEdit, &GIntEdit::valueChanged, this, [this] { setValue(m_numberEdit->value()); });
    updateToolTip();
    showNoValue();
}

PropertyIntEdit::~PropertyIntEdit()
{
    delete m_numberEdit.data();
}

QWidget* PropertyIntEdit::editorWidget() const
{
    return m_numberEdit;
}

void PropertyIntEdit::showNoValue()
{
    if (!m_numberEdit)
        return;
    m_numberEdit->clearText();
    m_numberEdit->setEnabled(false);
}

void PropertyIntEdit::showMultipleValues()
{
    if (!m_numberEdit)
        return;
    m_numberEdit->clearText();
    // Stays enabled, so that one number can be entered for all selected properties.
    m_numberEdit->setEnabled(true);
}

void PropertyIntEdit::showValue()
{
    if (!m_numberEdit)
        return;
    m_numberEdit->setValue(value());
    m_numberEdit->setEnabled(true);
}
