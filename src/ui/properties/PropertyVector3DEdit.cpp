/*
 * Writes a vector property into a label as text. The label starts out empty, and each show
 * function replaces its text, after checking that the parent widget has not deleted it already.
 */
#include "ui/properties/PropertyVector3DEdit.h"

#include "property/PropertyDescriptions.h"

#include <QLabel>

PropertyVector3DEdit::PropertyVector3DEdit(QWidget* parent, PropertyDescriptionVector3D* description,
                                           GProject* project)
    : PropertyEditT(description, project)
    , m_label(new QLabel(parent))
{
    updateToolTip();
    showNoValue();
}

PropertyVector3DEdit::~PropertyVector3DEdit()
{
    // The pointer is null if the label is already gone, and the delete then does nothing.
    delete m_label.data();
}

QWidget* PropertyVector3DEdit::editorWidget() const
{
    return m_label;
}

void PropertyVector3DEdit::showNoValue()
{
    if (m_label)
        m_label->clear();
}

void PropertyVector3DEdit::showMultipleValues()
{
    if (m_label)
        m_label->setText(m_multipleValuesText);
}

void PropertyVector3DEdit::showValue()
{
    if (!m_label)
        return;
    const QVector3D vector = value();
    // A vector of 1, 2.5 and 0 reads "(1, 2.5, 0)".
    m_label->setText(QStringLiteral("(%1, %2, %3)")
                         .arg(double(vector.x()))
                         .arg(double(vector.y()))
                         .arg(double(vector.z())));
}
