/*
 * Builds images, run-time meshes and texts on the canvas of UiTest, draws them into a DrawList and
 * judges the result by its triangle count, with no pixels involved. Hit tests and text
 * measurements ask the components directly. Every draw that is counted gets a list of its own, so
 * a count belongs to one state of the scene. Something invisible is expected to add no triangles
 * at all, which is how fading and a missing font are checked.
 */
#include <gtest/gtest.h>

#include "platform/render/draw_list.h"
#include "platform/ui/canvas_renderer.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_fixture.h"

using namespace slime;
using slime::test::UiTest;

TEST_F(UiTest, FadedGroupsAndCirclesShapeWhatIsDrawnAndHit) {
    Image& square = image("square", {0, 0}, {100, 100});
    Image& circle = image("circle", {300, 0}, {200, 200});
    circle.shape = Image::Shape::Circle;
    DrawList list;
    ui().draw(list);
    EXPECT_EQ(list.triangles(), 2 + 96);
    // The radius is 100, so 99 to the side is inside. The offset (80, 80) lies about 113 from the
    // centre, yet still within the 200 x 200 rect.
    EXPECT_TRUE(circle.hitTest(at(300 + 99, 0)));
    EXPECT_FALSE(circle.hitTest(at(300 + 80, 80)));  // inside the square, outside the circle
    EXPECT_TRUE(square.hitTest(at(45, 45)));
    // The wipe starts at scale zero: nothing is hit then.
    circle.transform().setLocalScale({0, 0, 1});
    EXPECT_FALSE(circle.hitTest(at(300, 0)));
    // The group sits on the square alone; the circle is its sibling and is not faded with it.
    auto& group = square.gameObject().addComponent<CanvasGroup>();
    group.alpha = 0;
    DrawList faded;
    ui().draw(faded);
    // Only the square's 2 triangles are gone. The circle keeps its 96 although its scale is zero.
    EXPECT_EQ(faded.triangles(), 96);
}

TEST_F(UiTest, CanvasRendererDrawsItsRunTimeMesh) {
    auto& r = rect("mid", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100}).gameObject().addComponent<CanvasRenderer>();
    Mesh quad;
    quad.setVertices({{-5, -20, 0}, {-10, 20, 0}, {10, 20, 0}, {5, -20, 0}});
    quad.setUV({{0, 0}, {1, 0}, {1, 1}, {1, 0}});
    // Both triangles share the edge from vertex 0 to 2 and form a trapezoid, 10 wide at the bottom
    // and 20 at the top.
    quad.setTriangles({0, 1, 2, 0, 2, 3});
    r.SetMesh(quad);
    r.SetMaterial(std::make_shared<Material>(), Texture::solid(4, 4, Color::white()));
    DrawList list;
    ui().draw(list);
    EXPECT_EQ(list.triangles(), 2);
    EXPECT_EQ(r.vertexCount(), 4);
    r.SetAlpha(0);
    DrawList hidden;
    ui().draw(hidden);
    EXPECT_EQ(hidden.triangles(), 0);
    EXPECT_FALSE(ui().raycast(at(0, 0)).object);  // a mesh is no raycast target by default
}

TEST_F(UiTest, TextPicksItsFontByLanguageAndRendersBothScripts) {
    EXPECT_TRUE(containsCjk("开始游戏"));
    EXPECT_TRUE(containsCjk("Level 1 关卡"));
    // The dash and the accented letter lie outside ASCII, so a check for non-ASCII bytes would
    // wrongly pass this as Chinese.
    EXPECT_FALSE(containsCjk("Start — café"));
    auto& zh = rect("zh", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {600, 100}).gameObject().addComponent<Text>();
    zh.text = "开始游戏";
    zh.fontSize = 48;
    auto& en = rect("en", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {600, 100}).gameObject().addComponent<Text>();
    en.text = "Start";
    en.fontSize = 48;
    EXPECT_EQ(zh.effectiveFont()->name(), "fonts/chinese");
    EXPECT_EQ(en.effectiveFont()->name(), "fonts/english");
    // Asserted because the sizes measured below mean nothing without the real fonts.
    ASSERT_TRUE(zh.effectiveFont()->available()) << "fonts-wqy-microhei is installed by scripts/setup-deps";
    ASSERT_TRUE(en.effectiveFont()->available()) << "fonts-dejavu-core is installed by scripts/setup-deps";
    Vec2 zs = zh.preferredSize(), es = en.preferredSize();
    EXPECT_GT(zs.x, 4 * 40.f);  // four full-width characters
    EXPECT_GT(es.x, 60.f);
    EXPECT_GT(zs.y, 40.f);
    // Wrapped at the rect's width.
    en.text = "one two three four five six seven eight nine ten";
    // The anchors coincide, so the size delta is the rect's size: 200 wide. A height above 96,
    // twice the font size, then shows that the text took several lines.
    en.getComponent<RectTransform>()->setSizeDelta({200, 300});
    EXPECT_LE(en.preferredSize().x, 200.f);
    EXPECT_GT(en.preferredSize().y, 2 * 48.f);
}

TEST_F(UiTest, MissingFontIsAWarningNotACrash) {
    auto& t = rect("t", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {600, 100}).gameObject().addComponent<Text>();
    t.text = "hello";
    std::string error;
    // Loading an unknown name still succeeds. The failure shows in available(), in a draw without
    // triangles and in the logged warning.
    ASSERT_TRUE(t.font.load("fonts/no_such_font", error)) << error;
    EXPECT_FALSE(t.getFont()->available());
    DrawList list;
    ui().draw(list);
    EXPECT_EQ(list.triangles(), 0);
    bool warned = false;
    for (auto& l : log::history()) warned |= l.text.find("font 'fonts/no_such_font' not found") != std::string::npos;
    EXPECT_TRUE(warned);
}
