#pragma once

#include "widgets/validating/GComboBox.h"
#include "widgets/validating/GPluggableValidator.h"

// An editable combo box for a signed integer, typed or chosen among preset
// items (their item data holds the value). Blank text stands for the empty
// value, and is acceptable only when allowed.
class GIntComboBox : public GComboBox, public GPluggableValidator<int>
{
    Q_OBJECT

public:
    explicit GIntComboBox(QWidget* parent);

    // The base rule, then "Value must be an integer number", then the added
    // rules for the number.
    GValidationStateList validate(const QString& text) override;
    // The empty value for blank text, allowed or not.
    int value() const;
    // Shows the current value again under the new rule: blank when it is
    // the empty value.
    void setAllowEmpty(bool allow, int emptyValue);

signals:
    void valueChanged(int value);

public slots:
    // Changes the text unless it already shows the value, then announces
    // the value (after the commit the text change made).
    void setValue(int value);

protected:
    void commitValue() override;

private:
    int m_emptyValue = 0;
};
