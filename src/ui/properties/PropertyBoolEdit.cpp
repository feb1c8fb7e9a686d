/*
 * Connects a check box to the boolean properties being edited. Clicks go through setValue to every
 * listed property that differs, while the base class calls the show methods to bring the box back
 * in line with the properties.
 */
#include "ui/properties/PropertyBoolEdit.h"

#include "property/PropertyDescriptions.h"

#include <QCheckBox>

PropertyBoolEdit::PropertyBoolEdit(QWidget* parent, PropertyDescriptionBool* description, GProject* project)
    : PropertyEditT(description, project)
    , m_checkBox(new QCheckBox(parent))
{
    m_checkBox->setObjectName(QStringLiteral("PropertyBoolEdit(%1)").arg(description->name()));
    QSizePolicy policy = m_checkBox->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Fixed);
    m_checkBox->setSizePolicy(policy);
    // clicked comes from the user, not from setChecked or setCheckState, so a refresh of the box
    // never writes to the properties.
    connect(m_checkBox, &QCheckBox::clicked, this, [this](bool checked) { setValue(checked); });
    updateToolTip();
    showNoValue();
}

PropertyBoolEdit::~PropertyBoolEdit()
{
    // The parent widget may have deleted the box already; the QPointer is then null and the delete
    // does nothing.
    delete m_checkBox.data();
}

QWidget* PropertyBoolEdit::editorWidget() const
{
    return m_checkBox;
}

void PropertyBoolEdit::showNoValue()
{
    if (!m_checkBox)
        return;
    // Leaves the partial state behind after a multiple selection, so that clicks toggle between
    // two states again.
    m_checkBox->setTristate(false);
    m_checkBox->setChecked(false);
    m_checkBox->setEnabled(false);
}

void PropertyBoolEdit::showMultipleValues()
{
    if (!m_checkBox)
        return;
    // Tristate runs unticked, partial, ticked: the first click ticks them all.
    m_checkBox->setTristate(true);
    m_checkBox->setCheckState(Qt::PartiallyChecked);
    m_checkBox->setEnabled(true);
}

void PropertyBoolEdit::showValue()
{
    if (!m_checkBox)
        return;
    m_checkBox->setTristate(false);
    m_checkBox->setChecked(value());
    m_checkBox->setEnabled(true);
}
