/*
 * Checks typed text as a hexadecimal value and passes valid text on in normalized form.
 * slotChanged lets the base class process the text, then writes value() to the bound property and
 * emits it. m_updating is set for that whole time, so setValue calls coming back from the property
 * or from listeners are ignored.
 */
#include "widgets/validating/GHexLineEdit.h"

#include <QVariant>

GHexLineEdit::GHexLineEdit(QWidget* parent)
    : GPluggableValidatingLineEdit(parent)
{
    setMinimumWidth(200);
}

void GHexLineEdit::connectToProperty(QObject* object, const char* propertyName, int writeOnly)
{
    bindProperty<QString>(object, propertyName, this, "setValue(QString)", writeOnly);
}

GValidationStateList GHexLineEdit::validate(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    GValidationStateList result;
    // The untrimmed text: surrounding blanks are not hex characters.
    if (!m_pattern.match(text).hasMatch())
        result.append(GValidationState::error(tr("Not a valid hexadecimal value. Allowed characters are 0-9 a-f.")));
    // The length counts trimmed characters, and a wrong character does not end the check: "xyz"
    // with a fixed length of 4 gets both the character error and the length error (currently: 3).
    const int length = int(trimmed.size());
    if (m_minimumLength == m_maximumLength) {
        if (length != m_minimumLength) {
            result.append(GValidationState::error(
                tr("The value must consist of %1 hex characters (currently: %2)").arg(m_minimumLength).arg(length)));
            return result;
        }
    } else if (length < m_minimumLength) {
        result.append(GValidationState::error(
            tr("Minimum length: %1 hex characters (currently: %2)").arg(m_minimumLength).arg(length)));
        return result;
    }
    if (length > m_maximumLength) {
        result.append(GValidationState::error(
            tr("Maximum length: %1 hex characters (currently: %2").arg(m_maximumLength).arg(length)));
        return result;
    }
    // Reached even when the pattern failed, so an added rule may see characters that are not hex.
    result += GPluggableValidatingLineEdit::validate(text);
    return result;
}

QString GHexLineEdit::value() const
{
    return text().trimmed().toLower();
}

// Only stored: text already shown is not validated again. Equal minimum and maximum switch
// validate to the exact-length message.
void GHexLineEdit::setMinimumLength(int length)
{
    m_minimumLength = length;
}

void GHexLineEdit::setMaximumLength(int length)
{
    m_maximumLength = length;
}

void GHexLineEdit::setAllowEmpty(bool allow)
{
    m_allowEmpty = allow;
}

void GHexLineEdit::setValue(const QString& value)
{
    if (m_updating)
        return;
    setText(value);
}

void GHexLineEdit::slotChanged(const QString& text)
{
    m_updating = true;
    GValidatingLineEdit::slotChanged(text);
    if (isValid()) {
        const QString v = value();
        if (QObject* target = object(); target && propertyName())
            target->setProperty(propertyName(), QVariant(v));
        emit stringValueChanged(v);
    }
    m_updating = false;
}
