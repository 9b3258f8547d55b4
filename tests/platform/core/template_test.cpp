/*
 * Checks how JSON text becomes live objects, through single templates, prefabs placed with
 * overrides, and whole scenes, and how bad input is refused. Small components describe their
 * fields and methods by name; parsing only reads the text, and building the objects then applies
 * fields, resolves references by path and wakes the components. A failure comes back as error text
 * that says where the fault is, and the scene must stay empty after it. The clock and the resource
 * folder are shared state, so tests reset or restore them around their own work.
 */
#include <gtest/gtest.h>

#include "platform/core/component_registry.h"
#include "platform/core/event_list.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/template.h"
#include "platform/core/time.h"

using namespace slime;

namespace {
// Receives event calls. The names given in describe() are what an event entry's "method" refers
// to, and the two counters let a test see which call arrived and with what value.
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

// Holds one field of each kind a template can fill: numbers, vector, colour, list, references to
// an object and to a component, and event lists with and without an argument. Fields that a
// template leaves out keep the defaults here, so count stays 3 unless something sets it.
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
    // Must be read here and not after the build: it tells whether target was already set at the
    // moment of waking.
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

// A component with an enum and checked fields.
class testShape final : public Component {
public:
    enum class Fill { Empty, Hatched, Solid };
    Fill fill = Fill::Empty;
    float mass = 1;
    Vec2 size{1, 1};
    std::vector<Vec2> outline{{0, 0}, {1, 0}, {0, 1}};
    void describe(Describer& d) override {
        // The names are matched to the enum by position, so their order has to follow Fill: 1 is
        // "hatched" and 2 is "solid". Inserting a value in one list but not in the other would
        // shift the names after it.
        d.field("fill", fill, {"empty", "hatched", "solid"});
        // atLeast(0) lets zero through while positive() below refuses it, for either part of the
        // vector. The defaults above satisfy all three checks.
        d.field("mass", mass, FieldCheck::atLeast(0));
        d.field("size", size, FieldCheck::positive());
        d.field("outline", outline, FieldCheck::atLeastCount(3, "points"));
    }
};
SLIME_REGISTER_COMPONENT(testShape);

// Reference paths start at the object that holds the component, so "door/hinge" is found below
// "switch" and "." is the switch itself. Of the two valueChanged entries the first has no
// "argument" and takes the event's value, while the second carries a constant of its own.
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

// Parses text that is expected to be valid. The label passed along stands in for a file name and
// is what error messages start with.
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
    // The last two hex digits of "#ff000080" are the alpha: 0x80 is 128 out of 255.
    EXPECT_NEAR(sw->tint.a, 128 / 255.f, 1e-6f);
    EXPECT_EQ(sw->path.size(), 2u);
    EXPECT_EQ(sw->other.get(), root->findChild("door"));
    auto* hinge = root->findChild("door/hinge")->getComponent<testTarget>();
    EXPECT_EQ(sw->target.get(), hinge);
    EXPECT_TRUE(sw->awakeSawReference);  // references are set before anything is awoken

    sw->pressed.invoke();
    sw->pressed.invoke();
    EXPECT_EQ(hinge->hits, 2);
    // Switched off first so that the second valueChanged entry, SetActive with the constant true,
    // has a visible effect when it turns the root on again.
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
    // The original's count is still 2 from its own two invokes; the copy's call went to the copy's
    // hinge alone.
    EXPECT_EQ(hinge->hits, 2);
    EXPECT_EQ(copy.findChild("door/hinge")->getComponent<testTarget>()->hits, 1);
}

TEST(Templates, BrokenTemplatesFailWithAMessageNamingFileObjectAndField) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each message narrows down from file label to object, then to the component and field where
    // there is one. In the case with target "b" the path is found but leads to an object without a
    // testTarget, so the text names 'a/b' as well as the object holding the reference.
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
        // Parsing accepts these texts because they are well-formed JSON. Unknown types, wrong
        // value kinds and dangling references come to light only when the objects are built.
        ASSERT_TRUE(t) << error;
        SceneObject* root = scene.instantiate(*t, nullptr, &error);
        EXPECT_EQ(root, nullptr) << c.json;
        EXPECT_EQ(error, c.message);
        EXPECT_TRUE(scene.roots().empty());  // nothing half-built is left behind
    }
}

