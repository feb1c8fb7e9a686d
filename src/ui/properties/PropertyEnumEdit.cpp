/*
 * Offers the elements of an enumeration in a combo box. Items, m_elements and m_keys share one
 * index: showValue finds the item by the value's key, and choose turns the selected index back
 * into the element to write.
 */
#include "ui/properties/PropertyEnumEdit.h"

#include "property/PropertyDescriptionEnum.h"
#include "widgets/EventFilters.h"

#include <QComboBox>

PropertyEnumEdit::PropertyEnumEdit(QWidget* parent, PropertyDescriptionEnum* description, GProject* project)
    : PropertyEditT(description, project)
    , m_comboBox(new QComboBox(parent))
    , m_elements(description->elements())
{
    m_comboBox->setObjectName(QStringLiteral("PropertyEnumEdit(%1)").arg(description->name()));
    for (const PropertyEnumElement& element : std::as_const(m_elements)) {
        m_keys.append(element.key());
        m_comboBox->addItem(element.label());
    }
    installEventEater(m_comboBox);
    // Connected after the items are added, because the first item added to an empty combo box
    // becomes current and would signal a choice.
    connect(m_comboBox, &QComboBox::currentIndexChanged, this, &PropertyEnumEdit::choose);
    updateToolTip();
    showNoValue();
}

PropertyEnumEdit::~PropertyEnumEdit()
{
    delete m_comboBox.data();
}

QWidget* PropertyEnumEdit::editorWidget() const
{
    return m_comboBox;
}

void PropertyEnumEdit::showNoValue()
{
    if (!m_comboBox)
        return;
    m_comboBox->setCurrentIndex(-1);
    m_comboBox->setEnabled(false);
}

void PropertyEnumEdit::showMultipleValues()
{
    if (!m_comboBox)
        return;
    m_comboBox->setEnabled(true);
    // Index -1 signals a change too if an item was current; choose ignores it, so clearing the
    // display leaves the differing values alone.
    m_comboBox->setCurrentIndex(-1);
}

void PropertyEnumEdit::showValue()
{
    if (!m_comboBox)
        return;
    m_comboBox->setEnabled(true);
    // Making the item current writes an element every property holds already: no change.
    const int index = int(m_keys.indexOf(value().key()));
    if (index != m_comboBox->currentIndex())
        m_comboBox->setCurrentIndex(index);
}

void PropertyEnumEdit::choose(int index)
{
    if (index < 0 || index >= m_elements.size())
        return;
    setValue(m_elements.at(index));
}
