/*
 * Checks how a camera maps world points to screen pixels and back, and which camera counts as the
 * main one. The mapping test moves one camera through combinations of screen size, position and
 * orthographic size, compares known points with their expected pixels, then sends points through
 * both conversions in turn. The screen size is global state, so the results depend on the latest
 * Screen::setSize.
 */
#include <gtest/gtest.h>

#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/core/time.h"

using namespace slime;

namespace {
struct CameraTest : ::testing::Test {
    void SetUp() override { Time::reset(); }
    // The size outlives the test: without this, the last one tried, 17x31, would reach the next
    // test in the process.
    void TearDown() override { Screen::setSize(1920, 1080); }
};

constexpr float kPixelTolerance = 1e-2f;  // pixels
}  // namespace

TEST_F(CameraTest, WorldAndScreenRoundTripAtSeveralSizesAndPositions) {
    struct Size {
        int w, h;
    };
    // Landscape, portrait and an odd size: the middle of 17x31 is (8.5, 15.5), so rounding to
    // whole pixels would fail.
    const Size sizes[] = {{1920, 1080}, {1080, 1920}, {800, 600}, {2400, 1080}, {17, 31}};
    const Vec3 eyes[] = {{0, 0, -10}, {12.5f, -3.25f, -10}, {-140, 66, 0}};
    const float orthoSizes[] = {5, 2.5f, 17};
    const Vec3 points[] = {{0, 0, 0}, {3, -1, 0}, {-7.5f, 4.25f, 2}, {100, -50, -3}};

    Scene scene;
    Camera& cam = scene.createObject("cam").addComponent<Camera>();
    for (Size s : sizes)
        for (Vec3 eye : eyes)
            for (float ortho : orthoSizes) {
                Screen::setSize(s.w, s.h);
                cam.transform().setPosition(eye);
                cam.orthographicSize = ortho;
                SCOPED_TRACE(::testing::Message() << s.w << "x" << s.h << " eye " << eye.x << "," << eye.y << " size " << ortho);

                // The camera's position is the middle of the picture; y grows upward.
                Vec3 mid = cam.worldToScreenPoint({eye.x, eye.y, 0});
                EXPECT_NEAR(mid.x, s.w * 0.5f, kPixelTolerance);
                EXPECT_NEAR(mid.y, s.h * 0.5f, kPixelTolerance);
                // The orthographic size is half the visible height: at 1080 pixels and size 5,
                // five units above the eye is the top edge, 108 pixels per unit.
                Vec3 top = cam.worldToScreenPoint({eye.x, eye.y + ortho, 0});
                EXPECT_NEAR(top.y, float(s.h), kPixelTolerance);
                Vec3 right = cam.worldToScreenPoint({eye.x + ortho * cam.aspect(), eye.y, 0});
                EXPECT_NEAR(right.x, float(s.w), kPixelTolerance);
                EXPECT_NEAR(mid.z, -eye.z, 1e-5f);  // depth in front of the camera

                for (Vec3 p : points) {
                    // The screen point's z carries the depth, which is what lets z come back. The
                    // point at x = 100 is outside the picture, and with the eye at z = 0 the one
                    // at z = -3 has negative depth, so clamping either would fail.
                    Vec3 back = cam.screenToWorldPoint(cam.worldToScreenPoint(p));
                    // Float error grows with the coordinates, so the tolerance does too: point
                    // (100, -50) seen from (-140, 66) is allowed 357e-5.
                    float tol = 1e-5f * (1 + std::fabs(p.x) + std::fabs(eye.x) + std::fabs(p.y) + std::fabs(eye.y));
                    EXPECT_NEAR(back.x, p.x, tol);
                    EXPECT_NEAR(back.y, p.y, tol);
                    EXPECT_NEAR(back.z, p.z, tol);
                }
                // And from the screen side: the corners of the picture.
                for (Vec3 sp : {Vec3{0, 0, 10}, Vec3{float(s.w), float(s.h), 10}, Vec3{s.w * 0.25f, s.h * 0.75f, 10}}) {
                    Vec3 again = cam.worldToScreenPoint(cam.screenToWorldPoint(sp));
                    EXPECT_NEAR(again.x, sp.x, kPixelTolerance);
                    EXPECT_NEAR(again.y, sp.y, kPixelTolerance);
                }
            }
}

TEST_F(CameraTest, MainCameraIsTheFirstTaggedOneElseTheFirstEnabled) {
    Scene scene;
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& first = scene.createObject("first").addComponent<Camera>();
    SceneObject& taggedObject = scene.createObject("tagged");
    taggedObject.setTag("MainCamera");
    Camera& tagged = taggedObject.addComponent<Camera>();
    EXPECT_EQ(Camera::main(), &tagged);
    taggedObject.setActive(false);
    EXPECT_EQ(Camera::main(), &first);
    first.setEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // Enabled again so that only its destruction can explain the final null; the tagged object is
    // still inactive.
    first.setEnabled(true);
    destroy(first.gameObject());
    scene.frame(0.02f);
    EXPECT_EQ(Camera::main(), nullptr);
}
