// A program of its own: the id counter is process-wide and never resets, so
// only here is this the first property of the process.
#include "property/PropertyTestTypes.h"

#include <gtest/gtest.h>

TEST(PropertyId, FirstPropertyOfTheProcessHasIdZero)
{
    IntProperty first;
    StringProperty second;
    EXPECT_EQ(first.id(), 0);
    EXPECT_EQ(second.id(), 1);
}
