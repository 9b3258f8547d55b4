#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/core/time.h"

using namespace slime;

namespace {
std::vector<std::string> calls;

class Recorder : public Component {
public:
    std::string id;
    explicit Recorder(std::string i = "r") : id(std::move(i)) {}
    void awake() override { calls.push_back(id + ".awake"); }
    void onEnable() override { calls.push_back(id + ".enable"); }
    void start() override { calls.push_back(id + ".start"); }
    void fixedUpdate() override { calls.push_back(id + ".fixed"); }
    void update() override {
        calls.push_back(id + ".update");
        if (spawnInUpdate) {
            // Cleared before the child is made, so the object spawns one child and not another in
            // each later frame.
            spawnInUpdate = false;
            // The child's id is the parent's plus "+", which tells "a" and "a+" apart in the list.
            scene().createObject("child").addComponent<Recorder>(id + "+");
        }
    }
    void onDisable() override { calls.push_back(id + ".disable"); }
    void onDestroy() override { calls.push_back(id + ".destroy"); }
    bool spawnInUpdate = false;
};

struct LifecycleTest : ::testing::Test {
    void SetUp() override {
        Time::reset();
        calls.clear();
    }
};
}  // namespace

TEST_F(LifecycleTest, StartRunsBeforeTheFirstFixedUpdateOrUpdate) {
    Scene scene;
    scene.createObject("a").addComponent<Recorder>("a");
    EXPECT_EQ(calls, (std::vector<std::string>{"a.awake", "a.enable"}));
    scene.frame(0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.awake", "a.enable", "a.start", "a.fixed", "a.update"}));
}

TEST_F(LifecycleTest, ObjectsCreatedDuringAFrameStartInTheNextOne) {
    Scene scene;
    scene.createObject("a").addComponent<Recorder>("a").spawnInUpdate = true;
    scene.frame(0.02f);
    // Created in update(): awake at once, start before its first callback of the next frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.awake", "a.enable", "a.start", "a.fixed", "a.update", "a+.awake",
                                               "a+.enable"}));
    calls.clear();
    scene.frame(0.02f);
    // The late start comes first, then the fixed step of both components, then the update of both.
    // Callbacks are grouped by phase and, within a phase, follow creation order.
    EXPECT_EQ(calls, (std::vector<std::string>{"a+.start", "a.fixed", "a+.fixed", "a.update", "a+.update"}));
}

TEST_F(LifecycleTest, InactiveObjectsWakeWhenActivated) {
    Scene scene;
    SceneObject& parent = scene.createObject("p");
    // The parent is switched off before the child exists, so adding the recorder cannot wake it.
    // The child's own flag is never touched; the parent alone holds it back.
    parent.setActive(false);
    SceneObject& child = scene.createObject("c", &parent);
    child.addComponent<Recorder>("c");
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(child.activeInHierarchy());
    scene.frame(0.02f);
    EXPECT_TRUE(calls.empty());
    parent.setActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"c.awake", "c.enable"}));
    parent.setActive(false);
    EXPECT_EQ(calls.back(), "c.disable");
}

TEST_F(LifecycleTest, RefEmptiesOnlyAtTheEndOfTheFrame) {
    Scene scene;
    SceneObject& o = scene.createObject("o");
    Recorder& r = o.addComponent<Recorder>("o");
    scene.createObject("kid", &o);
    Ref<SceneObject> objRef(o);
    Ref<Recorder> compRef(r);
    // The kid is never destroyed directly. Its reference must empty because its parent goes.
    Ref<SceneObject> kidRef(o.findChild("kid"));
    destroy(o);
    destroy(o);  // twice is harmless
    EXPECT_TRUE(objRef);
    EXPECT_TRUE(compRef);
    // destroy() only marks the object; the end of this frame carries it out and empties the
    // references.
    scene.frame(0.02f);
    EXPECT_FALSE(objRef);
    EXPECT_FALSE(compRef);
    EXPECT_FALSE(kidRef);
    EXPECT_EQ(calls.back(), "o.destroy");
    EXPECT_EQ(scene.find("o"), nullptr);
}