// A broken file names the line and column where it stops being JSON, so it can be found and fixed.
TEST(Templates, ASyntaxErrorNamesItsLineAndColumn) {
    struct Case {
        const char* json;
        const char* starts;
    };
    // Columns count from 1. The first text is 9 characters long, so the fault is at column 10,
    // just past its end. The second fails at the closing brace that follows a trailing comma, and
    // the third at the quote after two spaces, where a comma was due.
    const Case cases[] = {
        {"{\"name\": ", "level/test/2: not valid JSON at line 1, column 10: "},
        {"{\"name\": \"a\",\n \"tag\": \"b\",\n}", "level/test/2: not valid JSON at line 3, column 1: "},
        {"{\"name\": \"a\"\n  \"tag\": 1}", "level/test/2: not valid JSON at line 2, column 3: "},
        {"{\"name\": tru}", "level/test/2: not valid JSON at line 1, column "},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Template::parse(c.json, "level/test/2", error));
        // rfind() with position 0 can match only at the very start, so this is a starts-with test.
        // The wording after the prefix is left open, and the next check asks only that there is
        // some.
        EXPECT_EQ(error.rfind(c.starts, 0), 0u) << error;
        EXPECT_GT(error.size(), std::string(c.starts).size()) << "says what is wrong: " << error;
    }
}

TEST(Templates, ResourcePathsStayInsideTheDataFolder) {
    std::string error;
    EXPECT_FALSE(Template::loadResource("../../etc/passwd", error));
    EXPECT_NE(error.find("without '..'"), std::string::npos);
    EXPECT_FALSE(Template::loadResource("/etc/passwd", error));
    // This path is well formed, so it gets past the path rules and fails for another reason: there
    // is no such resource.
    EXPECT_FALSE(Template::loadResource("level/none/99", error));
    EXPECT_NE(error.find("not found"), std::string::npos);
}

namespace {
// Builds a one-object template holding a testShape with the given fields; the error when it fails.
std::string loadShape(const std::string& fields, testShape::Fill* fill = nullptr, std::string* dump = nullptr) {
    Time::reset();
    Scene scene;
    std::string error;
    // The fields are pasted into the component's JSON object, so callers pass bare members such as
    // "mass": 0, separated by commas and without outer braces.
    auto t = Template::parse(R"({"name": "a", "components": [{"type": "testShape", )" + fields + "}]}", "shapes", error);
    if (!t) return error;
    SceneObject* root = scene.instantiate(*t, nullptr, &error);
    if (!root) return error;
    // The scene and its component die when this function returns, so callers get copies of the
    // value and the dump, not pointers into the object.
    if (fill) *fill = root->getComponent<testShape>()->fill;
    if (dump) *dump = dumpComponent(*root->getComponent<testShape>());
    // Empty text means success, which is why callers compare the result with "".
    return "";
}
}  // namespace

TEST(Templates, EnumFieldsTakeNamesOrNumbersAndDumpNames) {
    testShape::Fill fill{};
    std::string dump;
    EXPECT_EQ(loadShape(R"("fill": "solid")", &fill), "");
    EXPECT_EQ(fill, testShape::Fill::Solid);
    EXPECT_EQ(loadShape(R"("fill": 1)", &fill, &dump), "");
    EXPECT_EQ(fill, testShape::Fill::Hatched);
    // The template gave the number 1, yet the dump writes the name, so both spellings of a value
    // dump alike.
    EXPECT_NE(dump.find(R"("fill":"hatched")"), std::string::npos) << dump;

    // Three names allow the numbers 0 to 2, so 3 is the first one refused. A boolean is turned
    // down as the wrong kind and is not read as 0 or 1.
    const std::pair<const char*, const char*> bad[] = {
        {R"("fill": "soild")", "unknown name 'soild'; expects one of empty, hatched, solid"},
        {R"("fill": 3)", "no value 3; expects one of empty, hatched, solid"},
        {R"("fill": true)", "expects a name (empty, hatched, solid), not a boolean"},
    };
    for (auto& [fields, why] : bad)
        EXPECT_EQ(loadShape(fields), std::string("shapes: object 'a': component 'testShape': field 'fill': ") + why);
}

