/*
 * Rounds integers to powers of two by repeated doubling, upwards in 64 bits and bounded to int at
 * the end.
 */
#include "widgets/PowerOfTwo.h"

#include <climits>
#include <cstdint>

namespace {

std::int64_t powerAtLeast(std::int64_t n)
{
    std::int64_t power = 1;
    while (power < n)
        power *= 2;
    return power;
}

int boundedToInt(std::int64_t n)
{
    return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

} // namespace

int nextPowerOfTwo(int n)
{
    if (n <= 1)
        return n;
    return boundedToInt(powerAtLeast(n));
}

int previousPowerOfTwo(int n)
{
    if (n == 0)
        return 0;
    if (n < 2)
        return 1;
    int power = 1;
    // Comparing with n / 2 keeps the doubling inside int: for INT_MAX it stops at 2^30.
    while (power <= n / 2)
        power *= 2;
    return power;
}

int nearestPowerOfTwo(int n)
{
    if (n == 0)
        return 0;
    if (n <= 1)
        return 1;
    const std::int64_t below = previousPowerOfTwo(n);
    const std::int64_t above = powerAtLeast(n);
    // For 5 the distances are 3 up and 1 down, giving 4.
    return boundedToInt(above - n <= n - below ? above : below);
}
