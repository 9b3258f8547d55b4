#include <gtest/gtest.h>

#include <random>

#include "platform/camera/backdrop_fit.h"
#include "platform/camera/camera_confiner.h"
#include "platform/camera/confine_polygon.h"
#include "platform/camera/follow_camera.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/core/time.h"

using namespace slime;

namespace {
constexpr float kTol = 1e-3f;  // world units

// Independent check that the view rectangle c ± h lies inside the polygon: its corners are
// inside (or on) the outline and no outline vertex lies strictly inside it.
bool insideOrOn(const std::vector<Vec2>& poly, Vec2 p) {
    size_t n = poly.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {  // on an edge counts as inside
        Vec2 a = poly[j], b = poly[i];
        Vec2 ab = b - a;
        float t = mathf::clamp01(Vec2::dot(p - a, ab) / ab.sqrMagnitude());
        if ((a + ab * t - p).magnitude() < kTol) return true;
    }
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++)
        if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
            p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            inside = !inside;
    return inside;
}
bool viewInside(const std::vector<Vec2>& poly, Vec2 c, Vec2 h) {
    for (Vec2 k : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}})
        if (!insideOrOn(poly, c + k)) return false;
    for (Vec2 v : poly)
        if (std::fabs(v.x - c.x) < h.x - kTol && std::fabs(v.y - c.y) < h.y - kTol) return false;
    return true;
}

const std::vector<Vec2> kBox{{-10, -5}, {10, -5}, {10, 5}, {-10, 5}};
// An L: a wide floor and a tall shaft on the right; concave at (4, 9).
const std::vector<Vec2> kL{{-16, -3}, {16, -3}, {16, 20}, {4, 20}, {4, 9}, {-16, 9}};
// A diamond: no axis-aligned edge at all.
const std::vector<Vec2> kDiamond{{0, -10}, {10, 0}, {0, 10}, {-10, 0}};

struct FollowCameraTest : ::testing::Test {
    void SetUp() override {
        Time::reset();
        Screen::setSize(1000, 500);  // aspect 2
    }
    void TearDown() override { Screen::setSize(1920, 1080); }
};
}  // namespace

TEST(ConfinePolygon, ClampsToABoxAndKeepsFittingViewsWhereTheyAre) {
    ConfinePolygon c;
    c.set(kBox, {4, 2});
    EXPECT_TRUE(c.hasRoom());
    Vec2 inside{1, 1};
    EXPECT_EQ(c.confine(inside), inside);
    struct Case {
        Vec2 in, out;
    };
    const Case cases[] = {{{20, 0}, {6, 0}}, {{-20, 30}, {-6, 3}}, {{0, -4}, {0, -3}}, {{6, 3}, {6, 3}}};
    for (const Case& k : cases) {
        Vec2 got = c.confine(k.in);
        EXPECT_NEAR(got.x, k.out.x, kTol) << k.in.x << "," << k.in.y;
        EXPECT_NEAR(got.y, k.out.y, kTol) << k.in.x << "," << k.in.y;
    }
}

TEST(ConfinePolygon, TheViewNeverLeavesConcaveOrSlantedOutlines) {
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> coord(-40, 40);
    for (const auto* poly : {&kBox, &kL, &kDiamond}) {
        for (Vec2 half : {Vec2{3, 2}, Vec2{5, 5}, Vec2{1, 4}}) {
            ConfinePolygon c;
            c.set(*poly, half);
            ASSERT_TRUE(c.hasRoom());
            for (int i = 0; i < 400; ++i) {
                Vec2 want{coord(rng), coord(rng)};
                Vec2 got = c.confine(want);
                ASSERT_TRUE(viewInside(*poly, got, half))
                    << "view at " << got.x << "," << got.y << " half " << half.x << "x" << half.y << " for " << want.x
                    << "," << want.y;
                // Nothing nearer fits: small steps toward the wanted point leave the outline.
                if ((got - want).magnitude() > 0.01f) {
                    Vec2 nearer = got + (want - got).normalized() * 0.01f;
                    EXPECT_FALSE(c.fits(nearer));
                }
            }
        }
    }
    // Up the shaft of the L the view follows a target that climbs it.
    ConfinePolygon l;
    l.set(kL, {3, 2});
    Vec2 up = l.confine({10, 18});
    EXPECT_NEAR(up.x, 10, kTol);
    EXPECT_NEAR(up.y, 18, kTol);
    // Beside the shaft, above the floor's ceiling, it is held below the ceiling or inside the shaft.
    Vec2 corner = l.confine({0, 15});
    EXPECT_TRUE(viewInside(kL, corner, {3, 2}));
}

