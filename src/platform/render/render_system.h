#pragma once
// Draws the world through the main camera each frame: clears to the camera's background colour,
// then every active renderer in sorting order. Without a target (tests) nothing is drawn, but the
// order can still be asked for.
#include <vector>

#include "platform/core/scene.h"
#include "platform/render/draw_list.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace slime {

class Renderer;

class RenderSystem final : public SceneSystem {
public:
    explicit RenderSystem(Scene&) {}
    int order() const override { return 1000; }  // world first; the UI and the debug overlay draw after

    // The SDL renderer everything draws into (the window's, or a software one on a surface);
    // `picture` is that surface, which the fast software path fills directly.
    void setTarget(SDL_Renderer* target, SDL_Surface* picture = nullptr) {
        target_ = target;
        picture_ = picture;
    }
    SDL_Renderer* target() const { return target_; }
    SDL_Surface* picture() const { return picture_; }

    void add(Renderer& r);
    void remove(Renderer& r);
    // Active renderers in drawing order.
    std::vector<Renderer*> sortedRenderers() const;

    // Last frame's counts (the debug overlay shows them).
    int drawCalls() const { return drawCalls_; }
    int triangles() const { return triangles_; }

    void render() override;
    void componentDestroyed(Component& c) override;

private:
    void sortInto(std::vector<Renderer*>& out) const;
    SDL_Renderer* target_ = nullptr;
    SDL_Surface* picture_ = nullptr;
    std::vector<Renderer*> renderers_;
    std::vector<Renderer*> sorted_;  // reused every frame
    DrawList list_;
    int drawCalls_ = 0;
    int triangles_ = 0;
};

}  // namespace slime
