#pragma once
// Base of everything attached to a scene object. Every hook is optional.
//
// Life cycle: awake() right after creation (or when the object first becomes active in the
// hierarchy); onEnable()/onDisable() whenever the component becomes active and enabled or stops
// being so; start() once, before the first fixedUpdate() or update() that the component receives;
// onDestroy() when it is really destroyed (end of frame after destroy(), or with its scene).
#include <string_view>

#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace slime {

class SceneObject;
class Transform;
class Scene;
class Collider;
struct Collision;
class Describer;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Scene& scene() const;
    const std::string& tag() const;
    bool compareTag(std::string_view t) const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }
    bool awoken() const { return awoken_; }

    // Type name as registered (the "type" of a template component); "" when unregistered.
    std::string_view typeName() const;

    // Fields and callable methods by name; see describe.h.
    virtual void describe(Describer&) {}

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onDestroy() {}
    virtual void onApplicationQuit() {}

    // Starts a timed sequence owned by this component (runs up to its first wait right away).
    SequenceId startSequence(Sequence seq);
    void stopSequence(SequenceId id);
    void stopAllSequences();

    template <class T>
    T* getComponent() const;

private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledNotified_ = false;  // onEnable sent and not yet balanced by onDisable
};

}  // namespace slime

#include "platform/core/scene_object.h"

namespace slime {
template <class T>
T* Component::getComponent() const {
    return owner_->getComponent<T>();
}
inline bool Component::compareTag(std::string_view t) const { return owner_->compareTag(t); }
}  // namespace slime
