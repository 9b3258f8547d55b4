#include "platform/camera/backdrop_fit.h"

#include <algorithm>
#include <vector>

#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"

namespace slime {

SLIME_REGISTER_COMPONENT(SceneBackdrop);
SLIME_REGISTER_COMPONENT(BackdropFit);

namespace {
std::vector<SceneBackdrop*>& enabledBackdrops() {
    static std::vector<SceneBackdrop*> list;
    return list;
}
}  // namespace

void SceneBackdrop::describe(Describer& d) { d.field("sprite", sprite); }

void SceneBackdrop::onEnable() {
    auto& list = enabledBackdrops();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.push_back(this);
}

void SceneBackdrop::onDisable() {
    auto& list = enabledBackdrops();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

const Asset<Sprite>* SceneBackdrop::current() {
    auto& list = enabledBackdrops();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->sprite) return &(*it)->sprite;
    return nullptr;
}

void BackdropFit::start() {
    if (SpriteRenderer* sprite = getComponent<SpriteRenderer>()) {
        baseSize_ = sprite->size();
        own_.set(sprite->sprite.shared(), sprite->sprite.path());
    }
}

void BackdropFit::lateUpdate() {
    SpriteRenderer* sprite = getComponent<SpriteRenderer>();
    Camera* camera = gameObject().getComponentInParent<Camera>();
    if (!sprite || !camera || baseSize_.x <= 0 || baseSize_.y <= 0) return;
    const Asset<Sprite>* shown = SceneBackdrop::current();
    if (!shown) shown = &own_;
    if (sprite->sprite.get() != shown->get()) sprite->sprite.set(shown->shared(), shown->path());
    const Vec2 view = camera->viewHalfExtents() * 2.f;
    const float scale = std::max({1.f, view.x / baseSize_.x, view.y / baseSize_.y});
    sprite->setSize(baseSize_ * scale);
}

}  // namespace slime
