/*
 * Links an int slider to an unsigned property in both directions.
 */
#include "widgets/validating/GSliderUInt.h"

#include <QVariant>
#include <QWheelEvent>

GSliderUInt::GSliderUInt(QWidget* parent)
    : QSlider(parent)
{
    // The string form picks QSlider's int signal; a member pointer through this class would name
    // the unsigned signal, which hides it.
    connect(this, SIGNAL(valueChanged(int)), this, SLOT(updateProperty(int)));
}

void GSliderUInt::connectToProperty(QObject* object, const char* propertyName, int writeOnly)
{
    bindProperty<unsigned int>(object, propertyName, this, "setUnsignedValue(uint)", writeOnly);
}

void GSliderUInt::updateProperty(int value)
{
    if (QObject* target = object())
        target->setProperty(propertyName(), QVariant(value));
    emit valueChanged(uint(value));
}

void GSliderUInt::setUnsignedValue(uint value)
{
    if (int(value) != this->value())
        setValue(int(value));
}

void GSliderUInt::wheelEvent(QWheelEvent* event)
{
    // An ignored event passes on to the parent widget, which can scroll instead.
    event->ignore();
}
