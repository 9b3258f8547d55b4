#pragma once
// The UI's part of the frame. In the input phase (after the pointer state is formed) it lays out
// every canvas and sends this frame's pointer events to the UI; in the drawing phase it draws the
// canvases over the world, in screen pixels.
//
// Hit testing: the topmost graphic under the point (last in drawing order) that is a raycast
// target, active and enabled, and whose canvas groups block raycasts and have a combined alpha
// above 0. Events then go to the first object from that graphic's object upwards with a component
// that handles them (pointer_handler.h); an element under a non-interactable group is hit but
// nothing reacts. Each pointer (mouse, each finger, a replay) is followed on its own. Below a
// RectMask2D only what lies inside the mask is drawn or hit.
#include <vector>

#include "platform/core/scene.h"
#include "platform/input/pointer_event.h"
#include "platform/render/draw_list.h"
#include "platform/ui/pointer_handler.h"

namespace slime {

class Canvas;
class Graphic;

class CanvasSystem final : public SceneSystem {
public:
    explicit CanvasSystem(Scene& scene) : scene_(scene) {}
    // After the world's renderer (1000), before the debug overlay (2000).
    int order() const override { return 1500; }

    void input() override;
    void render() override;
    void componentDestroyed(Component& c) override;

    void add(Canvas& c);
    void remove(Canvas& c);

    struct Hit {
        SceneObject* object = nullptr;
        Graphic* graphic = nullptr;
        bool interactable = true;
    };
    // The topmost hit at a screen point (object null when the point is on no UI).
    Hit raycast(Vec2 screenPoint);
    // Places every rect of every canvas from its anchors.
    void layoutAll();
    // Sends one pointer event through the UI (the input phase does this for Input::events()).
    void dispatch(const PointerEvent& e);
    // Draws every canvas into the list, in order (the drawing phase, and tests).
    void draw(DrawList& list);
    // True while some pointer pressed on the UI is still down.
    bool pointerCaptured() const;

private:
    struct Press {
        long long pointerId = 0;
        Ref<SceneObject> press;  // receives up (and click)
        Ref<SceneObject> drag;   // receives the drag events
        Vec2 pressPosition, lastPosition;
        bool dragging = false;
        bool eligibleForClick = true;
    };
    std::vector<Canvas*> sortedCanvases();
    // The first object from `from` upwards with a live component that handles `kind`.
    static SceneObject* handlerObject(SceneObject* from, PointerEventKind kind);
    static void send(SceneObject* target, PointerEventKind kind, const UiPointerEvent& e);
    Press* findPress(long long id);

    Scene& scene_;
    std::vector<Canvas*> canvases_;
    std::vector<Press> presses_;
    DrawList list_;
    SDL_Renderer* renderer_ = nullptr;  // set while render() draws: masks clip on it
};

}  // namespace slime
