/*
 * Shows one string, or the state of several, in a line edit and hands each edit by the user to
 * setValue().
 */
#include "ui/properties/PropertyStringEdit.h"

#include "property/PropertyDescriptions.h"
#include "widgets/EventFilters.h"

#include <QLineEdit>

PropertyStringEdit::PropertyStringEdit(QWidget* parent, PropertyDescriptionString* description, GProject* project)
    : PropertyEditT(description, project)
    , m_lineEdit(new QLineEdit(parent))
{
    m_lineEdit->setObjectName(QStringLiteral("PropertyStringEdit(%1)").arg(description->name()));
    installShortcutOverrideEater(m_lineEdit);
    // textEdited comes only from the user's edits, not from setText() or clear(), so the show
    // functions below never write back to the properties.
    connect(m_lineEdit, &QLineEdit::textEdited, this, [this](const QString& text) { setValue(text); });
    updateToolTip();
    showNoValue();
}

PropertyStringEdit::~PropertyStringEdit()
{
    // Null, and so a no-op, when the Qt parent has already deleted the line edit.
    delete m_lineEdit.data();
}

QWidget* PropertyStringEdit::editorWidget() const
{
    return m_lineEdit;
}

void PropertyStringEdit::showNoValue()
{
    if (!m_lineEdit)
        return;
    m_lineEdit->clear();
    m_lineEdit->setPlaceholderText(QString());
    m_lineEdit->setEnabled(false);
}

void PropertyStringEdit::showMultipleValues()
{
    if (!m_lineEdit)
        return;
    m_lineEdit->clear();
    // Qt draws the placeholder only while the text is empty, hence the clear() before it.
    m_lineEdit->setPlaceholderText(m_multipleValuesText);
    m_lineEdit->setEnabled(true);
}

void PropertyStringEdit::showValue()
{
    if (!m_lineEdit)
        return;
    // The refresh after each keystroke brings the same text: leave cursor and selection alone.
    const QString text = value();
    if (m_lineEdit->text() != text)
        m_lineEdit->setText(text);
    m_lineEdit->setPlaceholderText(QString());
    m_lineEdit->setEnabled(true);
}
