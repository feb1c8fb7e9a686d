/*
 * Checks the decimal text of doubles and floats, and that parsing it gives the same value again.
 */
#include "core/NumberFormat.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

TEST(NumberFormat, DoubleUsesSeventeenAndFloatEightSignificantDigits)
{
    // Seventeen digits expose the binary error of 0.1, while eight round it away. Trailing zeros
    // are dropped, as 2.5 shows.
    EXPECT_EQ(formatDouble(0.1), QStringLiteral("0.10000000000000001"));
    EXPECT_EQ(formatDouble(2.5), QStringLiteral("2.5"));
    EXPECT_EQ(formatDouble(1e-5), QStringLiteral("1.0000000000000001e-05"));
    EXPECT_EQ(formatFloat(0.1f), QStringLiteral("0.1"));
    EXPECT_EQ(formatFloat(3.25f), QStringLiteral("3.25"));
}

TEST(NumberFormat, ValuesReadBackExactly)
{
    const double doubles[] = {1.0 / 3, 123456.789, -2e-308, std::numeric_limits<double>::max()};
    for (double d : doubles)
        EXPECT_EQ(formatDouble(d).toDouble(), d);
    // 16777217 is 2^24 + 1, which a float cannot hold, so the literal is already 16777216.
    const float floats[] = {1.0f / 3, 16777217.0f, -1e-38f, 1e38f};
    for (float f : floats)
        EXPECT_EQ(formatFloat(f).toFloat(), f);
}
