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
        placeLabels(*cam, b.max.y);
    }

private:
    // Each label over its flag, kept on the picture (a flag at the level's edge still shows its whole
    // label). Where the picture has room above the level (a long level in a portrait picture), the
    // labels stand there rather than over the level; a label that would cover one already placed goes
    // up a row. Pins stretch down to the flags.
    void placeLabels(Camera& cam, float levelTop) {
        constexpr float kTitleRoom = 100;  // pixels under the top edge kept for the title
        const float above = cam.worldToScreenPoint({0, levelTop, 0}).y + 12;
        struct Placed {
            float x0, x1, y0, y1;
        };
        std::vector<Placed> placed;
        for (auto& [label, at] : labels_) {
            if (!label || !at) continue;
            auto* rt = label->getComponent<RectTransform>();
            if (!rt) continue;
            const Vec3 p = cam.worldToScreenPoint(at->transform().position() + Vec3{0, 2.6f, 0});
            const Vec2 size = rt->sizeDelta();
            const float x = std::clamp(p.x, size.x / 2, std::max(size.x / 2, float(cam.pixelWidth()) - size.x / 2));
            float y = p.y;
            if (above > y && above + 3 * (size.y + 6) < float(cam.pixelHeight()) - kTitleRoom) y = above;
            for (bool moved = true; moved;) {
                moved = false;
                for (const Placed& o : placed)
                    if (x - size.x / 2 < o.x1 && x + size.x / 2 > o.x0 && y < o.y1 && y + size.y > o.y0) {
                        y = o.y1 + 6;
                        moved = true;
                    }
            }
            placed.push_back({x - size.x / 2, x + size.x / 2, y, y + size.y});
            rt->setAnchoredPosition({x, y});
            if (SceneObject* pin = label->findChild("pin"))
                if (auto* pr = pin->getComponent<RectTransform>()) pr->setSizeDelta({pr->sizeDelta().x, 40 + (y - p.y)});
        }
    }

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
