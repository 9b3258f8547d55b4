/*
 * Keeps a list of renderers it does not own and draws the active ones through the main camera each
 * frame. A frame clears the target, sorts the renderers into a reused array, lets each add
 * triangles to the shared draw list, then flushes it and copies its counts.
 */
#include "platform/render/render_system.h"

#include <SDL.h>

#include <algorithm>

#include "platform/render/camera.h"
#include "platform/debug/scoped_timer.h"
#include "platform/render/renderer.h"

namespace slime {

void RenderSystem::add(Renderer& r) {
    if (std::find(renderers_.begin(), renderers_.end(), &r) == renderers_.end()) renderers_.push_back(&r);
}

void RenderSystem::remove(Renderer& r) { std::erase(renderers_, &r); }

// Compares addresses only, so the dying component need not be cast to Renderer.
void RenderSystem::componentDestroyed(Component& c) {
    std::erase_if(renderers_, [&c](Renderer* r) { return static_cast<Component*>(r) == &c; });
}

void RenderSystem::sortInto(std::vector<Renderer*>& out) const {
    out.clear();
    for (Renderer* r : renderers_)
        if (!r->destroyPending() && r->isActiveAndEnabled()) out.push_back(r);
    // Layer outranks order: layer 0 with order 5 draws before layer 1 with order -3. The id
    // settles ties, as std::sort alone could swap equal renderers.
    std::sort(out.begin(), out.end(), [](const Renderer* a, const Renderer* b) {
        if (a->sortingLayer != b->sortingLayer) return a->sortingLayer < b->sortingLayer;
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->instanceId() < b->instanceId();  // ids grow with creation
    });
}

std::vector<Renderer*> RenderSystem::sortedRenderers() const {
    std::vector<Renderer*> out;
    sortInto(out);
    return out;
}

void RenderSystem::render() {
    if (!target_) return;
    debug::ScopedTimer timer("draw world");
    Camera* cam = Camera::main();
    Color bg = cam ? cam->backgroundColor : Color::black();
    auto to8 = [](float v) { return Uint8(mathf::clamp01(v) * 255.f + 0.5f); };
    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(target_, to8(bg.r), to8(bg.g), to8(bg.b), to8(bg.a));
    SDL_RenderClear(target_);
    // Reset before the camera check, so a frame without a camera reports zero.
    drawCalls_ = triangles_ = 0;
    if (!cam) {
        timer.dismiss();  // nothing drawn: no timing
        return;
    }
    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND);
    list_.restart(target_, cam->viewMapping(), picture_);
    sortInto(sorted_);
    for (Renderer* r : sorted_) r->draw(list_);
    // The last batch is counted only when flushed, so this must come before reading drawCalls().
    list_.flush();
    drawCalls_ = list_.drawCalls();
    triangles_ = list_.triangles();
}

}  // namespace slime
