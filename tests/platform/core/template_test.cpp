#include <gtest/gtest.h>

#include "platform/core/component_registry.h"
#include "platform/core/event_list.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/template.h"
#include "platform/core/time.h"

using namespace slime;

namespace {
class testTarget final : public Component {
public:
    int hits = 0;
    int lastValue = 0;
    void hit() { ++hits; }
    void setValue(int v) { lastValue = v; }
    void describe(Describer& d) override {
        d.method("hit", &testTarget::hit);
        d.method("setValue", &testTarget::setValue);
    }
};
SLIME_REGISTER_COMPONENT(testTarget);

class testSwitch final : public Component {
public:
    float speed = 1;
    int count = 3;
    Vec2 offset;
    Color tint;
    std::vector<Vec2> path;
    Ref<SceneObject> other;
    Ref<testTarget> target;
    EventList<> pressed;
    EventList<int> valueChanged;
    bool awakeSawReference = false;
    void awake() override { awakeSawReference = bool(target); }
    void describe(Describer& d) override {
        d.field("speed", speed);
        d.field("count", count);
        d.field("offset", offset);
        d.field("tint", tint);
        d.field("path", path);
        d.field("other", other);
        d.field("target", target);
        d.field("pressed", pressed);
        d.field("valueChanged", valueChanged);
    }
};
SLIME_REGISTER_COMPONENT(testSwitch);

const char* kGood = R"({
  "name": "switch", "tag": "lever",
  "transform": {"position": [1, 2, 0], "rotation": 90},
  "components": [{"type": "testSwitch", "speed": 2.5, "count": 7, "offset": [1, -1], "tint": "#ff000080",
                  "path": [[0, 0], [1, 1]], "other": "door", "target": "door/hinge",
                  "pressed": [{"target": "door/hinge", "component": "testTarget", "method": "hit"}],
                  "valueChanged": [{"target": "door/hinge", "component": "testTarget", "method": "setValue"},
                                   {"target": ".", "component": "SceneObject", "method": "SetActive", "argument": true}]}],
  "children": [{"name": "door", "children": [{"name": "hinge", "components": [{"type": "testTarget"}]}]}]
})";

std::shared_ptr<Template> parse(const char* text) {
    std::string error;
    auto t = Template::parse(text, "level/test/1", error);
    EXPECT_TRUE(t) << error;
    return t;
}
}  // namespace

TEST(Templates, BuildFieldsReferencesAndEventListsByName) {
    Time::reset();
    Scene scene;
    auto t = parse(kGood);
    std::string error;
    SceneObject* root = scene.instantiate(*t, nullptr, &error);
    ASSERT_NE(root, nullptr) << error;
    auto* sw = root->getComponent<testSwitch>();
    ASSERT_NE(sw, nullptr);
    EXPECT_EQ(root->tag(), "lever");
    EXPECT_FLOAT_EQ(root->transform().rotation(), 90);
    EXPECT_FLOAT_EQ(sw->speed, 2.5f);
    EXPECT_EQ(sw->count, 7);
    EXPECT_EQ(sw->offset, Vec2(1, -1));
    EXPECT_NEAR(sw->tint.a, 128 / 255.f, 1e-6f);
    EXPECT_EQ(sw->path.size(), 2u);
    EXPECT_EQ(sw->other.get(), root->findChild("door"));
    auto* hinge = root->findChild("door/hinge")->getComponent<testTarget>();
    EXPECT_EQ(sw->target.get(), hinge);
    EXPECT_TRUE(sw->awakeSawReference);  // references are set before anything is awoken

    sw->pressed.invoke();
    sw->pressed.invoke();
    EXPECT_EQ(hinge->hits, 2);
    root->setActive(false);
    sw->valueChanged.invoke(42);  // the event's own argument reaches a method without a constant
    EXPECT_EQ(hinge->lastValue, 42);
    EXPECT_TRUE(root->activeSelf());

    // A deep copy points into the copy, not at the original.
    SceneObject& copy = scene.instantiate(*root);
    auto* copySwitch = copy.getComponent<testSwitch>();
    EXPECT_EQ(copySwitch->other.get(), copy.findChild("door"));
    EXPECT_EQ(copySwitch->count, 7);
    copySwitch->pressed.invoke();
    EXPECT_EQ(hinge->hits, 2);
    EXPECT_EQ(copy.findChild("door/hinge")->getComponent<testTarget>()->hits, 1);
}

TEST(Templates, BrokenTemplatesFailWithAMessageNamingFileObjectAndField) {
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"({"name": "a", "components": [{"type": "noSuchThing"}]})",
         "level/test/1: object 'a': unknown component type 'noSuchThing'"},
        {R"({"name": "a", "components": [{"type": "testSwitch", "sped": 1}]})",
         "level/test/1: object 'a': component 'testSwitch': field 'sped': unknown field"},
        {R"({"name": "a", "components": [{"type": "testSwitch", "count": "three"}]})",
         "level/test/1: object 'a': component 'testSwitch': field 'count': expects an integer, not a string"},
        {R"({"name": "a", "components": [{"type": "testSwitch", "other": "nowhere"}]})",
         "level/test/1: object 'a': component 'testSwitch': field 'other': dangling reference 'nowhere'"},
        {R"({"name": "a", "children": [{"name": "b"}], "components": [{"type": "testSwitch", "target": "b"}]})",
         "level/test/1: object 'a': component 'testSwitch': field 'target': object 'a/b' has no component of the referenced type"},
        {R"({"name": "a", "transform": {"position": "up"}})", "level/test/1: object 'a': field 'transform.position' expects [x, y, z]"},
    };
    for (const Case& c : cases) {
        Time::reset();
        Scene scene;
        std::string error;
        auto t = Template::parse(c.json, "level/test/1", error);
        ASSERT_TRUE(t) << error;
        SceneObject* root = scene.instantiate(*t, nullptr, &error);
        EXPECT_EQ(root, nullptr) << c.json;
        EXPECT_EQ(error, c.message);
        EXPECT_TRUE(scene.roots().empty());  // nothing half-built is left behind
    }
    std::string error;
    EXPECT_FALSE(Template::parse("{\"name\": ", "level/test/2", error));
    EXPECT_EQ(error, "level/test/2: not valid JSON");
}

TEST(Templates, ResourcePathsStayInsideTheDataFolder) {
    std::string error;
    EXPECT_FALSE(Template::loadResource("../../etc/passwd", error));
    EXPECT_NE(error.find("without '..'"), std::string::npos);
    EXPECT_FALSE(Template::loadResource("/etc/passwd", error));
    EXPECT_FALSE(Template::loadResource("level/none/99", error));
    EXPECT_NE(error.find("not found"), std::string::npos);
}
