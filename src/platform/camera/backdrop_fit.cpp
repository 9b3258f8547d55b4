#include "platform/camera/backdrop_fit.h"

#include <algorithm>

#include "platform/core/component_registry.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"

namespace slime {

SLIME_REGISTER_COMPONENT(BackdropFit);

void BackdropFit::start() {
    if (SpriteRenderer* sprite = getComponent<SpriteRenderer>()) baseSize_ = sprite->size();
}

void BackdropFit::lateUpdate() {
    SpriteRenderer* sprite = getComponent<SpriteRenderer>();
    Camera* camera = gameObject().getComponentInParent<Camera>();
    if (!sprite || !camera || baseSize_.x <= 0 || baseSize_.y <= 0) return;
    const Vec2 view = camera->viewHalfExtents() * 2.f;
    const float scale = std::max({1.f, view.x / baseSize_.x, view.y / baseSize_.y});
    sprite->setSize(baseSize_ * scale);
}

}  // namespace slime
