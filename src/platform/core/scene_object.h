#pragma once
// A node of the scene: name, tag, active flag, a transform, components and children.
// The scene owns the roots; an object owns its components and its children.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace slime {

class Component;
class Scene;

class SceneObject final : public Object {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject() override;

    Scene& scene() const { return scene_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    // Asked for every contact pair in every step: tags are a few letters, compared in place rather
    // than through a library call.
    bool compareTag(std::string_view t) const {
        if (tag_.size() != t.size()) return false;
        for (size_t i = 0; i < t.size(); ++i)
            if (tag_[i] != t[i]) return false;
        return true;
    }

    bool activeSelf() const { return activeSelf_; }
    // Active and every ancestor active.
    bool activeInHierarchy() const;
    void setActive(bool active);

    SceneObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    // Moves this object under parent (nullptr: a root). Keeps the world pose when worldPositionStays.
    void setParent(SceneObject* parent, bool worldPositionStays = true);
    // Child by name or by path of names ("arm/hand"), searched among descendants in order.
    SceneObject* findChild(std::string_view path) const;
    // "root/child/grandchild".
    std::string path() const;

    // Components, in the order they were added.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component& addComponent(std::unique_ptr<Component> c);
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        return static_cast<T&>(addComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    // First component of type T (or derived from it) not pending destruction; nullptr if none.
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    // Depth-first over this object and its descendants (active ones unless includeInactive).
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;
    // getComponent<T>(), remembered until the object's components change (one is added, marked for
    // destruction or removed): for lookups made again and again, per contact and step.
    template <class T>
    T* getComponentCached() const;

    // Changes whenever a component is added, marked for destruction or removed.
    uint64_t componentsVersion() const { return componentsVersion_; }

private:
    friend class Scene;
    friend class Transform;
    friend class TemplateBuilder;
    void setActiveInHierarchyChanged(bool nowActive);

    Scene& scene_;
    Transform transform_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;

    void componentsChanged() { ++componentsVersion_; }
    // One remembered lookup: the type asked for (the address of a per-type tag) and its answer.
    struct CachedLookup {
        const void* type;
        void* found;
    };
    uint64_t componentsVersion_ = 0;
    mutable uint64_t cachedVersion_ = 0;
    mutable std::vector<CachedLookup> cachedLookups_;
};

}  // namespace slime

#include "platform/core/component.h"

namespace slime {
template <class T>
T* SceneObject::getComponent() const {
    for (auto& c : components_)
        if (!c->destroyPending())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}
template <class T>
std::vector<T*> SceneObject::getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (!c->destroyPending())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}
template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (auto& ch : children_)
        if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}
template <class T>
std::vector<T*> SceneObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (auto* t : getComponents<T>()) out.push_back(t);
    for (auto& ch : children_)
        for (auto* t : ch->getComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}
template <class T>
T* SceneObject::getComponentCached() const {
    static char typeTag;  // writable, so that no two types' tags are ever merged
    if (cachedVersion_ != componentsVersion_) {
        cachedLookups_.clear();
        cachedVersion_ = componentsVersion_;
    }
    for (const CachedLookup& lookup : cachedLookups_)
        if (lookup.type == &typeTag) return static_cast<T*>(lookup.found);
    T* found = getComponent<T>();
    cachedLookups_.push_back({&typeTag, found});
    return found;
}
template <class T>
T* SceneObject::getComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
}
}  // namespace slime