TEST(Templates, ImpossibleValuesFailNamingTheField) {
    // 1e39 is valid JSON but above the largest float, about 3.4e38, so it counts as not finite,
    // and the message shows the number as written. The size [-1e39, 1] breaks two rules and is
    // reported for this one, not for being below zero. List entries are counted from 0, so "entry
    // 2" is the third point.
    const std::pair<const char*, const char*> cases[] = {
        {R"("mass": -0.5)", "field 'mass': must be at least 0, not -0.5"},
        {R"("mass": 1e39)", "field 'mass': expects finite numbers, not 1e+39"},
        {R"("size": [2, 0])", "field 'size': must be above 0, not 0"},
        {R"("size": [-1e39, 1])", "field 'size': expects finite numbers, not [-1e+39,1]"},
        {R"("outline": [[0, 0], [1, 1]])", "field 'outline': needs at least 3 points, not 2"},
        {R"("outline": [[0, 0], [1, 1], [1e40, 0]])", "field 'outline': expects finite numbers; entry 2 is [1e+40,0]"},
    };
    for (auto& [fields, why] : cases)
        EXPECT_EQ(loadShape(fields), std::string("shapes: object 'a': component 'testShape': ") + why) << fields;
    // Zero is a possible mass, and the transform is held to finite numbers too.
    EXPECT_EQ(loadShape(R"("mass": 0, "size": [0.01, 3])"), "");
    Scene scene;
    std::string error;
    auto t = Template::parse(R"({"name": "a", "transform": {"position": [0, 1e39, 0]}})", "far", error);
    EXPECT_EQ(scene.instantiate(*t, nullptr, &error), nullptr);
    EXPECT_EQ(error, "far: object 'a': field 'transform.position' expects [x, y, z]");
}

TEST(Templates, GeneratedByIsAcceptedAtATemplatesRootOnly) {
    Scene scene;
    std::string error;
    // The root's generatedBy passes without complaint, so the one error is about the child. That
    // child has no name and shows up in the path as "object".
    auto t = Template::parse(R"({"generatedBy": "a tool", "name": "a", "children": [{"generatedBy": "x"}]})", "gen", error);
    EXPECT_EQ(scene.instantiate(*t, nullptr, &error), nullptr);
    EXPECT_EQ(error, "gen: object 'a/object': field 'generatedBy': unknown field");
}

namespace {
// Prefabs from tests/fixtures/prefabs/resources: block (two testSwitch, child grass/sprite with a
// testTarget, switch 0 pointing at "." and "grass/sprite"), row (two blocks, the second overridden),
// big_block (block with a switch and a child added), and self, ping and pong, which include themselves.
class Prefabs : public ::testing::Test {
protected:
    void SetUp() override {
        Time::reset();
        // The data root is shared by the whole process. The old one is kept so that TearDown() can
        // put it back for tests that load the regular resources.
        oldRoot_ = Resources::dataRoot();
        Resources::setDataRoot(std::string(SLIME_TEST_FIXTURES) + "/prefabs");
    }
    void TearDown() override { Resources::setDataRoot(oldRoot_); }
    // Wraps one or more placements, separated by commas, in a scene file's outer object and loads
    // them into the fixture's scene. Returns the error text, which is empty on success.
    std::string load(const std::string& objects) {
        std::string error;
        loadSceneText(scene, R"({"objects": [)" + objects + "]}", "scenes/test", error);
        return error;
    }
    Scene scene;

private:
    std::string oldRoot_;
};
}  // namespace

