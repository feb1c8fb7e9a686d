#pragma once

// The two measures the benchmarks print: elapsed milliseconds and the median
// of several runs.

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace BenchTiming {

inline double elapsedMs(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// 0 for no runs.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace BenchTiming
