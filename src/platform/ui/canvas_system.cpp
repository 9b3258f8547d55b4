#include "platform/ui/canvas_system.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"
#include "platform/debug/scoped_timer.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_mask.h"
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

// The screen box that a mask (or several nested ones) leaves visible.
struct Clip {
    bool active = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // screen units, y up
    bool empty() const { return active && (x1 <= x0 || y1 <= y0); }
    bool contains(Vec2 p) const { return !active || (p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1); }
    // This clip narrowed by the masks on one object (itself when it has none).
    Clip enter(const SceneObject& o) const {
        Clip c = *this;
        for (auto& comp : o.components()) {
            auto* m = dynamic_cast<RectMask2D*>(comp.get());
            if (!m || !m->enabled() || m->destroyPending()) continue;
            auto* r = o.getComponent<RectTransform>();
            if (!r) continue;
            Vec2 w[4];
            r->worldCorners(w);
            float ax = w[0].x, ay = w[0].y, bx = w[0].x, by = w[0].y;
            for (Vec2 q : w) {
                ax = std::min(ax, q.x), ay = std::min(ay, q.y);
                bx = std::max(bx, q.x), by = std::max(by, q.y);
            }
            if (!c.active) c = {true, ax, ay, bx, by};
            else c = {true, std::max(c.x0, ax), std::max(c.y0, ay), std::min(c.x1, bx), std::min(c.y1, by)};
        }
        return c;
    }
    bool operator==(const Clip&) const = default;
};

// Depth-first over the active UI below a canvas in drawing order, with the groups' state and the
// masks' clip. clipChanged(clip) runs whenever the clip for what follows changes (into a masked
// subtree and back out of it).
template <class Visit, class ClipChanged>
void walk(SceneObject& o, const GroupState& parent, const Clip& clip, Visit& visit, ClipChanged& clipChanged) {
    if (!o.activeSelf() || o.destroyPending()) return;
    GroupState s = parent.enter(o);
    visit(o, s, clip);
    if (o.children().empty()) return;
    Clip inner = clip.enter(o);
    if (inner.empty()) return;  // nothing below can show or be hit
    if (inner != clip) clipChanged(inner);
    for (size_t i = 0; i < o.children().size(); ++i) walk(*o.children()[i], s, inner, visit, clipChanged);
    if (inner != clip) clipChanged(clip);
}
}  // namespace

void CanvasSystem::layoutAll() {
    for (Canvas* c : sortedCanvases()) {
        Transform& t = c->transform();
        // A screen canvas stays on the screen's origin at its scale factor, whatever its data says.
        const float f = c->scaleFactor();
        if (t.localPosition().xy() != Vec2{} || t.localRotation() != 0 || t.localScale() != Vec3{f, f, 1}) {
            t.setLocalPosition({0, 0, t.localPosition().z});
            t.setLocalRotation(0);
            t.setLocalScale({f, f, 1});
        }
        layoutTree(c->gameObject());
    }
}

CanvasSystem::Hit CanvasSystem::raycast(Vec2 p) {
    Hit hit;
    auto noClipChange = [](const Clip&) {};
    auto visit = [&](SceneObject& o, const GroupState& s, const Clip& clip) {
        if (!s.blocksRaycasts || s.alpha <= 0 || !clip.contains(p)) return;
        for (auto& comp : o.components()) {
            auto* g = dynamic_cast<Graphic*>(comp.get());
            if (!g || !g->raycastTarget || !g->enabled() || g->destroyPending()) continue;
            if (g->hitTest(p)) hit = {&o, g, s.interactable};
        }
    };
    for (Canvas* c : sortedCanvases()) walk(c->gameObject(), GroupState{}, Clip{}, visit, noClipChange);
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
    // Masks: what is batched so far is drawn under the old clip before the new one applies.
    auto clipChanged = [&](const Clip& clip) {
        list.flush();
        if (!renderer_) return;
        if (!clip.active) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            return;
        }
        // Screen units are pixels here (y up); SDL's clip is in pixels from the top-left corner.
        const int h = Screen::height();
        SDL_Rect r;
        r.x = int(std::floor(clip.x0));
        r.y = h - int(std::ceil(clip.y1));
        r.w = std::max(0, int(std::ceil(clip.x1)) - r.x);
        r.h = std::max(0, h - int(std::floor(clip.y0)) - r.y);
        SDL_RenderSetClipRect(renderer_, &r);
    };
    auto visit = [&list](SceneObject& o, const GroupState& s, const Clip&) {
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
    for (Canvas* c : sortedCanvases()) walk(c->gameObject(), GroupState{}, Clip{}, visit, clipChanged);
}

void CanvasSystem::render() {
    auto* rs = scene_.findSystem<RenderSystem>();
    SDL_Renderer* target = rs ? rs->target() : nullptr;
    if (!target) return;
    debug::ScopedTimer timer("draw ui");
    layoutAll();
    // One pixel per unit, y up: screen point (x, y) lands on picture pixel (x, H - y).
    ViewMapping view;
    view.width = Screen::width();
    view.height = Screen::height();
    view.pixelsPerUnit = 1;
    view.center = {view.width * 0.5f, view.height * 0.5f};
    SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_BLEND);
    list_.restart(target, view, rs->picture());
    renderer_ = target;
    draw(list_);
    list_.flush();
    SDL_RenderSetClipRect(target, nullptr);
    renderer_ = nullptr;
}

}  // namespace slime