TEST(ConfinePolygon, AViewWiderThanTheOutlineIsCentredOnIt) {
    ConfinePolygon c;
    c.set(kBox, {12, 2});  // wider than the box (20 wide), not taller
    EXPECT_FALSE(c.hasRoom());
    Vec2 got = c.confine({30, 30});
    EXPECT_NEAR(got.x, 0, kTol);
    EXPECT_NEAR(got.y, 3, kTol);
}

TEST_F(FollowCameraTest, FollowsWithFrameRateIndependentDampingAndStaysInTheConfiner) {
    // The same two seconds in frames of 1/50 s and of 1/20 s end at the same place.
    auto positionAfter = [](float frameSeconds, int frames) {
        Time::reset();
        Scene scene;
        SceneObject& camObject = scene.createObject("cam");
        camObject.addComponent<Camera>().orthographicSize = 2;
        SceneObject& target = scene.createObject("target");
        SceneObject& virt = scene.createObject("virtual camera");
        auto& follow = virt.addComponent<FollowCamera>();
        follow.damping = {0.5f, 0.25f};
        follow.setFollow(target.transform());
        scene.frame(frameSeconds);  // the first frame with a target jumps to it
        EXPECT_EQ(camObject.transform().position().xy(), (Vec2{0, 0}));
        target.transform().setPosition({10, -4, 0});
        scene.runFrames(frames, frameSeconds);
        return camObject.transform().position().xy();
    };
    Vec2 fine = positionAfter(0.02f, 100), coarse = positionAfter(0.05f, 40);
    EXPECT_NEAR(fine.x, coarse.x, 1e-3f);
    EXPECT_NEAR(fine.y, coarse.y, 1e-3f);
    // Two seconds are four time constants in x: 1 - e^-4 of the way.
    EXPECT_NEAR(fine.x, 10 * (1 - std::exp(-4.f)), 1e-3f);
    EXPECT_NEAR(fine.y, -4 * (1 - std::exp(-8.f)), 1e-3f);
}

TEST_F(FollowCameraTest, TheViewStaysInsideTheConfinerWhereverTheTargetGoes) {
    Scene scene;
    SceneObject& camObject = scene.createObject("Main Camera");
    Camera& cam = camObject.addComponent<Camera>();
    cam.orthographicSize = 2;  // view 8 x 4 at aspect 2
    camObject.transform().setPosition({0, 0, -10});
    auto& follow = camObject.addComponent<FollowCamera>();
    follow.damping = {0.1f, 0.1f};
    follow.offset = {0, 1};
    auto& confiner = camObject.addComponent<CameraConfiner>();
    confiner.points = kL;
    SceneObject& target = scene.createObject("target");
    follow.setFollow(&target);

    const Vec2 path[] = {{0, 0}, {-40, 0}, {-40, 40}, {10, 40}, {10, 15}, {30, -30}, {0, 5}};
    for (Vec2 p : path) {
        target.transform().setPosition(p);
        for (int i = 0; i < 30; ++i) {
            scene.frame(0.02f);
            Vec3 at = camObject.transform().position();
            ASSERT_TRUE(viewInside(kL, at.xy(), cam.viewHalfExtents())) << at.x << "," << at.y;
            EXPECT_FLOAT_EQ(at.z, -10);
        }
    }
    // Without a target the camera stays where it is.
    follow.follow = nullptr;
    Vec3 before = camObject.transform().position();
    scene.runFrames(10);
    EXPECT_EQ(camObject.transform().position(), before);
}

