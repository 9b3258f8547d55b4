#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/event_trigger.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/ui_fixture.h"

using namespace slime;
using slime::test::UiTest;

TEST_F(UiTest, TopmostTargetTakesThePress) {
    int back = 0, front = 0;
    button("back", {0, 0}, {400, 400}, back);
    button("front", {100, 0}, {100, 100}, front);
    click(at(100, 0));  // on both: the later sibling is drawn over the other
    click(at(-100, 0));  // only on the back one
    click(at(500, 0));   // on nothing
    EXPECT_EQ(front, 1);
    EXPECT_EQ(back, 1);
    // A graphic that is no raycast target lets the pointer through.
    scene.find("front")->getComponent<Image>()->raycastTarget = false;
    click(at(100, 0));
    EXPECT_EQ(back, 2);
}

TEST_F(UiTest, HitTestingHonoursCanvasGroups) {
    struct Case {
        const char* name;
        float alpha;
        bool interactable, blocksRaycasts;
        int frontClicks, backClicks;
    };
    const Case cases[] = {
        {"open panel", 1, true, true, 1, 0},
        {"non-interactable: still covers, does not react", 1, false, true, 0, 0},
        {"blocks raycasts off: the pointer passes", 1, true, false, 0, 1},
        {"alpha 0: the pointer passes", 0, true, true, 0, 1},
    };
    for (const Case& c : cases) {
        int back = 0, front = 0;
        Button& backButton = button("back", {0, 0}, {400, 400}, back);
        SceneObject& panel = rect("panel", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}).gameObject();
        auto& group = panel.addComponent<CanvasGroup>();
        group.alpha = c.alpha;
        group.interactable = c.interactable;
        group.blocksRaycasts = c.blocksRaycasts;
        // Nested one level deeper: groups are inherited.
        SceneObject& inner = rect("inner", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, &panel).gameObject();
        Button& frontButton = button("front", {0, 0}, {100, 100}, front, &inner);
        click(at(0, 0));
        EXPECT_EQ(front, c.frontClicks) << c.name;
        EXPECT_EQ(back, c.backClicks) << c.name;
        EXPECT_EQ(frontButton.isInteractable(), c.interactable) << c.name;
        destroy(backButton.gameObject());
        destroy(panel);
        scene.frame(0.02f);
    }
}

TEST_F(UiTest, ClickNeedsPressAndReleaseOnTheSameButton) {
    int a = 0, b = 0;
    button("a", {-200, 0}, {100, 100}, a);
    button("b", {200, 0}, {100, 100}, b);
    press(at(-200, 0));
    release(at(200, 0));  // pressed a, released on b
    EXPECT_EQ(a + b, 0);
    press(at(-200, 0));
    move(at(0, 0));  // leaves a, comes back: still a click of a
    move(at(-190, 10));
    release(at(-190, 10));
    EXPECT_EQ(a, 1);
    press(at(600, 0));  // pressed on nothing, released on b
    release(at(200, 0));
    EXPECT_EQ(b, 0);
    // Two fingers at once: each is followed on its own.
    pointer(PointerEvent::Type::Down, at(-200, 0), 1);
    pointer(PointerEvent::Type::Down, at(200, 0), 2);
    pointer(PointerEvent::Type::Up, at(200, 0), 2);
    pointer(PointerEvent::Type::Up, at(200, 0), 1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}

TEST_F(UiTest, DisabledButtonIgnoresClicksAndShowsItsDisabledTint) {
    int clicks = 0;
    Button& b = button("b", {0, 0}, {100, 100}, clicks);
    b.interactable = false;
    click(at(0, 0));
    EXPECT_EQ(clicks, 0);
    DrawList list;
    ui().draw(list);
    EXPECT_EQ(b.getComponent<Image>()->tint(), b.disabledColor);
    b.interactable = true;
    press(at(0, 0));
    ui().draw(list);
    EXPECT_EQ(b.getComponent<Image>()->tint(), b.pressedColor);
    release(at(0, 0));
    EXPECT_EQ(clicks, 1);
    // Switched off between press and release: the release does not click.
    press(at(0, 0));
    b.interactable = false;
    release(at(0, 0));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, EventTriggerReportsPressAndReleaseOfAFullScreenInputArea) {
    // The play screen: an invisible stretched image with a trigger, a pause button above it.
    Image& area = rect("input area", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}).gameObject().addComponent<Image>();
    area.color = Color::clear();
    auto& trigger = area.gameObject().addComponent<EventTrigger>();
    std::vector<std::string> seen;
    trigger.pointerDown.addListener([&](Vec2 p) { seen.push_back("down " + std::to_string(int(p.x))); });
    trigger.pointerUp.addListener([&](Vec2 p) { seen.push_back("up " + std::to_string(int(p.x))); });
    trigger.drag.addListener([&](Vec2) { seen.push_back("drag"); });
    int pauses = 0;
    button("pause", {800, 400}, {100, 100}, pauses);
    press({100, 100});
    move({300, 120});
    release({400, 900});  // released anywhere: the pressed element hears it
    click(at(800, 400));
    EXPECT_EQ(seen, (std::vector<std::string>{"down 100", "drag", "up 400"}));
    EXPECT_EQ(pauses, 1);
}

