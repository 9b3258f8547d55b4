#pragma once
// Small version of the level manager, enough for the play loop of a sandbox scene: it publishes the
// current player (its jump controller and soft body) and the particle pool, spawns the player from
// its template at the spawn point, points the follow camera at it, and respawns it when it falls
// out of the world. The level manager of the progress code, which loads levels, checkpoints and
// the goal, replaces this one.
#include "platform/core/component.h"
#include "platform/core/resources.h"
#include "platform/core/template.h"
#include "player/player_host.h"

namespace slime {

class jump;
class particlePool;
class FollowCamera;
class WobboBody;

class levelMananger : public PlayerHost {
public:
    static inline Ref<levelMananger> instance;

    Ref<FollowCamera> cv;            // its follow target is set to the player
    Asset<Template> playerPrefab;    // the slime
    Ref<SceneObject> spawnPoint;     // where the player appears (the manager's own position without one)
    float reviveBelowY = -50;        // a player below this height is respawned
    // nowPlayer, nowBody and particlePool: see PlayerHost.

    // Replaces the player by a new one at the spawn point.
    void revive();
    // A new player from playerPrefab at the spawn point (nothing without a template).
    void spawnPlayer();

    void describe(Describer& d) override;
    void awake() override;
    void start() override;
    void update() override;

private:
    // Takes an object named "slime" placed in the scene as the player.
    bool adopt();
    void setPlayer(SceneObject& player);
};

}  // namespace slime
