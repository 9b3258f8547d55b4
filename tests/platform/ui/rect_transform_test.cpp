/*
 * Checks where UI rectangles land on screen, given their anchors, pivot, anchored position and
 * size delta. Each test creates rects through the fixture, reads back corners, sizes or positions,
 * and compares them with pixel values worked out by hand, with y pointing up from the bottom-left.
 * Apart from the table test, which sets its own screen sizes, the figures assume a 1920 by 1080
 * screen.
 */
#include "platform/ui/rect_transform.h"

#include <gtest/gtest.h>

#include "platform/ui/ui_fixture.h"

using namespace slime;
using slime::test::UiTest;

namespace {
// One rect and the corners it should have. size is added to the span between the anchors, so it is
// the full size only where the anchors coincide.
struct RectCase {
    const char* name;
    int screenW, screenH;
    Vec2 anchorMin, anchorMax, pivot, position, size;
    Vec2 bottomLeft, topRight;  // expected screen corners
};
}  // namespace

TEST_F(UiTest, RectCornersForEachAnchorCaseAndScreenSize) {
    // For "centre", the pivot is at (960 + 100, 540 - 50) = (1060, 490) and half the size reaches
    // 100 and 50 either way. For "stretch with margins", the width is 1920 - 40 = 1880, centred,
    // so it runs from 20 to 1900.
    const RectCase cases[] = {
        // Centre anchors: the anchored position is the offset from the screen centre.
        {"centre", 1920, 1080, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, -50}, {200, 100}, {960, 440}, {1160, 540}},
        {"centre portrait", 1080, 1920, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, -50}, {200, 100}, {540, 860}, {740, 960}},
        {"bottom-left", 1920, 1080, {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 60}, {10, 20}, {60, 80}},
        {"bottom-left portrait", 1080, 1920, {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 60}, {10, 20}, {60, 80}},
        {"top-right", 1920, 1080, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {1810, 1020}, {1910, 1070}},
        {"top-right portrait", 1080, 1920, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {970, 1860}, {1070, 1910}},
        {"stretch with margins", 1920, 1080, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-40, -40}, {20, 20}, {1900, 1060}},
        {"stretch portrait", 1080, 1920, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-40, -40}, {20, 20}, {1060, 1900}},
        {"top bar", 1920, 1080, {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 100}, {0, 980}, {1920, 1080}},
        {"off-centre pivot", 1920, 1080, {.5f, .5f}, {.5f, .5f}, {0, 1}, {0, 0}, {300, 200}, {960, 340}, {1260, 540}},
    };
    for (const RectCase& c : cases) {
        // Anchors are fractions of the screen, so its size must be set before the layout runs.
        Screen::setSize(c.screenW, c.screenH);
        RectTransform& r = rect(c.name, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
        ui().layoutAll();
        Vec2 corners[4];
        r.worldCorners(corners);
        // Corner 0 is the bottom-left and corner 2 the top-right.
        EXPECT_NEAR(corners[0].x, c.bottomLeft.x, 1e-3f) << c.name;
        EXPECT_NEAR(corners[0].y, c.bottomLeft.y, 1e-3f) << c.name;
        EXPECT_NEAR(corners[2].x, c.topRight.x, 1e-3f) << c.name;
        EXPECT_NEAR(corners[2].y, c.topRight.y, 1e-3f) << c.name;
    }
}

TEST_F(UiTest, NestedRectsFollowTheirParentAndItsScale) {
    RectTransform& panel = rect("panel", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {400, 300});
    RectTransform& corner = rect("corner", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {50, 50}, &panel.gameObject());
    Vec2 c[4];
    corner.worldCorners(c);
    // The panel covers x 760 to 1160 and y 390 to 690. The child's pivot is its bottom-right
    // corner, at (1150, 400), and its left edge is 50 further left.
    EXPECT_NEAR(c[0].x, 1100, 1e-3f);
    EXPECT_NEAR(c[0].y, 400, 1e-3f);
    // The parent grows: the child keeps its offset from the parent's bottom-right corner.
    panel.setSizeDelta({600, 300});
    corner.worldCorners(c);
    EXPECT_NEAR(c[2].x, 1250, 1e-3f);
    // Scaling the parent about its pivot scales the child with it (the wipe circle grows so).
    panel.transform().setLocalScale({2, 2, 1});
    corner.worldCorners(c);
    // Before scaling the child's right edge is 290 right of the panel's pivot and its bottom 140
    // below; both distances double.
    EXPECT_NEAR(c[2].x, 960 + 2 * 290, 1e-3f);
    EXPECT_NEAR(c[0].y, 540 + 2 * -140, 1e-3f);
}

TEST_F(UiTest, SizeWithCurrentAnchorsAndThreeDimensionalPosition) {
    RectTransform& bar = rect("bar", {0, 0}, {1, 0}, {.5f, 0}, {0, 0}, {0, 80});
    bar.setSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
    EXPECT_NEAR(bar.rect().width, 300, 1e-3f);
    // The anchors span the full 1920, so a width of 300 needs a size delta of -1620.
    EXPECT_NEAR(bar.sizeDelta().x, 300 - 1920, 1e-3f);
    bar.setSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 120);
    EXPECT_NEAR(bar.rect().height, 120, 1e-3f);
    // The transform is current right after a setter: world position = centre + anchored position.
    RectTransform& dot = rect("dot", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {10, 10});
    dot.setAnchoredPosition3D({-300, 60, -5});
    EXPECT_EQ(dot.transform().position(), Vec3(660, 600, -5));
    EXPECT_EQ(dot.anchoredPosition3D(), Vec3(-300, 60, -5));
}
