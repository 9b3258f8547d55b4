#pragma once
// Splits a simple polygon (any winding, concave allowed) into convex pieces that a rigid-body
// solver accepts: counter-clockwise, at most maxVertices points, no vertex closer than minFeature
// to another, no piece thinner than minFeature. Ear clipping, then neighbouring pieces are merged
// while the union stays convex and small enough, so a typical concave outline gives few pieces.
#include <vector>

#include "platform/core/math.h"

namespace slime {

struct ConvexDecomposition {
    std::vector<std::vector<Vec2>> pieces;
    // False when part of the outline could not be split (self-crossing outline) or thin slivers
    // had to be dropped; the pieces that were found are still usable.
    bool complete = true;
};

ConvexDecomposition decomposeConvex(const std::vector<Vec2>& outline, int maxVertices, float minFeature);

// Signed area, positive for counter-clockwise outlines.
float signedArea(const std::vector<Vec2>& pts);

}  // namespace slime
