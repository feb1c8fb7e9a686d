/*
 * Fills a table with the value at every slider position and answers lookups in both directions.
 * The constructors with bounds first call reset, which stores the bounds and sizes the table, then
 * let SliderScaleShapes write the values; powersOfTwo builds its own list and puts it in place of
 * the default table. positionOf and valueAt work on that table, while clamp uses the bounds alone.
 */
#include "widgets/GIntSliderScale.h"

#include "core/GLogStream.h"
#include "widgets/SliderScaleShapes.h"

#include <QtGlobal>

#include <cstdint>

namespace {

constexpr int defaultSteps = 10000;
constexpr std::int64_t largestPower = std::int64_t(1) << 30;

} // namespace

GIntSliderScale::GIntSliderScale()
    : GIntSliderScale(1, 100)
{
}

GIntSliderScale::GIntSliderScale(int minimum, int maximum)
{
    reset(minimum, maximum, defaultSteps);
    SliderScaleShapes::fillLinear<int>(m_values, 0, defaultSteps, minimum, maximum);
}

GIntSliderScale::GIntSliderScale(int minimum, int middle, int maximum)
{
    reset(minimum, maximum, defaultSteps);
    const int half = defaultSteps / 2;
    SliderScaleShapes::fillLinear<int>(m_values, 0, half, minimum, middle);
    SliderScaleShapes::fillLinear<int>(m_values, half, half, middle, maximum);
}

GIntSliderScale::GIntSliderScale(int minimum, int maximum, int increment1, int increment2, int percent1,
                                 int percent2, int divisions)
{
    // Zone 1 needs a last step to start zone 2 from, and zone 3 two steps to run to the maximum.
    const int zone1 = qBound(1, percent1, 99);
    // Shares of 60 and 50 become 60 and 39, which leaves 1 % for the last zone; a first share of
    // 100 becomes 99 and forces the second to 0.
    const int zone2 = qBound(0, percent2, 99 - zone1);
    if (zone1 != percent1 || zone2 != percent2) {
        gWarning() << "zone shares" << percent1 << percent2 << "taken as" << zone1 << zone2;
    }
    reset(minimum, maximum, defaultSteps);
    SliderScaleShapes::fillThreeZones<int>(m_values, minimum, maximum, increment1, increment2, zone1, zone2,
                                           divisions);
}

GIntSliderScale GIntSliderScale::powersOfTwo(int minimum, int maximum)
{
    std::int64_t start = minimum;
    if (start < 1) {
        gWarning() << "minimum" << minimum << "taken as 1";
        start = 1;
    }
    QList<int> values;
    // The 64-bit counter can double past INT_MAX without wrapping, so the loop also ends for the
    // largest maximum. From 3 to 20 the steps are 3, 6 and 12.
    for (std::int64_t power = start; power <= maximum; power *= 2) {
        if (power > largestPower) {
            gWarning() << "steps end at" << int(largestPower) << "below the maximum" << maximum;
            break;
        }
        values.append(int(power));
    }
    // Starts as the default scale, so all four fields must be replaced together, or m_steps would
    // disagree with the table's size.
    GIntSliderScale scale;
    scale.m_minimum = int(start);
    scale.m_maximum = maximum;
    scale.m_steps = int(values.size());
    scale.m_values = values;
    return scale;
}

int GIntSliderScale::clamp(int value) const
{
    return qMax(m_minimum, qMin(value, m_maximum));
}

int GIntSliderScale::positionOf(int value) const
{
    return SliderScaleShapes::positionIn(m_values, value);
}

int GIntSliderScale::valueAt(int position) const
{
    return SliderScaleShapes::valueIn(m_values, position, m_minimum);
}

void GIntSliderScale::reset(int minimum, int maximum, int steps)
{
    m_minimum = minimum;
    m_maximum = maximum;
    m_steps = steps;
    m_values.resize(steps);
}
