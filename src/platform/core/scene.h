#pragma once
// The scene: the root objects, every component in creation order, the systems (physics, drawing,
// audio...) and the frame loop.
//
// One frame (frame(realSeconds)):
//   1. input systems
//   2. fixed steps while the accumulator holds one (at most Time::maxFixedStepsPerFrame()):
//        start() of new components, fixedUpdate() of every active component in creation order,
//        then every system's fixedStep() (the 2D physics step, triggers, collision callbacks)
//   3. start() of new components, then update() of every active component
//   4. timed sequences resume; systems' frameUpdate() (eased transitions)
//   5. lateUpdate() of components, then systems' lateUpdate() (cameras)
//   6. systems' render() (skipped while drawing is off: headless frames nobody looks at)
//   7. end of frame: what was destroyed is destroyed
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/scene_object.h"
#include "platform/core/sequence.h"

namespace slime {

class Template;

// A per-scene service that takes part in the frame. Systems run in ascending order().
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual int order() const { return 0; }
    virtual void input() {}
    virtual void fixedStep() {}
    virtual void frameUpdate() {}
    virtual void lateUpdate() {}
    virtual void render() {}
    // A component is about to be destroyed (its onDestroy has run); drop every pointer to it.
    virtual void componentDestroyed(Component&) {}
    // An object became inactive in the hierarchy, or active again.
    virtual void objectActivityChanged(SceneObject&, bool /*active*/) {}
};

class Scene {
public:
    explicit Scene(std::string name = "scene");
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene currently running (the most recently created live one).
    static Scene* current();
    const std::string& name() const { return name_; }

    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }

    // First active object with that name, or the object at that path ("a/b") from a root.
    SceneObject* find(std::string_view nameOrPath) const;
    // Like find(), inactive objects included.
    SceneObject* findIncludingInactive(std::string_view nameOrPath) const;
    std::vector<SceneObject*> findObjectsWithTag(std::string_view tag) const;
    SceneObject* findWithTag(std::string_view tag) const;
    template <class T>
    T* findObjectOfType() const;
    template <class T>
    std::vector<T*> findObjectsOfType() const;

    // Copies a template into the scene (nullptr with a message in error when it cannot be built).
    SceneObject* instantiate(const Template& tmpl, SceneObject* parent = nullptr, std::string* error = nullptr);
    // The same, placed at a world position and rotation before anything in it is awoken.
    SceneObject* instantiate(const Template& tmpl, Vec3 position, float rotation, SceneObject* parent = nullptr,
                             std::string* error = nullptr);
    // Deep copy of a live object and its subtree; references inside the copy point into the copy.
    SceneObject& instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    SceneObject& instantiate(const SceneObject& original, Vec3 position, float rotation, SceneObject* parent = nullptr);

    // One whole frame of realSeconds of real time (the unscaled frame time).
    void frame(float realSeconds);
    // Runs `frames` frames of 1/50 s each (tests and headless runs).
    void runFrames(int frames, float realSeconds = 0.02f);

    template <class S>
    S& system();
    template <class S>
    S* findSystem() const;

    SequenceRunner& sequences() { return sequences_; }

    // Whether frame() draws. Off, the frame still simulates and animates everything; only the
    // render phase is left out (a headless run draws just the frame it saves).
    void setDrawing(bool on) { drawing_ = on; }
    bool drawing() const { return drawing_; }

    // Components in creation order (entries are null once destroyed).
    const std::vector<Component*>& allComponents() const { return components_; }

    // Called by the engine on quit: onApplicationQuit() of every component.
    void applicationQuit();

    // Hooks the app uses for a per-fixed-step trace; run after the fixed step's systems.
    std::function<void()> afterFixedStep;

    // Objects built while this is set are not awoken until it drops back to zero (templates are
    // built whole, references resolved, then awoken together).
    struct BuildScope {
        explicit BuildScope(Scene& s);
        ~BuildScope();
        Scene& scene;
    };

private:
    friend class SceneObject;
    friend class Component;
    friend class SceneBuildAccess;
    friend void destroy(Object* obj);
    void registerComponent(Component& c);
    void activate(Component& c);
    void awakeTree(SceneObject& o);
    void runStarts();
    void requestDestroy(Object& o);
    void destroyNow(Object& o);
    void destroySubtree(SceneObject& o);
    void notifyActivity(SceneObject& o, bool active);
    void flushDestroyed();
    SceneSystem* addSystem(std::type_index t, std::unique_ptr<SceneSystem> s);
    SceneSystem* getSystem(std::type_index t) const;
    std::vector<SceneSystem*> systemsSnapshot() const;
    const std::vector<SceneSystem*>& phaseSystems();

    std::string name_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<Component*> components_;
    std::vector<Component*> pendingStart_;
    std::vector<Object*> pendingDestroy_;
    std::unordered_map<std::type_index, std::unique_ptr<SceneSystem>> systems_;
    std::vector<SceneSystem*> orderedSystems_;
    SequenceRunner sequences_;
    int buildDepth_ = 0;
    std::vector<detail::LifeTokenHandle> deferredAwake_;
    bool tearingDown_ = false;
    bool drawing_ = true;
    Scene* previousCurrent_ = nullptr;
    std::vector<SceneSystem*> phaseSystems_;  // the running phase's copy of orderedSystems_
};

template <class S>
S& Scene::system() {
    if (auto* s = getSystem(typeid(S))) return static_cast<S&>(*s);
    return static_cast<S&>(*addSystem(typeid(S), std::make_unique<S>(*this)));
}

template <class S>
S* Scene::findSystem() const {
    return static_cast<S*>(getSystem(typeid(S)));
}

template <class T>
T* Scene::findObjectOfType() const {
    for (Component* c : components_)
        if (c && !c->destroyPending() && c->gameObject().activeInHierarchy())
            if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Scene::findObjectsOfType() const {
    std::vector<T*> out;
    for (Component* c : components_)
        if (c && !c->destroyPending() && c->gameObject().activeInHierarchy())
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
}

}  // namespace slime
