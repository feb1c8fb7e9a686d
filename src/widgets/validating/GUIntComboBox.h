#pragma once

#include "widgets/validating/GComboBox.h"
#include "widgets/validating/GPluggableValidator.h"

// An editable combo box for an unsigned integer, typed or chosen among
// preset items (their item data holds the value as an unsigned int).
class GUIntComboBox : public GComboBox, public GPluggableValidator<unsigned int>
{
    Q_OBJECT

public:
    explicit GUIntComboBox(QWidget* parent);

    // The base rule, then "Value must be a positive integer number", then
    // the added rules for the number.
    GValidationStateList validate(const QString& text) override;
    // The empty value for blank text.
    unsigned int value() const;
    // Stores both; shows nothing anew.
    void setAllowEmpty(bool allow, unsigned int emptyValue);

signals:
    void valueChanged(uint value);

public slots:
    // Selects the preset item of the value (none when absent) and, for a
    // value other than the one last set, shows and announces it.
    void setValue(uint value);

protected:
    void commitValue() override;

private:
    unsigned int m_emptyValue = 0;
    unsigned int m_lastValue = 0;
};
