#pragma once
// A screen-space canvas built in code, and a pointer to drive it.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/core/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "fresh_start.h"

namespace slime::test {

struct UiTest : ::testing::Test {
    void SetUp() override {
        test::startFresh();
        canvasObject = &scene.createObject("Canvas");
        canvasObject->addComponent<Canvas>();
    }
    void TearDown() override { Screen::setSize(1920, 1080); }

    // A rect under parent (the canvas when null).
    RectTransform& rect(const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size,
                        SceneObject* parent = nullptr) {
        SceneObject& o = scene.createObject(name, parent ? parent : canvasObject);
        auto& r = o.addComponent<RectTransform>();
        r.setAnchors(anchorMin, anchorMax);
        r.setPivot(pivot);
        r.setSizeDelta(size);
        r.setAnchoredPosition(position);
        return r;
    }
    // A centred image of `size` at `position` from the screen centre.
    Image& image(const std::string& name, Vec2 position, Vec2 size, SceneObject* parent = nullptr) {
        auto& r = rect(name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size, parent);
        return r.gameObject().addComponent<Image>();
    }
    // A button that counts its clicks.
    Button& button(const std::string& name, Vec2 position, Vec2 size, int& clicks, SceneObject* parent = nullptr) {
        Image& img = image(name, position, size, parent);
        auto& b = img.gameObject().addComponent<Button>();
        b.onClick.addListener([&clicks] { ++clicks; });
        return b;
    }

    CanvasSystem& ui() { return scene.system<CanvasSystem>(); }
    // Screen point of an offset from the centre of a 1920 x 1080 screen.
    static Vec2 at(float x, float y) { return {960 + x, 540 + y}; }
    void pointer(PointerEvent::Type type, Vec2 p, long long id = PointerEvent::kMouse) {
        ui().layoutAll();
        ui().dispatch({type, p, id});
    }
    void press(Vec2 p) { pointer(PointerEvent::Type::Down, p); }
    void move(Vec2 p) { pointer(PointerEvent::Type::Move, p); }
    void release(Vec2 p) { pointer(PointerEvent::Type::Up, p); }
    void click(Vec2 p) {
        press(p);
        release(p);
    }

    Scene scene;
    SceneObject* canvasObject = nullptr;
};

}  // namespace slime::test
