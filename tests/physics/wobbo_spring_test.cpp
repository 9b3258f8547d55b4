/*
 * Checks that a spring keeps its points and length, with a length multiplier of 1 and scaledLength
 * still 0.
 */
#include "physics/wobbo_spring.h"

#include <gtest/gtest.h>

namespace slime {
namespace {

TEST(WobboSpring, ConstructorKeepsScaledLengthUnset) {
    WobboSpring s(1, 2, 3.f, 600.f, 80.f);
    EXPECT_EQ(s.pointMassA, 1);
    EXPECT_EQ(s.pointMassB, 2);
    EXPECT_EQ(s.length, 3.f);
    EXPECT_EQ(s.scaledLength, 0.f);
    EXPECT_EQ(s.lengthMultiplier, 1.f);
    EXPECT_EQ(WobboSpring().lengthMultiplier, 1.f);
}

}  // namespace
}  // namespace slime
