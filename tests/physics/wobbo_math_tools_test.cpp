#include "physics/wobbo_math_tools.h"

#include <gtest/gtest.h>

#include <cmath>

namespace slime {
namespace {

struct QuadraticCase {
    double a, b, c;
    float x1, x2;  // NaN expected as NaN
};

TEST(WobboMathTools, SolveQuadratic) {
    const QuadraticCase cases[] = {
        {1, 0, -4, 2, -2},        // b = 0 counts as positive sign
        {1, -3, 2, 1, 2},         // negative b: q = -(b - sqrt) / 2 = 2
        {1, 3, 2, -1, -2},
        {1e-7, 2, -4, 2, 2},      // |a| < 1e-6: linear root twice
        {1e-7, 1e-7, 1, NAN, NAN},
        {1, 0, 1, NAN, NAN},      // negative discriminant
        {2, 0, 0, 0, 0},          // double root at 0 (no 0 / 0)
        {1, -2, 1, 1, 1},
    };
    for (const QuadraticCase& c : cases) {
        float x1 = -99, x2 = -99;
        WobboMathTools::SolveQuadratic(c.a, c.b, c.c, x1, x2);
        const auto expect = [&](float got, float want) {
            if (std::isnan(want))
                EXPECT_TRUE(std::isnan(got)) << c.a << " " << c.b << " " << c.c;
            else
                EXPECT_NEAR(got, want, 1e-5f) << c.a << " " << c.b << " " << c.c;
        };
        expect(x1, c.x1);
        expect(x2, c.x2);
    }
}

TEST(WobboMathTools, BoundsContain2DIsStrict) {
    WobboAABB box({0, 0}, {2, 1});
    EXPECT_TRUE(WobboMathTools::boundsContain2D(box, {1, 0.5f}));
    EXPECT_FALSE(WobboMathTools::boundsContain2D(box, {0, 0.5f}));
    EXPECT_FALSE(WobboMathTools::boundsContain2D(box, {1, 1}));
    EXPECT_FALSE(WobboMathTools::boundsContain2D(box, {3, 0.5f}));
}

}  // namespace
}  // namespace slime
