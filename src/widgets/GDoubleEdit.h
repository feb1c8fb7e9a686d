#pragma once

#include "widgets/GDoubleSliderScale.h"
#include "widgets/GDoubleValidator.h"
#include "widgets/GNumberEdit.h"

// The floating-point number editor, optionally shown as a percentage. It shows
// one decimal below 100 and none from 100 on ("5.3", "250"); a typed comma
// becomes a full stop. valueChanged follows every change the user makes;
// setValue and setScale emit nothing. The slider always has 10000 positions,
// as every floating-point scale has. It offers no property binding.
class GDoubleEdit : public GNumberEdit
{
    Q_OBJECT

public:
    GDoubleEdit(QWidget* parent, bool percent);
    ~GDoubleEdit() override;

    void setScale(const GDoubleSliderScale& scale);
    const GDoubleSliderScale& scale() const { return m_scale; }
    // Stores the value clamped by the scale; leaves a field that already reads
    // as that value as typed.
    void setValue(double v);
    double value() const { return m_value; }
    void setPercentMode(bool percent);

    // Does nothing.
    void connectToProperty(QObject* object, const char* propertyName, int writeOnly) override;

    void showValue(double v);

signals:
    void valueChanged(double val);

protected:
    void sliderMoved(int position) override;
    void textEdited(const QString& text) override;
    void resetText() override;
    void stepUp() override;
    void stepDown() override;
    void pageUp() override;
    void pageDown() override;

private:
    void stepBy(double delta);

    GDoubleValidator m_validator;
    GDoubleSliderScale m_scale;
    double m_value = 0.0;
    QString m_suffix;
};
