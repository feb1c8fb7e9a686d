#pragma once

#include <QList>

#include <cstdint>
#include <type_traits>

// The step tables shared by GIntSliderScale and GDoubleSliderScale. The
// integer tables compute in 64 bits and truncate toward zero in the order of
// the expressions, so inside the documented limits they equal the 32-bit
// results and outside them no product overflows; the floating-point tables
// evaluate the same expressions in double. Callers pass the guarded arguments.
namespace SliderScaleShapes {

template <typename Value>
using Wide = std::conditional_t<std::is_integral_v<Value>, std::int64_t, double>;

// The position of the first step at or above the value; the last step for a
// value beyond it, 0 for an empty table.
template <typename Value>
int positionIn(const QList<Value>& values, Value value)
{
    if (values.isEmpty())
        return 0;
    const int last = int(values.size()) - 1;
    if (value >= values.at(last))
        return last;
    for (int p = 0; p < last; ++p) {
        if (values.at(p) >= value)
            return p;
    }
    return last;
}

// The step at the position, kept inside the table; the fallback for an empty one.
template <typename Value>
Value valueIn(const QList<Value>& values, int position, Value fallback)
{
    if (values.isEmpty())
        return fallback;
    return values.at(qBound(0, position, int(values.size()) - 1));
}

// entries [first, first + count) run from `from` to `to`, both included.
template <typename Value>
void fillLinear(QList<Value>& values, int first, int count, Wide<Value> from, Wide<Value> to)
{
    for (int i = 0; i < count; ++i) {
        const Wide<Value> entry = count > 1 ? (to - from) * i / (count - 1) + from : from;
        values[first + i] = static_cast<Value>(entry);
    }
}

// Span of a zone that rises by `increment` per part over `percent` % of the parts.
template <typename Value>
Wide<Value> zoneSpan(Value increment, int percent, int divisions)
{
    if constexpr (std::is_integral_v<Value>)
        return Wide<Value>(increment) * percent * divisions / 100;
    else
        return divisions * increment * percent / 100.0;
}

// Three zones over values.size() steps; percent1 >= 1 and percent1 + percent2 <= 99.
template <typename Value>
void fillThreeZones(QList<Value>& values, Value minimum, Value maximum, Value increment1, Value increment2,
                    int percent1, int percent2, int divisions)
{
    using W = Wide<Value>;
    const int steps = int(values.size());
    const int count1 = steps * percent1 / 100;
    const int count2 = steps * percent2 / 100;
    const int count3 = steps - count1 - count2;

    const W span1 = zoneSpan(increment1, percent1, divisions);
    for (int i = 0; i < count1; ++i)
        values[i] = static_cast<Value>(i * span1 / count1 + W(minimum));

    const W span2 = zoneSpan(increment2, percent2, divisions);
    const W start2 = W(values[count1 - 1]) + W(increment2);
    for (int j = 0; j < count2; ++j)
        values[count1 + j] = static_cast<Value>(j * span2 / count2 + start2);

    const W last2 = W(values[count1 + count2 - 1]);
    const W rest = W(maximum) - last2;
    const W first = rest / count3;
    const W start3 = last2 + first;
    const W span3 = rest - first;
    for (int j = 0; j < count3; ++j)
        values[count1 + count2 + j] = static_cast<Value>(j * span3 / (count3 - 1) + start3);
}

} // namespace SliderScaleShapes
