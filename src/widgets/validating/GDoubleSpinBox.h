#pragma once

#include <QDoubleSpinBox>
#include <QRegularExpression>

// A floating-point spin box that reads and writes the C locale whatever the
// user's (a point, no group separators), with two decimals. Keystrokes that
// leave the pattern of an optional minus, digits, a point and digits are
// refused; more than two fraction digits are rounded away when editing
// ends. The wheel changes nothing.
class GDoubleSpinBox : public QDoubleSpinBox
{
public:
    explicit GDoubleSpinBox(QWidget* parent);

    // Hides QDoubleSpinBox::setValue: an equal value changes nothing, any
    // other also makes the box wide enough for its text.
    void setValue(double value);
    QSize sizeForText(const QString& text) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QValidator::State validate(QString& text, int& pos) const override;
    void fixup(QString& text) const override;

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    QRegularExpression m_pattern{QStringLiteral("^-?(\\d*)\\.?(\\d*)$")};
};
