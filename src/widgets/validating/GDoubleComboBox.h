#pragma once

#include "widgets/validating/GComboBox.h"
#include "widgets/validating/GPluggableValidator.h"
#include "widgets/validating/GPropertyWidget.h"

// A combo box for a floating-point value, chosen among preset items (their
// item data holds the value) or, once made editable, typed. Bound to a
// double property, it writes accepted values there while enabled. Not
// editable, it has no text to validate, so a change of item commits
// nothing.
class GDoubleComboBox : public GComboBox, public GPluggableValidator<double>, public GPropertyWidget
{
    Q_OBJECT

public:
    explicit GDoubleComboBox(QWidget* parent);

    // Follows the property through "setValue(double)".
    void connectToProperty(QObject* object, const char* propertyName, int writeOnly) override;
    // The base rule, then "Value must be an floating point number", then
    // the added rules for the number.
    GValidationStateList validate(const QString& text) override;
    // Enabling shows the bound property's value again.
    void setEnabled(bool enabled);

signals:
    void valueChanged(double value);

public slots:
    // Selects the preset item of the value, or shows it as text with no
    // item selected; a value the text already reads as changes nothing.
    void setValue(double value);
    // Shows the chosen item's value as text, which validates and commits.
    void indexChanged(int index) override;

protected:
    void commitValue() override;

private:
    double m_emptyValue = 1.0;
};
