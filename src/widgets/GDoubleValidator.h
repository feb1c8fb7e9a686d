#pragma once

#include <QRegularExpression>
#include <QValidator>

// The field validator of the floating-point number editor: an optional minus
// sign (whatever the range), digits and a full stop as decimal point, in
// percent mode an optional " %" after them. A comma turns into the decimal
// point as it is typed. Complete numbers are acceptable inside the range.
// Owned by its editor, not by a parent object.
class GDoubleValidator : public QValidator
{
public:
    explicit GDoubleValidator(bool percent);

    void setPercentMode(bool percent);
    void setRange(double bottom, double top);
    double bottom() const { return m_bottom; }
    double top() const { return m_top; }

    // The number a text stands for, percent signs dropped; 0.0 for a text that
    // reads as no number.
    double toDouble(const QString& text) const;

    // Replaces the other separator by the decimal point in the input itself. A
    // complete number too large for a double is intermediate.
    State validate(QString& input, int& pos) const override;

private:
    double m_bottom = 0.0;
    double m_top = 1000.0;
    QRegularExpression m_partialPattern;
    QRegularExpression m_fullPattern;
    QString m_decimalPoint;
    QString m_otherSeparator;
    bool m_percent = false;
};
