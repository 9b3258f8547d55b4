/*
 * Drives the static Input state in two ways: by queueing raw pointer events and calling beginFrame
 * by hand, and by letting a scene play back a Replay while a probe component records what update()
 * sees. Queued events take effect at the next beginFrame, which also ends the pressed and released
 * flags of the frame before. The last test feeds malformed replay texts to the parser and checks
 * the error messages.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/input/replay.h"
#include "platform/core/time.h"

using namespace slime;

namespace {
using T = PointerEvent::Type;

// Time and Input are static and outlive a test, so a held pointer or a frame count left over from
// one test would change the next. Resetting the frame count also lets the replay test name its
// frames from 1.
struct InputTest : ::testing::Test {
    void SetUp() override {
        Time::reset();
        Input::reset();
    }
    void TearDown() override { Input::reset(); }
};

// Records, per frame, what game code would read in update().
class PointerProbe final : public Component {
public:
    struct Sample {
        // Kept with each sample so that expectations can be written against the replay's own frame
        // numbers.
        long frame;
        bool down, held, up;
        Vec3 position;
    };
    std::vector<Sample> samples;
    void update() override {
        samples.push_back({Time::frameCount(), Input::pointerDown(), Input::pointerHeld(), Input::pointerUp(),
                           Input::pointerPosition()});
    }
};
}  // namespace

TEST_F(InputTest, MouseAndFingersShareOnePointerThatTheFirstPressOwns) {
    const long long finger = 7, otherFinger = 8;
    Input::queue({T::Move, {10, 20}, PointerEvent::kMouse});  // hovering moves the pointer
    Input::beginFrame();
    EXPECT_EQ(Input::pointerPosition(), (Vec3{10, 20, 0}));
    EXPECT_FALSE(Input::pointerHeld());

    Input::queue({T::Down, {100, 200}, finger});
    Input::queue({T::Down, {500, 500}, PointerEvent::kMouse});  // ignored: the finger holds the pointer
    Input::beginFrame();
    EXPECT_TRUE(Input::pointerDown());
    EXPECT_TRUE(Input::pointerHeld());
    EXPECT_EQ(Input::pointerPosition(), (Vec3{100, 200, 0}));
    EXPECT_EQ(Input::events().size(), 2u);  // both raw events stay visible to the UI

    // The second finger neither moves nor releases the pointer: its move and its release at (900,
    // 900) leave the pointer held, and the position comes from the owner's move to (120, 260).
    Input::queue({T::Move, {900, 900}, otherFinger});
    Input::queue({T::Up, {900, 900}, otherFinger});
    Input::queue({T::Move, {120, 260}, finger});
    Input::beginFrame();
    EXPECT_FALSE(Input::pointerDown());
    EXPECT_TRUE(Input::pointerHeld());
    EXPECT_FALSE(Input::pointerUp());
    EXPECT_EQ(Input::pointerPosition(), (Vec3{120, 260, 0}));

    // The owner's release also carries a position, and the pointer ends there, at (130, 270), not
    // at the last move.
    Input::queue({T::Up, {130, 270}, finger});
    Input::beginFrame();
    EXPECT_TRUE(Input::pointerUp());
    EXPECT_FALSE(Input::pointerHeld());
    EXPECT_EQ(Input::pointerPosition(), (Vec3{130, 270, 0}));
    // A frame without events clears the released flag and empties the event list.
    Input::beginFrame();
    EXPECT_FALSE(Input::pointerUp());
    EXPECT_TRUE(Input::events().empty());

    // A tap inside one frame: pressed and released in that frame, not held after it.
    Input::queue({T::Down, {5, 5}, PointerEvent::kMouse});
    Input::queue({T::Up, {6, 6}, PointerEvent::kMouse});
    Input::beginFrame();
    EXPECT_TRUE(Input::pointerDown());
    EXPECT_TRUE(Input::pointerUp());
    EXPECT_FALSE(Input::pointerHeld());
    // A release nobody pressed changes nothing.
    Input::queue({T::Up, {1, 1}, finger});
    // The tap has already given the pointer up, so this finger owns nothing and its release must
    // not show as pointerUp.
    Input::beginFrame();
    EXPECT_FALSE(Input::pointerUp());
}

TEST_F(InputTest, AReplayPressesMovesAndReleasesAtItsFrames) {
    Replay replay;
    std::string error;
    // The events are listed out of order, 7, 3, 5, and must still play by frame number.
    ASSERT_TRUE(Replay::parse(R"({"events": [
        {"frame": 7, "type": "up", "x": 700, "y": 420},
        {"frame": 3, "type": "down", "x": 900, "y": 500},
        {"frame": 5, "type": "move", "x": 800, "y": 450}]})",
                              "test", replay, error))
        << error;
    Scene scene;
    scene.system<InputSystem>().setReplay(std::make_shared<Replay>(replay));
    auto& probe = scene.createObject("probe").addComponent<PointerProbe>();
    // One sample per frame: frames 1 to 9 fill indices 0 to 8, so frame n is read from samples[n -
    // 1].
    scene.runFrames(9);
    ASSERT_EQ(probe.samples.size(), 9u);
    for (const auto& s : probe.samples) {
        SCOPED_TRACE(s.frame);
        EXPECT_EQ(s.down, s.frame == 3);
        EXPECT_EQ(s.up, s.frame == 7);
        // The release frame already counts as not held: held is true on frames 3 to 6 and false on
        // 7, where up is true.
        EXPECT_EQ(s.held, s.frame >= 3 && s.frame < 7);
    }
    EXPECT_EQ(probe.samples[2].position, (Vec3{900, 500, 0}));
    EXPECT_EQ(probe.samples[4].position, (Vec3{800, 450, 0}));
    EXPECT_EQ(probe.samples[6].position, (Vec3{700, 420, 0}));
}

TEST_F(InputTest, BadReplaysAreRefusedWithAMessageNamingTheEvent) {
    // Each text is paired with a fragment its error must contain: the number of the bad event,
    // counted from 0, the offending field, or the broken rule. In the fourth case event 0 is valid
    // and frame -4 is in the second event, so the message has to say event 1.
    struct Case {
        const char* text;
        const char* mentions;
    };
    const Case cases[] = {
        {"{\"events\": [", "not valid JSON"},
        {R"({"frames": []})", "\"events\""},
        {R"({"events": [{"frame": 1, "type": "tap", "x": 1, "y": 1}]})", "event 0"},
        {R"({"events": [{"frame": 1, "type": "down", "x": 1, "y": 1}, {"frame": -4, "type": "up", "x": 1, "y": 1}]})", "event 1"},
        {R"({"events": [{"frame": 2.5, "type": "down", "x": 1, "y": 1}]})", "\"frame\""},
        {R"({"events": [{"frame": 0, "type": "down", "x": 1, "y": 1}]})", "from 1"},
        {R"({"events": [{"frame": 1, "type": "down", "x": 1}]})", "\"y\""},
        {R"({"events": [{"frame": 1, "type": "down", "x": "left", "y": 1}]})", "\"x\""},
        {R"({"events": [{"frame": 1, "type": "down", "x": 1, "y": 1, "button": 2}]})", "button"},
        {R"({"events": [7]})", "event 0"},
    };
    for (const Case& c : cases) {
        Replay r;
        std::string error;
        EXPECT_FALSE(Replay::parse(c.text, "r.json", r, error)) << c.text;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        // The source name passed to parse must appear in the message too, so a reader knows which
        // replay to mend.
        EXPECT_NE(error.find("r.json"), std::string::npos) << error;
    }
    Replay r;
    std::string error;
    // A file that cannot be opened is reported the same way, by a false return and a message with
    // its path.
    EXPECT_FALSE(Replay::loadFile("/nonexistent/replay.json", r, error));
    EXPECT_NE(error.find("/nonexistent/replay.json"), std::string::npos);
}
