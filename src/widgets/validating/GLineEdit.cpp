/*
 * Writes valid text to the bound string property and then announces it. updateText and revalidate
 * both lead to slotChanged, which stops at invalid text once the base class has processed it.
 */
#include "widgets/validating/GLineEdit.h"

#include <QFontMetrics>
#include <QVariant>

GLineEdit::GLineEdit(QWidget* parent)
    : GPluggableValidatingLineEdit(parent)
{
    setMaximumWidth(160000);
}

void GLineEdit::connectToProperty(QObject* object, const char* propertyName, int writeOnly)
{
    bindProperty<QString>(object, propertyName, this, "updateText(QString)", writeOnly);
}

void GLineEdit::setTextWidthRange(const QString& shortest, const QString& longest)
{
    setMaxLength(int(longest.size()));
    // The pixel widths come from the font set at this moment; a later font change needs another
    // call.
    const QFontMetrics metrics(font());
    setMinimumWidth(metrics.horizontalAdvance(shortest) + 6);
    setMaximumWidth(metrics.horizontalAdvance(longest) + 6);
}

void GLineEdit::setWidthInCharacters(int count)
{
    setMaxLength(count);
    const QFontMetrics metrics(font());
    setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("MM")) + 6);
    setMaximumWidth(metrics.horizontalAdvance(QString(count, QLatin1Char('M'))) + 6);
}

void GLineEdit::revalidate()
{
    slotChanged(text());
}

void GLineEdit::updateText(const QString& newText)
{
    if (text() != newText)
        setText(newText);
    slotChanged(text());
}

void GLineEdit::slotChanged(const QString& text)
{
    GValidatingLineEdit::slotChanged(text);
    if (!isValid())
        return;
    if (QObject* target = object(); target && propertyName())
        target->setProperty(propertyName(), QVariant(text));
    // The text is read again, as the property write may have come back through updateText and
    // changed it.
    emit stringValueChanged(this->text());
}
