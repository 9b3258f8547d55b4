#pragma once
// The root component of every level template: what the level manager needs to run the level.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"

namespace slime {

class revivePoint;
class goal;
class PolygonCollider;

// Kinds of mechanics a level contains (level data only; the numbers are what the data stores).
enum class machine : int {
    redBar = 0,
    stickyClumb = 1,
    autoMove = 2,
    autoDisappear = 3,
    ice = 4,
    moveInDistance = 5,
    jumpPlatform = 6,
    doubleJump = 7,
    attract = 8,
    windZone = 9,
    colorDisappear = 10,
};

class Level : public Component {
public:
    std::int32_t index = 0;                 // the level's index from 0 (read in test mode)
    Ref<SceneObject> coin;                  // the group holding the level's coins; replaced on every respawn
    Ref<SceneObject> reviveBox;             // parent of the level's death zones
    std::vector<Ref<revivePoint>> savePoints;  // checkpoints; position = checkpoint index, 0 is the start
    Ref<PolygonCollider> polyCollider;      // the camera's confining shape
    Ref<slime::goal> goal;
    std::vector<machine> machines;

    void describe(Describer& d) override;
};

}  // namespace slime