// A camera with a minimum visible width shows at least that much across on a narrow screen, by
// growing taller; the confiner keeps that taller view inside the level.
TEST_F(FollowCameraTest, AMinimumVisibleWidthHoldsInPortraitAndTheConfinerKeepsTheTallerView) {
    struct Case {
        int w, h;
        Vec2 half;  // expected half extents
    };
    // orthographicSize 3 and at least 10 units across.
    const Case cases[] = {{1920, 1080, {3 * 1920.f / 1080, 3}}, {1080, 1920, {5, 5 * 1920.f / 1080}}, {500, 500, {5, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
        Screen::setSize(c.w, c.h);
        Scene scene;
        SceneObject& camObject = scene.createObject("Main Camera");
        Camera& cam = camObject.addComponent<Camera>();
        cam.orthographicSize = 3;
        cam.minVisibleWidth = 10;
        EXPECT_NEAR(cam.viewHalfExtents().x, c.half.x, 1e-4f);
        EXPECT_NEAR(cam.viewHalfExtents().y, c.half.y, 1e-4f);
        // The picture shows what the extents say: the view's corner lands on the picture's corner.
        const Vec3 corner = cam.worldToScreenPoint(Vec3(cam.viewHalfExtents()));
        EXPECT_NEAR(corner.x, float(c.w), 0.01f);
        EXPECT_NEAR(corner.y, float(c.h), 0.01f);

        auto& follow = camObject.addComponent<FollowCamera>();
        follow.damping = {0, 0};
        camObject.addComponent<CameraConfiner>().points = kL;
        SceneObject& target = scene.createObject("target");
        follow.setFollow(&target);
        for (Vec2 p : {Vec2{-40, -10}, Vec2{10, 40}, Vec2{0, 0}}) {
            target.transform().setPosition(p);
            scene.frame(0.02f);
            EXPECT_TRUE(viewInside(kL, camObject.transform().position().xy(), cam.viewHalfExtents()));
        }
    }
}

// The backdrop behind the camera keeps covering the view: it grows for a portrait phone's tall view,
// its shape kept, and stays at its own size where that already covers.
TEST(BackdropFit, TheBackdropCoversTheViewInEveryShapeAndNeverShrinks) {
    struct Case {
        int w, h;
        Vec2 size;
    };
    // orthographicSize 6, at least 12 across; the picture is 28 x 14.
    const float tall = 12.f * 1920 / 1080;
    const Case cases[] = {{1920, 1080, {28, 14}}, {1080, 1920, {2 * tall, tall}}, {2048, 1536, {28, 14}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
        Screen::setSize(c.w, c.h);
        Scene scene;
        SceneObject& camObject = scene.createObject("Main Camera");
        Camera& cam = camObject.addComponent<Camera>();
        cam.orthographicSize = 6;
        cam.minVisibleWidth = 12;
        SceneObject& back = scene.createObject("background", &camObject);
        auto& sprite = back.addComponent<SpriteRenderer>();
        sprite.setSize({28, 14});
        back.addComponent<BackdropFit>();
        scene.runFrames(2);
        EXPECT_NEAR(sprite.size().x, c.size.x, 1e-3f);
        EXPECT_NEAR(sprite.size().y, c.size.y, 1e-3f);
        EXPECT_GE(sprite.size().y + 1e-3f, 2 * cam.viewHalfExtents().y);
        EXPECT_GE(sprite.size().x + 1e-3f, 2 * cam.viewHalfExtents().x);
    }
    Screen::setSize(1920, 1080);
}

// A level's backdrop picture replaces the camera's own while the level is there, whatever order levels
// come and go in (a reload builds the new level before the old one is gone): the latest one shown wins,
// and the camera's own picture returns once none is left.
TEST(SceneBackdrop, TheLatestLevelPictureIsShownAndTheOwnReturnsWhenAllAreGone) {
    Scene scene;
    SceneObject& camObject = scene.createObject("Main Camera");
    camObject.addComponent<Camera>();
    SceneObject& back = scene.createObject("background", &camObject);
    auto& sprite = back.addComponent<SpriteRenderer>();
    auto picture = [] { return std::make_shared<Sprite>(nullptr, PixelRect{0, 0, 1, 1}); };
    auto own = picture(), canyon = picture(), sky = picture();
    sprite.sprite.set(own, "own");
    sprite.setSize({28, 14});
    back.addComponent<BackdropFit>();
    auto place = [&](const std::shared_ptr<Sprite>& picture) -> SceneObject& {
        SceneObject& level = scene.createObject("level");
        level.addComponent<SceneBackdrop>().sprite.set(picture, "picture");
        return level;
    };
    scene.runFrames(1);
    EXPECT_EQ(sprite.sprite.get(), own.get());
    SceneObject& first = place(canyon);
    scene.runFrames(1);
    EXPECT_EQ(sprite.sprite.get(), canyon.get());
    SceneObject& second = place(sky);  // the next level arrives before the first has gone
    scene.runFrames(1);
    destroy(first);
    scene.runFrames(1);
    EXPECT_EQ(sprite.sprite.get(), sky.get());
    second.setActive(false);
    scene.runFrames(1);
    EXPECT_EQ(sprite.sprite.get(), own.get());
    EXPECT_EQ(sprite.sprite.path(), "own");
}
