// Small components for demo and test scenes.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/physics2d/collider.h"
#include "platform/core/scene.h"
#include "platform/core/template.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progress/coin.h"
#include "progress/goal.h"
#include "progress/revive_point.h"
#include "progress/level.h"
#include "progress/level_mananger.h"

namespace slime {

// Falls under constant gravity (semi-implicit Euler in fixed steps); proves the fixed step and the
// trace without any physics engine.
class fallUnderGravity final : public Component {
public:
    Vec2 gravity{0, -9.81f};
    Vec2 velocity{};
    void describe(Describer& d) override {
        d.field("gravity", gravity);
        d.field("velocity", velocity);
    }
    void fixedUpdate() override {
        float dt = Time::fixedDeltaTime();
        velocity += gravity * dt;
        transform().setPosition(transform().position() + Vec3(velocity * dt));
    }
};
SLIME_REGISTER_COMPONENT(fallUnderGravity);

// On a camera: frames the whole of the level being played (its camera bounds and every solid
// collider, plus `margin` world units around them), for level previews and screenshots. With a `marker` template and a
// `markers` parent on a screen canvas, it labels every checkpoint (with its price) and the goal,
// and `title` sums the level up: what a level designer checks before a level ships.
class levelPreview final : public Component {
public:
    float margin = 0.5f;
    Asset<Template> marker;    // a RectTransform with a Text among its children
    Ref<SceneObject> markers;  // parent of the labels, on a canvas of screen pixels
    Ref<Text> title;
    void describe(Describer& d) override {
        d.field("margin", margin);
        d.field("marker", marker);
        d.field("markers", markers);
        d.field("title", title);
    }
    void lateUpdate() override {
        Camera* cam = getComponent<Camera>();
        levelMananger* m = levelMananger::instance.get();
        if (!cam || !m || !m->nowLevelInstance || !m->nowLevelInstance->polyCollider) return;
        Level& level = *m->nowLevelInstance;
        // The camera bounds, and whatever solid sticks out of them (a tall wall, a low floor).
        Bounds b = level.polyCollider->bounds();
        for (Collider* c : level.gameObject().getComponentsInChildren<Collider>(false)) {
            if (c->isTrigger()) continue;
            const Bounds o = c->bounds();
            b.min = {std::min(b.min.x, o.min.x), std::min(b.min.y, o.min.y)};
            b.max = {std::max(b.max.x, o.max.x), std::max(b.max.y, o.max.y)};
        }
        const Vec2 half = b.extents() + Vec2{margin, margin};
        cam->orthographicSize = std::max(half.y, half.x / cam->aspect());
        const Vec2 c = b.center();
        transform().setPosition({c.x, c.y, transform().position().z});
        if (labelled_.get() != &level) label(level);
        for (auto& [label, at] : labels_)
            if (label && at)
                if (auto* rt = label->getComponent<RectTransform>()) {
                    const Vec3 p = cam->worldToScreenPoint(at->transform().position() + Vec3{0, 2.6f, 0});
                    // Kept on the picture: a flag at the level's edge still shows its whole label.
                    const float half = rt->sizeDelta().x * 0.5f;
                    rt->setAnchoredPosition({std::clamp(p.x, half, std::max(half, float(cam->pixelWidth()) - half)), p.y});
                }
    }

private:
    void label(Level& level) {
        labelled_ = &level;
        for (auto& [label, at] : labels_)
            if (label) destroy(label.get());
        labels_.clear();
        auto add = [&](SceneObject& at, const std::string& text) {
            if (!marker || !markers) return;
            SceneObject* label = scene().instantiate(*marker, markers.get());
            if (!label) return;
            if (Text* t = label->getComponentInChildren<Text>(true)) t->text = text;
            labels_.push_back({label, &at});
        };
        for (size_t i = 0; i < level.savePoints.size(); ++i) {
            revivePoint* p = level.savePoints[i].get();
            if (!p) continue;
            add(p->gameObject(), i == 0 ? std::string("start")
                                        : "checkpoint " + std::to_string(i) + " · " +
                                              (p->coin == 0 ? std::string("free")
                                                            : std::to_string(p->coin) + (p->coin == 1 ? " coin" : " coins")));
        }
        if (level.goal) add(level.goal->gameObject(), "goal");
        if (title) {
            const size_t coins = level.coin ? level.coin->getComponentsInChildren<coin>(true).size() : 0;
            const size_t zones = level.reviveBox ? level.reviveBox->getComponentsInChildren<reviveBox>(true).size() : 0;
            title->text = level.gameObject().name() + " · " + std::to_string(coins) + " coins · " +
                          std::to_string(zones) + " death zones · " + std::to_string(level.machines.size()) +
                          " mechanics";
        }
    }
    Ref<Level> labelled_;
    std::vector<std::pair<Ref<SceneObject>, Ref<SceneObject>>> labels_;
};
SLIME_REGISTER_COMPONENT(levelPreview);

}  // namespace slime
