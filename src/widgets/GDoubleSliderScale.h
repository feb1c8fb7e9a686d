#pragma once

#include <QList>

// The table behind a floating-point number editor's slider: the value at every
// slider position. A value type; copies share the table until one is written.
// The shapes are those of GIntSliderScale in double precision, always over
// 10000 steps; zone shares outside their limits are corrected with a WARN line.
class GDoubleSliderScale
{
public:
    // Linear from 1.0 to 100.0.
    GDoubleSliderScale();
    GDoubleSliderScale(double minimum, double maximum);
    GDoubleSliderScale(double minimum, double middle, double maximum);
    GDoubleSliderScale(double minimum, double maximum, double increment1, double increment2, int percent1,
                       int percent2, int divisions);

    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    int count() const { return m_steps; }

    // Limited to [minimum, maximum]; the minimum wins when it lies above the maximum.
    double clamp(double value) const;
    // The last position when the value is at least the last step, else the
    // first position whose step is at least the value; 0 without steps.
    int positionOf(double value) const;
    // The step at a position in 0 .. count() - 1; the minimum without steps.
    double valueAt(int position) const;

    // Stores the bounds and resizes the table; new steps are 0.
    void reset(double minimum, double maximum, int steps);

private:
    double m_minimum = 0.0;
    double m_maximum = 0.0;
    int m_steps = 0;
    QList<double> m_values;
};
