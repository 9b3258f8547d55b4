#pragma once
// Where the slime comes back: checkpoints (`revivePoint`), death zones (`reviveBox`), and a
// stand-alone respawn zone for scenes without a level manager (`backToStartPoint`). All of them
// react only to colliders whose object is tagged "Player".
#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/resources.h"
#include "platform/core/template.h"

namespace slime {

class SpriteRenderer;
class gameCamera;

// A checkpoint. Touched, it shakes and reports to the level manager (which takes it at once, or
// offers it for coins), then ignores further touches for 2 s of game time.
class revivePoint : public Component {
public:
    static constexpr float kRetouchSeconds = 2;

    std::int32_t index = 0;        // checkpoint index within the level, 0 to 2
    Ref<SpriteRenderer> re;        // tinted green (the respawn point) or gray by the level manager
    Ref<Collider> co;              // the top-right corner of its bounds is handed on (the unlock panel's place)
    std::int32_t coin = 0;         // unlock price in coins; 0 = free
    Ref<SceneObject> reviveTr;     // where the player is spawned from this checkpoint
    bool tri = false;              // touched less than 2 s ago
    float triTime = 0;             // game seconds since it was touched

    void describe(Describer& d) override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
};

// A death zone: the player entering it raises `revive` (the level manager respawns it).
class reviveBox : public Component {
public:
    EventList<> revive;

    void describe(Describer& d) override;
    void onTriggerEnter(Collider& other) override;
};

// Replaces a player that enters by a new copy of `player` at `startPoint`, under the same name,
// and points the simple follow camera (the object named "Camera") at it.
class backToStartPoint : public Component {
public:
    Ref<SceneObject> startPoint;
    Asset<Template> player;
    Ref<gameCamera> cam;
    std::string name;   // name of the player object that entered

    void describe(Describer& d) override;
    void start() override;
    void onTriggerEnter(Collider& other) override;
};

}  // namespace slime