// Refs compare with Refs, raw pointers (either side, const or not, of a base type too) and nullptr,
// the way lists of them are searched; every compiler the game builds with takes each form.
TEST_F(LifecycleTest, RefsCompareWithRefsPointersAndNull) {
    Scene scene;
    Recorder& a = scene.createObject("a").addComponent<Recorder>("a");
    Recorder& b = scene.createObject("b").addComponent<Recorder>("b");
    Recorder* pa = &a;
    const Recorder* ca = &a;
    std::vector<Ref<Recorder>> refs{Ref<Recorder>(a), Ref<Recorder>(b)};
    EXPECT_EQ(std::find(refs.begin(), refs.end(), pa), refs.begin());
    EXPECT_EQ(std::find(refs.begin(), refs.end(), &b), refs.begin() + 1);
    EXPECT_TRUE(refs[0] == pa && pa == refs[0] && refs[0] == ca && ca == refs[0]);
    EXPECT_TRUE(refs[0] != &b && &b != refs[0] && refs[0] != refs[1]);
    EXPECT_TRUE(refs[0] == Ref<Recorder>(a));
    EXPECT_TRUE(refs[0] != nullptr && nullptr != refs[0]);
    Ref<Component> base(a);
    EXPECT_TRUE(base == pa && base == static_cast<Component*>(pa));
    destroy(a);
    scene.frame(0.02f);
    EXPECT_TRUE(refs[0] == nullptr);  // emptied by the destruction
    EXPECT_TRUE(refs[0] != pa);
}

// A Ref may outlive its target and even the scene: copies, self-assignment and swaps made
// afterwards stay empty and never reach the dead object (the sanitizers watch the token).
TEST_F(LifecycleTest, RefsOutlivingTheirTargetStayEmptyWhenCopiedOrSwapped) {
    Ref<Recorder> live, late, survivor;
    auto scene = std::make_unique<Scene>();
    Recorder& a = scene->createObject("a").addComponent<Recorder>("a");
    Recorder& b = scene->createObject("b").addComponent<Recorder>("b");
    Ref<Recorder> dying(a);
    live = &b;
    destroy(a);
    scene->frame(0.02f);
    ASSERT_FALSE(dying);
    late = dying;  // copied after the death
    Ref<Recorder>& same = late;
    late = same;
    EXPECT_FALSE(late);
    EXPECT_EQ(late.get(), nullptr);
    dying.swap(live);
    EXPECT_EQ(dying.get(), &b);
    EXPECT_FALSE(live);
    survivor = dying;
    dying.reset();
    EXPECT_EQ(survivor.get(), &b);
    scene.reset();  // b dies with its scene; survivor holds the last handle to its token
    EXPECT_FALSE(survivor);
    Ref<Recorder> copy(survivor);
    EXPECT_EQ(copy.get(), nullptr);
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsItsObject) {
    Scene scene;
    SceneObject& o = scene.createObject("o");
    Recorder& r = o.addComponent<Recorder>("o");
    Ref<Recorder> ref(r);
    destroy(r);
    EXPECT_EQ(o.getComponent<Recorder>(), nullptr);  // pending destruction already hides it
    scene.frame(0.02f);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(o.components().empty());
    // The same address comes back, so the object survived the loss of its last component.
    EXPECT_EQ(scene.find("o"), &o);
}

TEST_F(LifecycleTest, FindByNameAndPathSkipsInactiveObjects) {
    Scene scene;
    SceneObject& a = scene.createObject("a");
    SceneObject& b = scene.createObject("b", &a);
    scene.createObject("c", &b).setTag("Player");
    EXPECT_EQ(scene.find("c"), b.findChild("c"));
    EXPECT_EQ(scene.find("a/b/c"), b.findChild("c"));
    EXPECT_EQ(scene.findWithTag("Player"), b.findChild("c"));
    // Switching off b also hides c, whose own flag is still on, from name, path and tag lookups
    // that honour activity.
    b.setActive(false);
    EXPECT_EQ(scene.find("c"), nullptr);
    EXPECT_EQ(scene.find("a/b/c"), nullptr);
    EXPECT_NE(scene.findIncludingInactive("a/b/c"), nullptr);
}

