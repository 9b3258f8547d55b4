#pragma once
// The level manager runs a level from loading to completion: it builds the level template of the
// saved level, places the slime at the current checkpoint, points the follow camera at it,
// respawns it when it falls into a death zone, moves the respawn point when a checkpoint is
// taken, and at the goal plays the transition to the next level and records the progress in the
// save file. As the player's host it publishes the current slime to the controls.
//
// Level templates are the resources "level/" + head + "/" + n and their coin groups
// "level/" + head + "/coin/" + n, with n = level index + 1.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/resources.h"
#include "platform/core/template.h"
#include "platform/time/tween.h"
#include "player/player_host.h"

namespace slime {

class jump;
class particlePool;
class FollowCamera;
class CameraConfiner;
class WobboBody;
class Level;
class revivePoint;

// A level and checkpoint to start at, in place of the saved ones.
struct DirectLevelStart {
    std::int32_t level = -1;   // index from 0; -1 = none
    std::int32_t checkpoint = 0;
};

class levelMananger : public PlayerHost {
public:
    static inline Ref<levelMananger> instance;

    // The goal sequence, in real seconds: the wipe starts after kGoalWipeDelay, the next level is
    // asked for kGoalSwitchDelay after that, and builds kLoadDelay after that (under the wipe).
    static constexpr float kGoalWipeDelay = 1.5f;
    static constexpr float kGoalSwitchDelay = 0.5f;
    static constexpr float kLoadDelay = 0.25f;

    // A start chosen on the command line (--level, --checkpoint): the next startLoadLevel saves it
    // as the current level and checkpoint and starts there without the tutorial. Used once.
    static inline DirectLevelStart directStart;

    bool test = false;                       // play the Level placed under the manager; every checkpoint unlocks
    Ref<FollowCamera> cv;                    // follow target: the player
    Ref<CameraConfiner> cc;                  // bounding shape: the level's polyCollider
    std::int32_t startPointIndex = 0;        // the current respawn checkpoint
    std::vector<Ref<revivePoint>> startPoints;  // the current level's savePoints
    Asset<Template> playerPrefab;            // the slime
    std::int32_t nowLevel = 0;               // level being played, from 0
    std::string head;                        // folder of the level templates
    Ref<Level> nowLevelInstance;
    Color checkpointGreen{0.35f, 0.85f, 0.35f, 1};  // tint of the respawn checkpoint
    Color checkpointGray{0.55f, 0.55f, 0.55f, 1};   // tint of the others
    Asset<Template> coinPrefab;              // the level's coin group
    Vec3 tempP;                              // the goal's position during the goal sequence
    // nowPlayer, nowBody and particlePool: see PlayerHost.

    // From the level select screen: builds the saved level at the saved checkpoint. A new game
    // (level 0, checkpoint 0) opens the tutorial and leaves the spawning to startTutorialEnd.
    void startLoadLevel();
    // The tutorial closed: the player appears at the current checkpoint.
    void startTutorialEnd();
    // Switches to level i at its start: the current level goes now, the new one comes
    // kLoadDelay real seconds later (loadLevelStep2). False, with the level select screen back,
    // when the level's templates cannot be had.
    bool loadLevel(std::int32_t i);
    void loadLevelStep2();
    // Respawns the player at the current checkpoint, with a fresh copy of the level's coins
    // (collected coins stay counted).
    void revive();
    // Checkpoint `index` was reached; position: top-right corner of its collider, coin: its price.
    void getRevivePoint(std::int32_t index, Vec2 position, std::int32_t coin);
    // Checkpoint `index` was bought or unlocked by an advertisement.
    void changeRevivePoint(std::int32_t index);
    // The goal sequence: stop, wipe after 1.5 s, next level (or level select after the last) 0.5 s later.
    void nextLevelF(Vec3 po);
    void nextLevelFStep2();
    void nextLevelFStep3();
    // Removes the level and the player (back to the level select screen); cancels the goal sequence.
    void exitLevel();
    // Ends the goal sequence (and a level switch under way) where it stands: nothing of it runs later.
    void stopGoalSequence();

    // Between reaching the goal and the switch to the next level (pausing is refused then).
    bool inGoalSequence() const { return goalSequence_; }
    // Resource paths of level index `level` (from 0).
    std::string levelPath(std::int32_t level) const;
    std::string coinPath(std::int32_t level) const;
    // Levels the game has: 1 to the save manager's levelAccount, as far as both templates of
    // each exist without a gap.
    std::int32_t levelsAvailable() const;

    void describe(Describer& d) override;
    void awake() override;
    void start() override;
    void update() override;

private:
    bool adopt();
    void setPlayer(SceneObject& player, bool snapCamera);
    // A new player from playerPrefab at the current checkpoint; nullptr (logged) when it cannot be.
    SceneObject* spawnPlayer(bool named, bool snapCamera);
    void destroyPlayer();
    // Loads both templates of nowLevel into levelPrefab_ and coinPrefab (logged when they fail).
    bool loadTemplates();
    // Builds levelPrefab_ and wires it; false (logged) when it cannot be played.
    bool buildLevel();
    void wire(Level& level);
    // Keeps nowLevel within the levels the game has and startPointIndex within the level's
    // checkpoints, saving the corrected position. False when there is nothing to play.
    bool clampLevel();
    void clampCheckpoint();
    void takeCheckpoint(std::int32_t index);
    void tint(std::int32_t index, Color c);
    // After a failed load: logged already; back to the level select screen.
    void backToLevelSelect();
    void cancelTimers();
    // A real-time step of the goal sequence or of a load, cancelled by exitLevel.
    void after(float seconds, void (levelMananger::*step)());

    Asset<Template> levelPrefab_;
    std::vector<TweenHandle> timers_;
    bool goalSequence_ = false;
};

}  // namespace slime
