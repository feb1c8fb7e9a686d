/*
 * Builds a table with one value for each of 10000 slider positions and converts both ways between
 * values and positions. The constructors size the table through reset and then fill it with a
 * shared shape: one line, two lines that meet at a middle value, or three zones. The position
 * lookups read that table; clamp needs only the bounds.
 */
#include "widgets/GDoubleSliderScale.h"

#include "core/GLogStream.h"
#include "widgets/SliderScaleShapes.h"

#include <QtGlobal>

namespace {

constexpr int defaultSteps = 10000;

} // namespace

GDoubleSliderScale::GDoubleSliderScale()
    : GDoubleSliderScale(1.0, 100.0)
{
}

GDoubleSliderScale::GDoubleSliderScale(double minimum, double maximum)
{
    reset(minimum, maximum, defaultSteps);
    SliderScaleShapes::fillLinear<double>(m_values, 0, defaultSteps, minimum, maximum);
}

GDoubleSliderScale::GDoubleSliderScale(double minimum, double middle, double maximum)
{
    reset(minimum, maximum, defaultSteps);
    // Positions 0 to 4999 cover minimum to middle and 5000 to 9999 middle to maximum, however
    // unequal the two spans are.
    const int half = defaultSteps / 2;
    SliderScaleShapes::fillLinear<double>(m_values, 0, half, minimum, middle);
    SliderScaleShapes::fillLinear<double>(m_values, half, half, middle, maximum);
}

GDoubleSliderScale::GDoubleSliderScale(double minimum, double maximum, double increment1, double increment2,
                                       int percent1, int percent2, int divisions)
{
    // Zone 1 needs a last step to start zone 2 from, and zone 3 two steps to run to the maximum.
    const int zone1 = qBound(1, percent1, 99);
    // At least one percent is left for zone 3: shares of 60 and 50 become 60 and 39.
    const int zone2 = qBound(0, percent2, 99 - zone1);
    if (zone1 != percent1 || zone2 != percent2) {
        gWarning() << "zone shares" << percent1 << percent2 << "taken as" << zone1 << zone2;
    }
    reset(minimum, maximum, defaultSteps);
    SliderScaleShapes::fillThreeZones<double>(m_values, minimum, maximum, increment1, increment2, zone1, zone2,
                                              divisions);
}

double GDoubleSliderScale::clamp(double value) const
{
    // With a minimum of 10 and a maximum of 5, the value 7 becomes 5 and then 10.
    return qMax(m_minimum, qMin(value, m_maximum));
}

int GDoubleSliderScale::positionOf(double value) const
{
    return SliderScaleShapes::positionIn(m_values, value);
}

double GDoubleSliderScale::valueAt(int position) const
{
    return SliderScaleShapes::valueIn(m_values, position, m_minimum);
}

void GDoubleSliderScale::reset(double minimum, double maximum, int steps)
{
    m_minimum = minimum;
    m_maximum = maximum;
    m_steps = steps;
    m_values.resize(steps);
}
