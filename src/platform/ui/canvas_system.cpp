#include "platform/ui/canvas_system.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>

#include "platform/input/input.h"
#include "platform/render/debug_draw.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace slime {

void CanvasSystem::add(Canvas& c) {
    if (std::find(canvases_.begin(), canvases_.end(), &c) == canvases_.end()) canvases_.push_back(&c);
}

void CanvasSystem::remove(Canvas& c) { std::erase(canvases_, &c); }

void CanvasSystem::componentDestroyed(Component& c) {
    std::erase_if(canvases_, [&c](Canvas* k) { return static_cast<Component*>(k) == &c; });
}

std::vector<Canvas*> CanvasSystem::sortedCanvases() {
    std::vector<Canvas*> out;
    for (Canvas* c : canvases_)
        if (!c->destroyPending() && c->isActiveAndEnabled()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

namespace {
void layoutTree(SceneObject& o) {
    for (auto& child : o.children()) {
        if (!child->activeSelf()) continue;
        if (auto* r = child->getComponent<RectTransform>()) r->layout(false);
        layoutTree(*child);
    }
}

// Depth-first over the active UI below a canvas in drawing order, with the groups' state.
template <class Visit>
void walk(SceneObject& o, const GroupState& parent, Visit& visit) {
    if (!o.activeSelf() || o.destroyPending()) return;
    GroupState s = parent.enter(o);
    visit(o, s);
    for (size_t i = 0; i < o.children().size(); ++i) walk(*o.children()[i], s, visit);
}
}  // namespace

void CanvasSystem::layoutAll() {
    for (Canvas* c : sortedCanvases()) {
        Transform& t = c->transform();
        // A screen canvas stays on the screen's origin, whatever its data says.
        if (t.localPosition().xy() != Vec2{} || t.localRotation() != 0 || t.localScale() != Vec3{1, 1, 1}) {
            t.setLocalPosition({0, 0, t.localPosition().z});
            t.setLocalRotation(0);
            t.setLocalScale({1, 1, 1});
        }
        layoutTree(c->gameObject());
    }
}

CanvasSystem::Hit CanvasSystem::raycast(Vec2 p) {
    Hit hit;
    auto visit = [&](SceneObject& o, const GroupState& s) {
        if (!s.blocksRaycasts || s.alpha <= 0) return;
        for (auto& comp : o.components()) {
            auto* g = dynamic_cast<Graphic*>(comp.get());
            if (!g || !g->raycastTarget || !g->enabled() || g->destroyPending()) continue;
            if (g->hitTest(p)) hit = {&o, g, s.interactable};
        }
    };
    for (Canvas* c : sortedCanvases()) walk(c->gameObject(), GroupState{}, visit);
    return hit;
}

SceneObject* CanvasSystem::handlerObject(SceneObject* from, PointerEventKind kind) {
    for (SceneObject* o = from; o; o = o->parent())
        for (auto& comp : o->components()) {
            auto* h = dynamic_cast<PointerHandler*>(comp.get());
            if (h && comp->isActiveAndEnabled() && !comp->destroyPending() && h->handles(kind)) return o;
        }
    return nullptr;
}

void CanvasSystem::send(SceneObject* target, PointerEventKind kind, const UiPointerEvent& e) {
    if (!target) return;
    // Handlers may destroy or deactivate things: take the list first, check each before its call.
    std::vector<Ref<Component>> receivers;
    for (auto& comp : target->components())
        if (auto* h = dynamic_cast<PointerHandler*>(comp.get()); h && h->handles(kind)) receivers.emplace_back(comp.get());
    for (auto& r : receivers) {
        Component* c = r.get();
        if (!c || c->destroyPending() || !c->isActiveAndEnabled()) continue;
        auto* h = dynamic_cast<PointerHandler*>(c);
        switch (kind) {
            case PointerEventKind::Down: h->onPointerDown(e); break;
            case PointerEventKind::Up: h->onPointerUp(e); break;
            case PointerEventKind::Click: h->onPointerClick(e); break;
            case PointerEventKind::BeginDrag: h->onBeginDrag(e); break;
            case PointerEventKind::Drag: h->onDrag(e); break;
            case PointerEventKind::EndDrag: h->onEndDrag(e); break;
        }
    }
}

CanvasSystem::Press* CanvasSystem::findPress(long long id) {
    for (auto& p : presses_)
        if (p.pointerId == id) return &p;
    return nullptr;
}

bool CanvasSystem::pointerCaptured() const { return !presses_.empty(); }

void CanvasSystem::dispatch(const PointerEvent& pe) {
    using T = PointerEvent::Type;
    Press* press = findPress(pe.pointerId);
    UiPointerEvent e;
    e.pointerId = pe.pointerId;
    e.position = pe.position;
    if (pe.type == T::Down) {
        if (press) return;  // a second press of the same pointer without a release: keep the first
        Hit hit = raycast(pe.position);
        if (!hit.object || !hit.interactable) return;  // nothing, or a screen that ignores input
        e.pressPosition = pe.position;
        Press p;
        p.pointerId = pe.pointerId;
        p.pressPosition = p.lastPosition = pe.position;
        SceneObject* pressTarget = handlerObject(hit.object, PointerEventKind::Down);
        if (!pressTarget) pressTarget = handlerObject(hit.object, PointerEventKind::Click);
        p.press = pressTarget;
        p.drag = handlerObject(hit.object, PointerEventKind::BeginDrag);
        if (!p.press && !p.drag) return;
        presses_.push_back(p);
        send(pressTarget, PointerEventKind::Down, e);
        return;
    }
    if (!press) return;  // moves and releases of pointers that did not press the UI
    e.pressPosition = press->pressPosition;
    e.delta = pe.position - press->lastPosition;
    press->lastPosition = pe.position;
    if (pe.type == T::Move || pe.type == T::Up) {
        SceneObject* drag = press->drag.get();
        if (drag && !press->dragging && (pe.position - press->pressPosition).magnitude() >= kDragThreshold) {
            press->dragging = true;
            send(drag, PointerEventKind::BeginDrag, e);
            // Another element took the drag: the pressed one is let go without a click.
            if (press->press.get() != drag) {
                send(press->press.get(), PointerEventKind::Up, e);
                press->press = nullptr;
                press->eligibleForClick = false;
            }
        }
        if (press->dragging && pe.type == T::Move) send(press->drag.get(), PointerEventKind::Drag, e);
    }
    if (pe.type != T::Up) return;
    Press done = *press;
    std::erase_if(presses_, [&](const Press& p) { return p.pointerId == done.pointerId; });
    if (SceneObject* pressed = done.press.get()) {
        send(pressed, PointerEventKind::Up, e);
        Hit hit = raycast(pe.position);
        SceneObject* clickTarget = hit.object && hit.interactable ? handlerObject(hit.object, PointerEventKind::Click) : nullptr;
        if (done.eligibleForClick && clickTarget == pressed) send(pressed, PointerEventKind::Click, e);
    }
    if (done.dragging) send(done.drag.get(), PointerEventKind::EndDrag, e);
}

void CanvasSystem::input() {
    layoutAll();
    for (const PointerEvent& e : Input::events()) dispatch(e);
}

void CanvasSystem::draw(DrawList& list) {
    auto visit = [&list](SceneObject& o, const GroupState& s) {
        for (auto& comp : o.components()) {
            if (comp->destroyPending() || !comp->enabled()) continue;
            if (auto* b = dynamic_cast<Button*>(comp.get())) b->updateTint(s.interactable);
        }
        if (s.alpha <= 0) return;
        for (auto& comp : o.components()) {
            auto* g = dynamic_cast<Graphic*>(comp.get());
            if (g && g->enabled() && !g->destroyPending()) g->drawUi(list, s.alpha);
        }
    };
    for (Canvas* c : sortedCanvases()) walk(c->gameObject(), GroupState{}, visit);
}

void CanvasSystem::render() {
    auto* rs = scene_.findSystem<RenderSystem>();
    SDL_Renderer* target = rs ? rs->target() : nullptr;
    if (!target) return;
    auto started = std::chrono::steady_clock::now();
    layoutAll();
    // One pixel per unit, y up: screen point (x, y) lands on picture pixel (x, H - y).
    ViewMapping view;
    view.width = Screen::width();
    view.height = Screen::height();
    view.pixelsPerUnit = 1;
    view.center = {view.width * 0.5f, view.height * 0.5f};
    SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_BLEND);
    list_.restart(target, view);
    draw(list_);
    list_.flush();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    debug::profile("draw ui", ms);
}

}  // namespace slime
