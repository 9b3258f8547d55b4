#pragma once
// What a soft body and the world ask of the parts that hang off a body and live in their own files:
// joints (wobbo_joint.cpp) and attach points (wobbo_attach_point.cpp). Each function
// has a weak no-op fallback next to the body, so the body links on its own; the file that defines
// the part defines these functions for real and takes over.
#include <array>
#include <cstdint>
#include <span>

#include "platform/core/math.h"

namespace slime {

class WobboBody;
class WobboJoint;
class WobboAttachPoint;

// Solves the joint once with the whole fixed step (seconds). Fallback: nothing.
void solveWobboJoint(WobboJoint& joint, float deltaTime);
// The soft bodies at the two ends of the joint (nullptr for an end that is a rigid body or absent).
// Fallback: {nullptr, nullptr}.
std::array<WobboBody*, 2> wobboJointBodies(const WobboJoint& joint);
// How many present ends of the joint on `body` refer to a point-mass index outside
// [0, pointMassCount): 0, 1 or 2 (an end that is not on `body` never counts). Fallback: 0.
int32_t invalidWobboJointEnds(const WobboJoint& joint, const WobboBody& body, int32_t pointMassCount);
// Destroy(): the joint stops and leaves every body and the world. Fallback: nothing.
void wobboJointDestroy(WobboJoint& joint);

// Moves the attach point (and its attached transform) with its point masses: Update(useBaseShape).
// Fallback: nothing.
void updateWobboAttachPoint(WobboAttachPoint& attachPoint, bool useBaseShape);
// True when every affected point-mass index lies in [0, pointMassCount). Fallback: true.
bool wobboAttachPointValid(const WobboAttachPoint& attachPoint, int32_t pointMassCount);

}  // namespace slime
