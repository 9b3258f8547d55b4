#include "mechanics/platforms/friction_share.h"

#include <cstring>

#include "platform/core/describe.h"
#include "platform/core/scene_object.h"

namespace slime {

namespace {
constexpr const char* kFrictionType = "moveObjectFriction";
constexpr const char* kShareField = "vPercent";

class ShareWriter final : public PassiveDescriber {
public:
    explicit ShareWriter(float share) : share_(share) {}
    void field(const char* name, float& v) override {
        if (std::strcmp(name, kShareField) == 0) v = share_;
    }
    using PassiveDescriber::field;

private:
    float share_;
};
}  // namespace

Component* componentOfType(const SceneObject& object, std::string_view type) {
    for (const auto& c : object.components())
        if (!c->destroyPending() && c->typeName() == type) return c.get();
    return nullptr;
}

Component* findFrictionShare(const SceneObject& object) { return componentOfType(object, kFrictionType); }

void setFrictionShare(Component* friction, float share) {
    if (!friction) return;
    ShareWriter writer(share);
    friction->describe(writer);
}

}  // namespace slime
