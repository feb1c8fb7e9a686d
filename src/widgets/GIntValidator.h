#pragma once

#include <QRegularExpression>
#include <QValidator>

// The field validator of the integer number editor: digits, a minus sign only
// when the range reaches below zero, in percent mode an optional " %" after
// them; complete numbers are acceptable inside the range. In power-of-two mode
// a number counts as the power of two nearest to it. Owned by its editor, not
// by a parent object.
class GIntValidator : public QValidator
{
public:
    GIntValidator(bool percent, bool powerOfTwo);

    void setRange(int bottom, int top);
    int bottom() const { return m_bottom; }
    int top() const { return m_top; }

    // The number a text stands for (percent signs dropped, or snapped to a
    // power of two); 0 for a text that reads as no number.
    int toInt(const QString& text) const;

    // Leaves the input as it is. A complete number that does not fit in an int
    // is intermediate, like any other number outside the range.
    State validate(QString& input, int& pos) const override;

private:
    void updatePatterns();

    int m_bottom = 0;
    int m_top = 1000;
    QRegularExpression m_partialPattern;
    QRegularExpression m_fullPattern;
    bool m_percent;
    bool m_powerOfTwo;
};
