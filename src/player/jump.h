#pragma once
// The slime's jump controller: turns a finished drag (press and release points, screen pixels)
// into a launch along the drag, a brake, or a steer while a fly ball holds the slime. It keeps the
// jump budget (one launch spends a jump, landing on ground gives one back when none is left) and
// shows it in the slime's colour.
//
// Launch strength l = min(drag / minLength - 1, 1): 0 at one minLength, 1 at two. Speed and the
// gravity hold-off are interpolated between their min and max settings by l (and extrapolated
// below the min for drags shorter than minLength). Drags shorter than the aim indicator's
// minimum length brake the slime instead, whatever the cool-down and the jumps left.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/math.h"

namespace slime {

class MeshRenderer;
class WobboSpringBody;
class WobboContact;
class FlyBallLink;

// Stored as an int in level data; the numbers never change.
enum class playerState : int32_t { onGround = 0, onAir = 1, stop = 2, inFlyBall = 3 };

class jump : public Component {
public:
    float minLength = 0;  // pixels: (screen height / 9, integer division) / 1.5, set at start and for a new screen height
    float l = 0;          // strength of the last accepted drag, at most 1
    slime::playerState playerState = slime::playerState::onGround;
    float cd = 0.5f;      // seconds of cool-down after each launch
    float cdTime = 0;     // cool-down left (scaled seconds); launches are refused while > 0
    float jumpVmin = 10;  // launch speed at strength 0, world units per second
    float jumpVmax = 30;  // at strength 1
    float noGravityTimeMin = 1;  // gravity hold-off at strength 0, seconds
    float noGravityTimeMax = 1;  // at strength 1
    Vec2 g;               // the body's gravity when the controller started
    Vec2 direction;       // unit direction of the last launch or fly-ball steer
    std::vector<Color> colorJumps;  // slime colour by jumps left (index = count)
    Ref<MeshRenderer> renderer;     // the slime's renderer; its material colour shows the count
    Ref<WobboSpringBody> sBody;
    Ref<FlyBallLink> mFlyball;          // the ball holding the slime while playerState is inFlyBall

    // Jumps left. Setting recolours the slime (boosters set 2, refills set 1).
    int jumps() const { return jumps_; }
    void setJumps(int n);

    // A finished drag from beginXY to endXY, screen pixels.
    void move(Vec2 beginXY, Vec2 endXY);
    void inFlyBall(FlyBallLink* f);
    void flyBallEndFly();
    // Tuning buttons: the cool-down +/- 0.1 s.
    void addCD();
    void subCD();

    // The braking threshold in pixels: the aim indicator's minimum length (screen height / 18).
    float brakeLength() const;

    void describe(Describer& d) override;
    void start() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onDestroy() override;

private:
    void fitLengths();
    int lengthsForHeight_ = 0;  // the screen height minLength was set for
    void onLanding(const WobboContact& contact);
    void applyColor();

    int jumps_ = 0;
    uint64_t landingListener_ = 0;
};

}  // namespace slime
