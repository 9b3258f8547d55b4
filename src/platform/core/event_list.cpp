/*
 * Carries out the listeners configured in data. For each one it resolves the target object,
 * chooses the argument, finds the component by type name and calls the method by name, which a
 * MethodFinder picks out of the component's describe(). A listener that cannot be resolved is
 * skipped, with a warning unless its target is gone, and the rest still run.
 */
#include "platform/core/event_list.h"

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace slime {
namespace {
// Collects the callable methods of a component; ignores its fields.
class MethodFinder final : public PassiveDescriber {
public:
    explicit MethodFinder(std::string_view name) : name_(name) {}
    const MethodSlot* found() const { return found_ ? &slot_ : nullptr; }

    void methodSlot(const MethodSlot& m) override {
        // The first slot with the name wins. It is copied, so it does not depend on the
        // describer's argument outliving describe().
        if (!found_ && name_ == m.name) {
            slot_ = m;
            found_ = true;
        }
    }

private:
    std::string_view name_;
    MethodSlot slot_{};
    bool found_ = false;
};

// Int and float arguments convert into each other, as data rarely says which one it means.
CallArg convertArgument(const CallArg& given, const CallArg& wanted) {
    // Only the type held by wanted matters, not its value. Float to int drops the fraction (2.7
    // gives 2), Vec3 to Vec2 drops z, and a pair with no rule below passes through unchanged.
    if (given.index() == wanted.index()) return given;
    if (std::holds_alternative<int>(wanted) && std::holds_alternative<float>(given))
        return int(std::get<float>(given));
    if (std::holds_alternative<float>(wanted) && std::holds_alternative<int>(given))
        return float(std::get<int>(given));
    if (std::holds_alternative<Vec3>(wanted) && std::holds_alternative<Vec2>(given))
        return Vec3(std::get<Vec2>(given));
    if (std::holds_alternative<Vec2>(wanted) && std::holds_alternative<Vec3>(given))
        return std::get<Vec3>(given).xy();
    return given;
}
}  // namespace

bool invokeMethodByName(Component& c, std::string_view method, const CallArg& argument) {
    MethodFinder finder(method);
    c.describe(finder);
    const MethodSlot* slot = finder.found();
    if (!slot) return false;
    // A method that takes no argument gets an empty one, whatever the event carried.
    slot->invoke(c, std::holds_alternative<std::monostate>(slot->argumentKind)
                        ? CallArg{}
                        : convertArgument(argument, slot->argumentKind));
    return true;
}

void EventListBase::invokePersistent(const CallArg& eventArgument) const {
    for (const PersistentCall& call : calls_) {
        SceneObject* target = call.target.get();
        if (!target) continue;  // a destroyed target counts as absent
        const CallArg& arg = std::holds_alternative<std::monostate>(call.argument) ? eventArgument : call.argument;
        if (call.componentType == "SceneObject") {
            if ((call.method == "SetActive" || call.method == "setActive") && std::holds_alternative<bool>(arg))
                target->setActive(std::get<bool>(arg));
            else
                log::warning("event listener: object '" + call.targetPath + "' has no method '" + call.method + "'");
            continue;
        }
        Component* comp = nullptr;
        // The first component of the type is used, but one already marked for destruction is
        // passed over in favour of a later one.
        for (auto& c : target->components())
            if (!c->destroyPending() && c->typeName() == call.componentType) {
                comp = c.get();
                break;
            }
        if (!comp) {
            log::warning("event listener: object '" + call.targetPath + "' has no component '" + call.componentType + "'");
            continue;
        }
        if (!invokeMethodByName(*comp, call.method, arg))
            log::warning("event listener: component '" + call.componentType + "' has no method '" + call.method + "'");
    }
}

}  // namespace slime