namespace {
class StepCounter : public Component {
public:
    int fixedSteps = 0;
    void fixedUpdate() override { ++fixedSteps; }
};
}  // namespace

// A remembered lookup answers as getComponent would after every change to the object's parts:
// gaining one, one marked for destruction, one removed at the end of the frame, a later one
// taking over; two types asked of the same object are remembered apart.
TEST_F(LifecycleTest, RememberedLookupsFollowTheObjectsComponents) {
    Scene scene;
    SceneObject& o = scene.createObject("o");
    EXPECT_EQ(o.getComponentCached<Recorder>(), nullptr);
    EXPECT_EQ(o.getComponentCached<StepCounter>(), nullptr);
    Recorder& first = o.addComponent<Recorder>("first");
    EXPECT_EQ(o.getComponentCached<Recorder>(), &first);
    EXPECT_EQ(o.getComponentCached<StepCounter>(), nullptr);
    Recorder& second = o.addComponent<Recorder>("second");
    StepCounter& counter = o.addComponent<StepCounter>();
    EXPECT_EQ(o.getComponentCached<Recorder>(), &first);
    EXPECT_EQ(o.getComponentCached<StepCounter>(), &counter);
    EXPECT_EQ(o.getComponentCached<Component>(), &first);
    destroy(first);
    EXPECT_EQ(o.getComponentCached<Recorder>(), &second);
    EXPECT_EQ(o.getComponentCached<Component>(), &second);
    scene.frame(0.02f);
    EXPECT_EQ(o.getComponentCached<Recorder>(), &second);
    destroy(second);
    scene.frame(0.02f);
    EXPECT_EQ(o.getComponentCached<Recorder>(), nullptr);
    EXPECT_EQ(o.getComponentCached<StepCounter>(), &counter);
    EXPECT_EQ(o.getComponentCached<Component>(), &counter);
}

TEST_F(LifecycleTest, FixedStepsPerRealSecondStayTheSameInSlowMotion) {
    Scene scene;
    auto& counter = scene.createObject("c").addComponent<StepCounter>();
    scene.runFrames(50);
    EXPECT_EQ(counter.fixedSteps, 50);
    // Aiming: time scale and fixed step both times 0.3.
    Time::setTimeScale(0.3f);
    // Each frame now adds 0.02 * 0.3 = 0.006 s of game time and a step also takes 0.006 s, so
    // there is still one step per frame.
    Time::setFixedDeltaTime(0.02f * 0.3f);
    counter.fixedSteps = 0;
    scene.runFrames(50);
    EXPECT_EQ(counter.fixedSteps, 50);
    // Time scale alone slows the simulation down instead.
    Time::setFixedDeltaTime(0.02f);
    counter.fixedSteps = 0;
    scene.runFrames(50);
    // 50 frames add 50 * 0.006 = 0.3 s of game time, and 0.3 / 0.02 = 15 steps.
    EXPECT_EQ(counter.fixedSteps, 15);
}

TEST_F(LifecycleTest, AHitchRunsAtMostTheCappedNumberOfFixedSteps) {
    Scene scene;
    auto& counter = scene.createObject("c").addComponent<StepCounter>();
    scene.frame(0.02f);
    // The first, ordinary frame gets the start-up out of the way; its step is not counted.
    counter.fixedSteps = 0;
    // Five seconds would owe 5 / 0.02 = 250 steps, far more than one frame may run.
    scene.frame(5.0f);
    EXPECT_EQ(counter.fixedSteps, Time::maxFixedStepsPerFrame());
    counter.fixedSteps = 0;
    scene.frame(0.02f);
    EXPECT_EQ(counter.fixedSteps, 1);  // the backlog is dropped, not carried over
}
