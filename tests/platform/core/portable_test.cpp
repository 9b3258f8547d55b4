// Float text both ways, as data files and debug text use it. The browser build runs these through
// its own conversions (its standard library has no float to_chars/from_chars), so they must give
// what the standard ones give.
#include <gtest/gtest.h>

#include "platform/core/portable.h"

using namespace slime;

TEST(FloatText, IsTheShortestTextThatReadsBackAsTheSameFloat) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {{5, "5"}, {4.9f, "4.9"}, {0.1f, "0.1"}, {-2.5f, "-2.5"}, {0, "0"}, {1.0f / 3, "0.33333334"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shortestFloatText(c.value), c.text);
    }
    for (float v : {3.4028235e38f, 1.17549435e-38f, 123456.79f, -0.0078125f, 9.81f}) {
        float back = 0;
        ASSERT_TRUE(parseFloat(shortestFloatText(v), back)) << v;
        EXPECT_EQ(back, v);
    }
}

TEST(FloatText, ReadsOnlyAWholeNumberAndLeavesTheTargetOtherwise) {
    struct Case {
        const char* text;
        bool ok;
        float value;
    } cases[] = {
        {"1.5", true, 1.5f}, {"-3", true, -3}, {"1e3", true, 1000}, {"0.25", true, 0.25f},
        {"", false, 0}, {" 1", false, 0}, {"+1", false, 0}, {"1x", false, 0}, {"1 ", false, 0},
        {"0x10", false, 0}, {"abc", false, 0}, {"1e99", false, 0},  // too large for a float
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        float out = 42;
        EXPECT_EQ(parseFloat(c.text, out), c.ok);
        EXPECT_EQ(out, c.ok ? c.value : 42.f);
    }
}