namespace {
// A 400 x 100 scroll view in the screen centre, its content 1200 wide (three pages) anchored
// at its left edge, a button on the content, and a horizontal scrollbar under it.
struct ScrollTest : UiTest {
    ScrollRect* scroll = nullptr;
    Scrollbar* bar = nullptr;
    RectTransform* content = nullptr;
    RectTransform* handle = nullptr;
    int clicks = 0;
    void SetUp() override {
        UiTest::SetUp();
        RectTransform& view = rect("view", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {400, 100});
        view.gameObject().addComponent<Image>();
        content = &rect("content", {0, .5f}, {0, .5f}, {0, .5f}, {0, 0}, {1200, 100}, &view.gameObject());
        button("level", {0, 0}, {80, 80}, clicks, &content->gameObject())
            .getComponent<RectTransform>()
            ->setAnchors({0, .5f}, {0, .5f});
        scene.find("level")->getComponent<RectTransform>()->setAnchoredPosition({100, 0});
        RectTransform& track = rect("bar", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, -100}, {400, 20});
        track.gameObject().addComponent<Image>();
        RectTransform& area = rect("sliding area", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, &track.gameObject());
        handle = &rect("handle", {0, 0}, {0, 1}, {.5f, .5f}, {0, 0}, {0, 0}, &area.gameObject());
        handle->gameObject().addComponent<Image>();
        bar = &track.gameObject().addComponent<Scrollbar>();
        bar->handleRect = handle;
        scroll = &view.gameObject().addComponent<ScrollRect>();
        scroll->content = content;
        scroll->horizontalScrollbar = bar;
        scroll->inertia = false;
        scene.frame(0.02f);  // start(): the scroll view hooks up its scrollbar
    }
    void drag(Vec2 from, Vec2 to) {
        press(from);
        for (int i = 1; i <= 10; ++i) move(from + (to - from) * (float(i) / 10));
        release(to);
    }
};
}  // namespace

TEST_F(ScrollTest, ScrollbarValueFollowsADragOfTheContent) {
    EXPECT_NEAR(bar->value(), 0.f, 1e-5f);
    EXPECT_NEAR(bar->size(), 1.f / 3, 1e-5f);
    drag(at(150, 0), at(-250, 0));  // 400 px of the 800 px the content can travel
    EXPECT_NEAR(content->anchoredPosition().x, -400, 1e-3f);
    EXPECT_NEAR(bar->value(), 0.5f, 1e-4f);
    EXPECT_EQ(clicks, 0);
    drag(at(150, 0), at(-850, 0));  // past the end: clamped at the right end
    EXPECT_NEAR(bar->value(), 1.f, 1e-4f);
    EXPECT_NEAR(content->anchoredPosition().x, -800, 1e-3f);
    drag(at(-150, 0), at(-140, 40));  // a vertical drag does not move a horizontal view
    EXPECT_NEAR(content->anchoredPosition().x, -790, 1e-3f);
}

TEST_F(ScrollTest, DraggingTheScrollbarMovesTheContent) {
    // The handle is a third of the 400 px bar; it travels 266.7 px for the value's whole range.
    Vec2 corners[4];
    handle->worldCorners(corners);
    EXPECT_NEAR(corners[0].x, 760, 1e-3f);
    EXPECT_NEAR(corners[2].x, 760 + 400.f / 3, 1e-3f);
    drag(at(-140, -100), at(-140 + 400.f / 3, -100));
    EXPECT_NEAR(bar->value(), 0.5f, 1e-4f);
    EXPECT_NEAR(content->anchoredPosition().x, -400, 1e-2f);
    bar->setValue(0.25f);  // set from code (the level bar glides it)
    EXPECT_NEAR(content->anchoredPosition().x, -200, 1e-2f);
    press(at(190, -100));  // on the track past the handle: the handle jumps there
    release(at(190, -100));
    EXPECT_NEAR(bar->value(), 1.f, 1e-4f);
}

TEST_F(ScrollTest, ATapOnContentStillClicksButADragDoesNot) {
    click(at(-100, 0));  // the level button at 100 px into the content
    EXPECT_EQ(clicks, 1);
    drag(at(-100, 0), at(-60, 0));  // a drag that starts on the button scrolls instead
    EXPECT_EQ(clicks, 1);
    scroll->gameObject().addComponent<CanvasGroup>().interactable = false;
    drag(at(-100, 0), at(-300, 0));  // a non-interactable view does not scroll
    EXPECT_NEAR(content->anchoredPosition().x, 0, 1e-3f);
}
