#pragma once

#include "widgets/validating/GPluggableValidator.h"
#include "widgets/validating/GValidatingLineEdit.h"

// A validating line edit whose rules are the callbacks added to it; without
// any, every text is valid.
class GPluggableValidatingLineEdit : public GValidatingLineEdit, public GPluggableValidator<QString>
{
public:
    explicit GPluggableValidatingLineEdit(QWidget* parent);

    // Every callback's states for the text, with the edit as source.
    GValidationStateList validate(const QString& text) override;
};
