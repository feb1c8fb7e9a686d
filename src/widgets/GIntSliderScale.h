#pragma once

#include <QList>

// The table behind an integer number editor's slider: the value at every
// slider position, so a drag is one lookup. A value type; copies share the
// table until one of them is written.
//
// With ordered arguments (minimum <= middle <= maximum, positive increments)
// every shape gives a non-decreasing table, which positionOf relies on.
// Arguments outside a shape's limits are brought inside them with a WARN line.
class GIntSliderScale
{
public:
    // Linear from 1 to 100 over 10000 steps.
    GIntSliderScale();
    // Linear over 10000 steps, both ends included.
    GIntSliderScale(int minimum, int maximum);
    // Two linear halves of 5000 steps; the middle stands at positions 4999 and 5000.
    GIntSliderScale(int minimum, int middle, int maximum);
    // Three zones over 10000 steps, the travel thought of as `divisions` parts:
    // percent1 % of the steps rise by increment1 per part from minimum,
    // percent2 % by increment2 per part from the last of those plus increment2,
    // and the rest runs linearly to maximum. percent1 is raised to at least 1
    // and percent2 lowered so that the two leave at least 1 % for the last zone.
    GIntSliderScale(int minimum, int maximum, int increment1, int increment2, int percent1, int percent2,
                    int divisions);

    // One step for each minimum * 2^k up to maximum; maximum itself need not be
    // one. A minimum below 1 is raised to 1 and the steps end at 2^30. A
    // minimum above the maximum gives a scale without steps.
    static GIntSliderScale powersOfTwo(int minimum, int maximum);

    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int count() const { return m_steps; }

    // Limited to [minimum, maximum]; the minimum wins when it lies above the maximum.
    int clamp(int value) const;
    // The last position when the value is at least the last step, else the
    // first position whose step is at least the value; 0 without steps.
    int positionOf(int value) const;
    // The step at a position in 0 .. count() - 1; the minimum without steps.
    int valueAt(int position) const;

    // Stores the bounds and resizes the table; new steps are 0.
    void reset(int minimum, int maximum, int steps);

private:
    int m_minimum = 0;
    int m_maximum = 0;
    int m_steps = 0;
    QList<int> m_values;
};
