#pragma once
// Event lists: listeners added in code plus listeners configured in data. A configured listener
// names a target object (path), a component type on it, a method listed by that component's
// describe(), and optionally a constant argument; without one, the event's own argument is passed
// when the method takes it. Configured listeners run first, then code listeners, in order added.
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/describe.h"
#include "platform/core/object.h"

namespace slime {

class SceneObject;

class EventListBase {
public:
    struct PersistentCall {
        Ref<SceneObject> target;
        std::string targetPath;     // as written in the data, for messages
        std::string componentType;  // registered type name; "SceneObject" addresses the object itself
        std::string method;
        CallArg argument;           // monostate: pass the event's argument (if any)
    };
    virtual ~EventListBase() = default;

    std::vector<PersistentCall>& persistentCalls() { return calls_; }
    const std::vector<PersistentCall>& persistentCalls() const { return calls_; }
    void addPersistentCall(PersistentCall call) { calls_.push_back(std::move(call)); }
    virtual size_t listenerCount() const { return calls_.size(); }

protected:
    void invokePersistent(const CallArg& eventArgument) const;
    std::vector<PersistentCall> calls_;
};

template <class... Args>
class EventList : public EventListBase {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = uint64_t;

    ListenerId addListener(Listener fn) {
        listeners_.push_back({nextId_, std::move(fn)});
        return nextId_++;
    }
    void removeListener(ListenerId id) {
        std::erase_if(listeners_, [id](auto& l) { return l.id == id; });
    }
    void removeAllListeners() { listeners_.clear(); }
    size_t listenerCount() const override { return calls_.size() + listeners_.size(); }

    void invoke(Args... args) const {
        invokePersistent(toCallArg(args...));
        auto snapshot = listeners_;  // listeners may add or remove listeners
        for (auto& l : snapshot) l.fn(args...);
    }

private:
    static CallArg toCallArg() { return {}; }
    template <class A>
    static CallArg toCallArg(const A& a) {
        using T = std::remove_cvref_t<A>;
        if constexpr ((std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
                       std::is_same_v<T, std::string> || std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> ||
                       std::is_same_v<T, Color>))
            return CallArg(a);
        else
            return {};
    }
    template <class A, class B, class... More>
    static CallArg toCallArg(const A&, const B&, const More&...) {
        return {};
    }
    struct Entry {
        ListenerId id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    ListenerId nextId_ = 1;
};

// Calls a method listed by a component's describe() by name; false when there is none.
bool invokeMethodByName(Component& c, std::string_view method, const CallArg& argument);

}  // namespace slime
