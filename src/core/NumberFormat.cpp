/*
 * Turns numbers into text with a decimal point whatever the locale.
 */
#include "core/NumberFormat.h"

QString formatDouble(double value)
{
    return QString::number(value, 'g', 17);
}

QString formatFloat(float value)
{
    return QString::number(double(value), 'g', 8);
}
