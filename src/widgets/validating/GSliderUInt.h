#pragma once

#include "widgets/validating/GPropertyWidget.h"

#include <QSlider>

// A slider bound to an unsigned property; every value change is written
// there, enabled or not, then announced as valueChanged(uint). The wheel
// changes nothing.
class GSliderUInt : public QSlider, public GPropertyWidget
{
    Q_OBJECT

public:
    explicit GSliderUInt(QWidget* parent);

    // Follows the property through "setUnsignedValue(uint)".
    void connectToProperty(QObject* object, const char* propertyName, int writeOnly) override;

signals:
    void valueChanged(uint value);

protected slots:
    void updateProperty(int value);
    void setUnsignedValue(uint value);

protected:
    void wheelEvent(QWheelEvent* event) override;
};