TEST_F(Prefabs, PlacedInstancesTakeOverridesAndPointAtTheirOwnParts) {
    // Override keys pick a component by type and position, counted from 0 among components of that
    // type: "testSwitch[1]" is the second switch, and plain "testSwitch" is the first. Keys under
    // "children" are paths below the placed object.
    ASSERT_EQ(load(R"({"prefab": "block", "name": "one", "tag": "high", "transform": {"position": [1, 2, 0]},
                       "components": {"testSwitch[1]": {"count": 9}},
                       "children": {"grass/sprite": {"tag": "leaf", "active": false}}},
                      {"prefab": "block", "name": "two"},
                      {"prefab": "row", "children": {"b": {"components": {"testSwitch": {"count": 5}}}}})"),
              "");
    SceneObject* one = scene.findIncludingInactive("/one");
    SceneObject* two = scene.findIncludingInactive("/two");
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->tag(), "high");
    // The tag comes from the prefab. The "high" given to the first placement must not leak into
    // the second.
    EXPECT_EQ(two->tag(), "ground");
    EXPECT_EQ(one->transform().localPosition(), Vec3(1, 2, 0));
    auto switches = one->getComponents<testSwitch>();
    ASSERT_EQ(switches.size(), 2u);
    // Still 3, because the override was aimed at index 1 only.
    EXPECT_EQ(switches[0]->count, 3);
    EXPECT_EQ(switches[1]->count, 9);
    SceneObject* leaf = one->findChild("grass/sprite");
    ASSERT_NE(leaf, nullptr);
    EXPECT_FALSE(leaf->activeSelf());
    EXPECT_EQ(leaf->tag(), "leaf");
    // "." and "grass/sprite" inside the prefab are each instance's own.
    EXPECT_EQ(switches[0]->other.get(), one);
    EXPECT_EQ(switches[0]->target.get(), leaf->getComponent<testTarget>());
    EXPECT_EQ(two->getComponent<testSwitch>()->other.get(), two);
    EXPECT_EQ(two->getComponent<testSwitch>()->target.get(), two->findChild("grass/sprite")->getComponent<testTarget>());

    // Nested: the row's own override of b (speed 3, count 4) under the scene's (count 5).
    SceneObject* b = scene.findIncludingInactive("/row/b");
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->getComponent<testSwitch>()->speed, 3);
    EXPECT_EQ(b->getComponent<testSwitch>()->count, 5);
    EXPECT_EQ(b->getComponent<testSwitch>()->other.get(), b);
    // The row's other block keeps its count, so an override for b stays with b.
    EXPECT_EQ(scene.findIncludingInactive("/row/a")->getComponent<testSwitch>()->count, 3);
}

// big_block places block and adds a third switch and a child; its own paths start at its root. A
// placement of big_block overrides the added switch as it would one of block's own.
TEST_F(Prefabs, APlacementAddsComponentsAndChildrenAfterThePrefabsOwn) {
    // Components and children that big_block adds can be addressed like the prefab's own: the new
    // switch follows block's two as "testSwitch[2]", and the new child answers to "flag".
    ASSERT_EQ(load(R"({"prefab": "big_block", "name": "one"},
                      {"prefab": "big_block", "name": "two", "addChildren": [{"name": "extra"}],
                       "components": {"testSwitch[2]": {"count": 11}},
                       "children": {"flag": {"tag": "goal"}}})"),
              "");
    SceneObject* one = scene.findIncludingInactive("/one");
    SceneObject* two = scene.findIncludingInactive("/two");
    ASSERT_TRUE(one && two);
    auto switches = one->getComponents<testSwitch>();
    ASSERT_EQ(switches.size(), 3u);
    EXPECT_EQ(switches[2]->count, 7);
    EXPECT_EQ(switches[2]->other.get(), one);
    EXPECT_EQ(switches[2]->target.get(), one->findChild("grass/sprite")->getComponent<testTarget>());
    // The same "." in the added switch leads to a different object for each placement, because it
    // is resolved per instance and not once for the prefab.
    EXPECT_EQ(two->getComponents<testSwitch>()[2]->other.get(), two);
    EXPECT_EQ(two->getComponents<testSwitch>()[2]->count, 11);
    ASSERT_EQ(two->children().size(), 3u);  // grass, then flag, then the scene's extra
    EXPECT_EQ(two->children()[1]->name(), "flag");
    EXPECT_EQ(two->children()[1]->tag(), "goal");
    EXPECT_EQ(two->children()[2]->name(), "extra");
    // Only grass and flag here: "extra" was added by the second placement and does not become part
    // of the prefab.
    EXPECT_EQ(one->children().size(), 2u);
}

