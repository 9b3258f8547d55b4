/*
 * Sizes a sprite to cover its parent camera's view and chooses which picture it shows. start()
 * records the sprite's given size and picture; lateUpdate then works from those records every
 * frame, so changes of view or of the enabled SceneBackdrop are picked up without any
 * notification.
 */
#include "platform/camera/backdrop_fit.h"

#include <algorithm>

#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/latest_enabled.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"

namespace slime {

SLIME_REGISTER_COMPONENT(SceneBackdrop);
SLIME_REGISTER_COMPONENT(BackdropFit);

void SceneBackdrop::describe(Describer& d) { d.field("sprite", sprite); }

void SceneBackdrop::onEnable() { LatestEnabled<SceneBackdrop>::add(this); }
void SceneBackdrop::onDisable() { LatestEnabled<SceneBackdrop>::remove(this); }

const Asset<Sprite>* SceneBackdrop::current() {
    SceneBackdrop* b = LatestEnabled<SceneBackdrop>::latest([](SceneBackdrop& c) { return bool(c.sprite); });
    return b ? &b->sprite : nullptr;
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
    // A zero base size, as before start() has found a sprite, would divide by zero below.
    if (!sprite || !camera || baseSize_.x <= 0 || baseSize_.y <= 0) return;
    const Asset<Sprite>* shown = SceneBackdrop::current();
    if (!shown) shown = &own_;
    if (sprite->sprite.get() != shown->get()) sprite->sprite.set(shown->shared(), shown->path());
    const Vec2 view = camera->viewHalfExtents() * 2.f;
    // The larger ratio covers both axes: a 10 x 12 picture in an 8 x 16 view gives max(1, 0.8,
    // 1.33), so it grows to about 13.3 x 16.
    const float scale = std::max({1.f, view.x / baseSize_.x, view.y / baseSize_.y});
    sprite->setSize(baseSize_ * scale);
}

}  // namespace slime
