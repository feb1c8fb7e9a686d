/*
 * Runs the callbacks added to the edit on the text, passing the edit as source.
 */
#include "widgets/validating/GPluggableValidatingLineEdit.h"

GPluggableValidatingLineEdit::GPluggableValidatingLineEdit(QWidget* parent)
    : GValidatingLineEdit(parent)
{
}

GValidationStateList GPluggableValidatingLineEdit::validate(const QString& text)
{
    return GPluggableValidator<QString>::validate(this, text);
}