TEST_F(Prefabs, BadPlacementsFailNamingTheFileThatWroteThem) {
    // The file named first is the one that holds the faulty entry. A bad override is blamed on the
    // scene, but the ping loop is blamed on pong: the scene places ping, ping places pong, and
    // pong asks for ping again. A child path that breaks off names the last object reached, so
    // "grass/stone" is reported at 'one/grass'.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"prefab": "block", "name": "one", "components": {"testSwitch": {"sped": 1}}})",
         "scenes/test: object 'one': component 'testSwitch': field 'sped': unknown field"},
        {R"({"prefab": "block", "name": "one", "components": {"testSwitch[1]": {"count": "many"}}})",
         "scenes/test: object 'one': component 'testSwitch[1]': field 'count': expects an integer, not a string"},
        {R"({"prefab": "block", "name": "one", "components": {"testSwitch[2]": {"count": 1}}})",
         "scenes/test: object 'one': no component 'testSwitch[2]' to override"},
        {R"({"prefab": "block", "name": "one", "children": {"grass/stone": {"tag": "x"}}})",
         "scenes/test: object 'one/grass': no child 'stone' to override"},
        {R"({"prefab": "block", "name": "one", "children": {"grass": {"components": {"testSwitch": {"count": 1}}}}})",
         "scenes/test: object 'one/grass': no component 'testSwitch' to override"},
        {R"({"prefab": "block", "name": "one", "components": {"testSwitch": {"other": "nowhere"}}})",
         "scenes/test: object 'one': component 'testSwitch': field 'other': dangling reference 'nowhere'"},
        {R"({"prefab": "block", "name": "one", "speed": 2})",
         "scenes/test: object 'one': field 'speed' cannot be set on a placed prefab (name, tag, active, transform, "
         "components, children, addComponents, addChildren)"},
        {R"({"prefab": "block", "name": "one", "addComponents": {"type": "testSwitch"}})",
         "scenes/test: object 'one': field 'addComponents' expects a list"},
        {R"({"prefab": "block", "name": "one", "addComponents": [{"on": true}]})",
         "scenes/test: object 'one': an added component needs a \"type\""},
        {R"({"prefab": "self"})", "self: object 'self/self': prefab 'self' includes itself (self > self)"},
        {R"({"prefab": "ping"})", "pong: object 'ping/pong/ping': prefab 'ping' includes itself (ping > pong > ping)"},
        {R"({"prefab": "nothing"})", "scenes/test: unnamed placement at the top level: resource 'nothing' not found (looked for "},
        {R"({"prefab": "nothing", "name": "gate"})", "scenes/test: object 'gate': resource 'nothing' not found (looked for "},
        {R"({"name": "room", "children": [{"name": "wall"}, {"prefab": "nothing"}]})",
         "scenes/test: unnamed placement under object 'room': resource 'nothing' not found (looked for "},
    };
    for (auto& [objects, message] : cases) {
        std::string error = load(objects);
        // Compares only the length of the expected text, because the not-found messages go on with
        // the place that was searched.
        EXPECT_EQ(error.substr(0, std::string(message).size()), message) << objects;
        // All cases load into the same scene, so a failed load has to leave nothing behind for the
        // next one.
        EXPECT_TRUE(scene.roots().empty());
    }
}

// The scenes rewritten with prefabs build exactly what their copied-block versions (kept in
// tests/fixtures/scenes_before) built.
TEST(Templates, ScenesWrittenWithPrefabsBuildTheSameScene) {
    // Further converted scenes are covered by adding their name here, with the earlier text in the
    // fixture folder under the same name.
    for (const char* name : {"ui_demo"}) {
        std::string before, error;
        ASSERT_TRUE(Resources::readTextFile(std::string(SLIME_TEST_FIXTURES) + "/scenes_before/" + name + ".json", before));
        Time::reset();
        Scene old;
        ASSERT_TRUE(loadSceneText(old, before, name, error)) << error;
        // The clock goes back to its starting state before the second build too, so both scenes
        // are built under the same conditions.
        Time::reset();
        Scene rebuilt;
        ASSERT_TRUE(loadSceneFile(rebuilt, name, error)) << error;
        // Compares the two scenes through their text dumps, so a difference shows up here only if
        // dumpScene() writes it out.
        EXPECT_EQ(dumpScene(rebuilt), dumpScene(old)) << name;
    }
}
