/*
 * Registers each object under a new id with a life token; the destructor undoes both, while
 * destroy() only passes a request to the owning scene.
 */
#include "platform/core/object.h"

#include <unordered_map>

#include "platform/core/scene.h"

namespace slime {
namespace {
uint32_t nextId = 1;
std::unordered_map<uint32_t, Object*>& liveObjects() {
    static std::unordered_map<uint32_t, Object*> m;
    return m;
}
}  // namespace

void detail::LifeTokenHandle::deleteToken(LifeToken* token) noexcept { delete token; }

Object::Object() : id_(nextId++), token_(new detail::LifeToken{this}) {
    liveObjects()[id_] = this;
}

Object::~Object() {
    // Refs may still share the token, so it is emptied here and freed by its last handle.
    token_->target = nullptr;
    liveObjects().erase(id_);
}

Object* Object::findById(uint32_t id) {
    auto it = liveObjects().find(id);
    return it == liveObjects().end() ? nullptr : it->second;
}

void destroy(Object* obj) {
    if (!obj || obj->destroyPending_) return;
    Scene* scene = nullptr;
    if (auto* so = dynamic_cast<SceneObject*>(obj))
        scene = &so->scene();
    else if (auto* c = dynamic_cast<Component*>(obj))
        scene = &c->scene();
    // An Object that is neither a SceneObject nor a Component leaves scene null and is ignored.
    if (scene) scene->requestDestroy(*obj);
}

}  // namespace slime
