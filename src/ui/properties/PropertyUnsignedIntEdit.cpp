/*
 * Connects an unsigned property to an editor that holds an int. Edits reach the property through
 * valueChanged and setValue, and the show functions carry its state back to the editor. Both the
 * scale and the shown value are capped at the largest int.
 */
#include "ui/properties/PropertyUnsignedIntEdit.h"

#include "property/PropertyDescriptions.h"
#include "widgets/GIntEdit.h"

#include <QLineEdit>

#include <limits>

namespace {

// The number editor holds an int.
constexpr unsigned int s_largest = unsigned(std::numeric_limits<int>::max());

// The minimum is capped at the maximum, so the subtraction below cannot wrap around: limits of 0
// and 4000000000 become 0 and 2147483647.
GIntSliderScale scaleFor(const PropertyDescriptionUnsignedInt* description)
{
    const unsigned int maximum = qMin(description->maximum(), s_largest);
    const unsigned int minimum = qMin(description->minimum(), maximum);
    // A percent range of 0 to 200 passes 100 as the value between its ends; 80 to 120 is too
    // narrow for that.
    if (description->percent() && minimum < 80 && maximum > 120)
        return GIntSliderScale(int(minimum), 100, int(maximum));
    // 0 to 255 still takes the plain scale, 0 to 256 the one below.
    if (maximum - minimum < 256)
        return GIntSliderScale(int(minimum), int(maximum));
    return GIntSliderScale(int(minimum), int(maximum), 1, 2, 40, 20, 100);
}

} // namespace

PropertyUnsignedIntEdit::PropertyUnsignedIntEdit(QWidget* parent, PropertyDescriptionUnsignedInt* description,
                                                 GProject* project)
    : PropertyEditT(description, project)
    , m_numberEdit(new GIntEdit(parent, false, false))
{
    m_numberEdit->lineEdit()->setObjectName(QStringLiteral("PropertyUnsignedIntEdit(%1)").arg(description->name()));
    m_numberEdit->setScale(scaleFor(description));
    connect(m_numberEdit, &GIntEdit::valueChanged, this, [this](int newValue) { setValue(unsigned(newValue)); });
    updateToolTip();
    showNoValue();
}

PropertyUnsignedIntEdit::~PropertyUnsignedIntEdit()
{
    // Null if the parent widget has already deleted the editor.
    delete m_numberEdit.data();
}

QWidget* PropertyUnsignedIntEdit::editorWidget() const
{
    return m_numberEdit;
}

void PropertyUnsignedIntEdit::showNoValue()
{
    if (!m_numberEdit)
        return;
    m_numberEdit->clearText();
    m_numberEdit->setEnabled(false);
}

void PropertyUnsignedIntEdit::showMultipleValues()
{
    if (!m_numberEdit)
        return;
    m_numberEdit->clearText();
    m_numberEdit->setEnabled(true);
}

void PropertyUnsignedIntEdit::showValue()
{
    if (!m_numberEdit)
        return;
    // A plain cast would turn values above the int range negative.
    m_numberEdit->setValue(int(qMin(value(), s_largest)));
    m_numberEdit->setEnabled(true);
}
