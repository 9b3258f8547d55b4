// Canvas scaling, masks and the shapes of images, checked on laid-out rects and drawn pixels.
#include <gtest/gtest.h>

#include "platform/render/draw_list.h"
#include "platform/render/render_system.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_fixture.h"
#include "platform/render/software_target.h"

using namespace slime;
using slime::test::UiTest;
using slime::testing::SoftwareTarget;
using slime::testing::sameColor;

namespace {
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kEmpty{0, 0, 0, 1};  // the screen cleared without a camera
}  // namespace

TEST_F(UiTest, ScalingCanvasKeepsTheLayoutOfItsReferenceResolution) {
    // A 96-unit button 40 units from the right edge and 36 from the top, authored for 1920 x 1080.
    auto& canvas = *canvasObject->getComponent<Canvas>();
    canvas.uiScaleMode = Canvas::ScaleMode::ScaleWithScreenSize;
    RectTransform& r = rect("gear", {1, 1}, {1, 1}, {1, 1}, {-40, -36}, {96, 96});
    r.gameObject().addComponent<Image>();
    struct Case {
        int w, h;
        float match, factor;
    } cases[] = {
        {960, 540, 1, 0.5f},      // the same shape, half the pixels
        {2340, 1080, 1, 1},       // a wider phone matched on height: more room sideways
        {2340, 1080, 0, 1.21875f},  // matched on width instead
        {1920, 540, 0.5f, 0.70711f},  // halfway in log space: sqrt(1 x 0.5)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " match " + std::to_string(c.match));
        Screen::setSize(c.w, c.h);
        canvas.matchWidthOrHeight = c.match;
        ui().layoutAll();
        EXPECT_NEAR(canvas.scaleFactor(), c.factor, 1e-4f);
        Vec2 corners[4];
        r.worldCorners(corners);
        EXPECT_NEAR(corners[2].x, c.w - 40 * c.factor, 0.01f);
        EXPECT_NEAR(corners[2].y, c.h - 36 * c.factor, 0.01f);
        EXPECT_NEAR(corners[2].x - corners[0].x, 96 * c.factor, 0.01f);
        Vec2 centre = (corners[0] + corners[2]) * 0.5f;
        EXPECT_EQ(ui().raycast(centre).object, &r.gameObject());
    }
    // A broken reference keeps one unit per pixel instead of dividing by zero.
    canvas.referenceResolution = {0, 1080};
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 1);
}

TEST_F(UiTest, TextUnderAScalingCanvasKeepsItsLayoutSize) {
    auto& canvas = *canvasObject->getComponent<Canvas>();
    canvas.uiScaleMode = Canvas::ScaleMode::ScaleWithScreenSize;
    canvas.matchWidthOrHeight = 1;
    auto& t = rect("label", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {600, 100}).gameObject().addComponent<Text>();
    t.text = "PLAY";
    t.fontSize = 64;
    t.fontStyle = Text::FontStyle::Bold;
    ASSERT_TRUE(t.effectiveFont()->available());
    Vec2 full = t.preferredSize();
    Screen::setSize(960, 540);  // rendered from 32-pixel glyphs now, drawn at the same layout size
    Vec2 half = t.preferredSize();
    EXPECT_NEAR(half.x, full.x, 4.f);
    EXPECT_NEAR(half.y, full.y, 4.f);
}

TEST_F(UiTest, MaskClipsItsChildrenInPixelsAndHits) {
    SoftwareTarget target(200, 100);
    scene.system<RenderSystem>().setTarget(target.renderer);
    // A 100 x 50 mask in the middle of the screen, and a red bar wider than it inside.
    RectTransform& mask = rect("viewport", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50});
    mask.gameObject().addComponent<RectMask2D>();
    Image& bar = image("bar", {0, 0}, {180, 20}, &mask.gameObject());
    bar.color = kRed;
    scene.frame(0.02f);
    EXPECT_TRUE(sameColor(target.pixel(100, 50), kRed));
    EXPECT_TRUE(sameColor(target.pixel(148, 50), kRed));
    EXPECT_TRUE(sameColor(target.pixel(152, 50), kEmpty));  // past the mask's right edge
    EXPECT_TRUE(sameColor(target.pixel(15, 50), kEmpty));   // on the bar, outside the mask
    EXPECT_EQ(ui().raycast({100, 50}).object, &bar.gameObject());
    EXPECT_EQ(ui().raycast({15, 50}).object, nullptr);
    // A mask inside the mask clips to their overlap; a mask of no size shows nothing at all.
    RectTransform& inner = rect("inner", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {60, 0}, {100, 50}, &mask.gameObject());
    inner.gameObject().addComponent<RectMask2D>();
    bar.gameObject().setParent(&inner.gameObject());
    scene.frame(0.02f);
    scene.frame(0.02f);
    EXPECT_TRUE(sameColor(target.pixel(120, 50), kRed));
    EXPECT_TRUE(sameColor(target.pixel(100, 50), kEmpty));  // inside the outer mask only
    EXPECT_TRUE(sameColor(target.pixel(152, 50), kEmpty));  // inside the inner mask only
    inner.setSizeDelta({0, 0});
    DrawList list;
    ui().draw(list);
    EXPECT_EQ(list.triangles(), 0);
}

TEST_F(UiTest, RoundedCornersAndKeptAspectShapeWhatIsDrawn) {
    SoftwareTarget target(200, 100);
    scene.system<RenderSystem>().setTarget(target.renderer);
    // Screen pixels: the rect spans x 50..150 and y 20..80 (from the top).
    Image& card = image("card", {0, 0}, {100, 60});
    card.color = kRed;
    card.cornerRadius = 20;
    scene.frame(0.02f);
    EXPECT_TRUE(sameColor(target.pixel(100, 50), kRed));
    EXPECT_TRUE(sameColor(target.pixel(100, 21), kRed));  // the straight top edge
    EXPECT_TRUE(sameColor(target.pixel(51, 21), kEmpty));  // cut away at the corner
    EXPECT_TRUE(sameColor(target.pixel(62, 32), kRed));    // inside the curve

    // A 2:1 sprite kept in proportion inside a square: 100 x 50, letterboxed.
    card.cornerRadius = 0;
    card.getComponent<RectTransform>()->setSizeDelta({100, 100});
    card.setSprite(Sprite::wholeTexture(Texture::solid(64, 32, kRed)));
    card.color = Color::white();
    card.preserveAspect = true;
    scene.frame(0.02f);
    EXPECT_TRUE(sameColor(target.pixel(100, 50), kRed));
    EXPECT_TRUE(sameColor(target.pixel(100, 72), kRed));
    EXPECT_TRUE(sameColor(target.pixel(100, 80), kEmpty));  // the letterbox below the picture
    EXPECT_TRUE(sameColor(target.pixel(100, 20), kEmpty));  // and above it
}
