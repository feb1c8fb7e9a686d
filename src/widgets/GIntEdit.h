#pragma once

#include "widgets/GIntSliderScale.h"
#include "widgets/GIntValidator.h"
#include "widgets/GNumberEdit.h"

// The integer number editor, optionally shown as a percentage ("50 %") or
// snapping typed numbers to powers of two. valueChanged follows every change
// the user makes (slider, an acceptable text, the step keys, even when the
// step was clamped away); setValue and setScale emit nothing.
//
// Until setScale it works on the default scale 1 .. 100 while its validator
// still accepts 0 .. 1000, with the value 0 and an empty field; give it its
// scale right after construction.
class GIntEdit : public GNumberEdit
{
    Q_OBJECT

public:
    GIntEdit(QWidget* parent, bool percent, bool powerOfTwo);
    ~GIntEdit() override;

    void setScale(const GIntSliderScale& scale);
    const GIntSliderScale& scale() const { return m_scale; }
    // Stores the value clamped by the scale; leaves a field that already reads
    // as that value as typed.
    void setValue(int v);
    int value() const { return m_value; }

    // Follows the property through its notify signal (unless writeOnly) and
    // writes every change of the user back to it.
    void connectToProperty(QObject* object, const char* propertyName, int writeOnly) override;

    void showValue();
    // Moves the value by count hundredths of the slider's travel; emits nothing.
    void stepBySliderPercent(int count);

signals:
    void valueChanged(int val);

public slots:
    // Writes the value to the bound property while its object exists.
    void updateProperty(int value);
    // The bound property changed.
    void updateWidget(int value);

protected:
    void sliderMoved(int position) override;
    void textEdited(const QString& text) override;
    void resetText() override;
    void stepUp() override;
    void stepDown() override;
    void pageUp() override;
    void pageDown() override;

private:
    void stepBy(int delta);

    GIntValidator m_validator;
    GIntSliderScale m_scale;
    int m_value = 0;
    QString m_suffix;
};
