#pragma once
// A soft body held in shape by damped springs between its point masses and by shape matching: every
// point mass is pulled by a zero-length damped spring towards where its rest vertex sits under the
// body's current position, angle and scale. The game's slime is one.
//
// Three spring sets: edge springs along the outline, internal springs along the interior edges of
// the rest shape's triangulation, and custom springs added by code. They are addressed by a combined
// spring index (edge, then internal, then custom); the point-mass indices inside a spring are
// combined point-mass indices. The sets are stored with the body's template; a template built from a
// bare outline gets them once through setShape with the rebuild flags.
#include <cstdint>
#include <vector>

#include "physics/wobbo_body.h"
#include "physics/wobbo_spring.h"

namespace slime {

class WobboSpringBody : public WobboBody {
public:
    // ---- fields (template settings) ----
    std::vector<WobboSpring> mEdgeSprings;
    std::vector<WobboSpring> mInternalSprings;
    std::vector<WobboSpring> mCustomSprings;
    bool mShapeMatchingOn = true;
    float mDefaultEdgeSpringK = 600;  // stiffness of new edge springs, force per unit of stretch
    float mDefaultEdgeSpringDamp = 80;
    float mShapeSpringK = 600;  // shape matching acts only when > 0
    float mShapeSpringDamp = 40;
    float mDefaultCustomSpringK = 200;
    float mDefaultCustomSpringDamp = 40;
    float mDefaultInternalSpringK = 200;
    float mDefaultInternalSpringDamp = 40;

    // ---- properties ----
    int32_t SpringCount() const { return EdgeSpringCount() + InternalSpringCount() + CustomSpringCount(); }
    int32_t EdgeSpringCount() const { return int32_t(mEdgeSprings.size()); }
    int32_t InternalSpringCount() const { return int32_t(mInternalSprings.size()); }
    int32_t CustomSpringCount() const { return int32_t(mCustomSprings.size()); }
    bool ShapeMatching() const { return mShapeMatchingOn; }
    void setShapeMatching(bool value) { mShapeMatchingOn = value; }
    float ShapeSpringStiffness() const { return mShapeSpringK; }
    void setShapeSpringStiffness(float value) { mShapeSpringK = value; }
    float ShapeSpringDamping() const { return mShapeSpringDamp; }
    void setShapeSpringDamping(float value) { mShapeSpringDamp = value; }
    // Writing a default also retunes the springs of that set that still have the previous default
    // pair (stiffness and damping both); springs tuned individually keep theirs.
    float DefaultEdgeSpringStiffness() const { return mDefaultEdgeSpringK; }
    void setDefaultEdgeSpringStiffness(float value);
    float DefaultEdgeSpringDamping() const { return mDefaultEdgeSpringDamp; }
    void setDefaultEdgeSpringDamping(float value);
    float DefaultInternalSpringStiffness() const { return mDefaultInternalSpringK; }
    void setDefaultInternalSpringStiffness(float value);
    float DefaultInternalSpringDamping() const { return mDefaultInternalSpringDamp; }
    void setDefaultInternalSpringDamping(float value);
    float DefaultCustomSpringStiffness() const { return mDefaultCustomSpringK; }
    void setDefaultCustomSpringStiffness(float value);
    float DefaultCustomSpringDamping() const { return mDefaultCustomSpringDamp; }
    void setDefaultCustomSpringDamping(float value);

    // ---- overrides ----
    // The body's shape, then by the flags: rebuild or clear the edge and internal springs, clear the
    // custom ones; finally every rest length is recomputed from the shape.
    void setShape(const WobboClosedShape& shape, ShapeSettingOptions options) override;
    // The body's smart replacement, then every rest length is recomputed from the new shape
    // (smart_set_shape.cpp).
    void smartSetShape(const WobboClosedShape& shape, ShapeSettingOptions options,
                       SmartShapeSettingOptions smartOptions) override;
    // The body's, then the internal springs go too.
    void clearInternalPointMasses(bool recenterBaseShape) override;
    // Drag, then springs (edge, internal, custom), then shape matching.
    void accumulateInternalForces(float deltaTime) override;
    // A plain spring body runs its sub-steps on flat arrays (the same arithmetic in the same order as
    // the per-phase path, so the motion is bit for bit the same); a derived body, a kinematic one or
    // one whose rest shape does not match its point masses takes the per-phase path.
    void runSubSteps(float h, int32_t iterations) override;
    // percent in [-100, 100] (clamped): stiffness x (1 + p), damping x (1 + p / 10) with p = percent / 100,
    // for every spring, the defaults and shape matching; a non-positive value becomes 1 when p > 0.
    void modifySolidityByPercent(float percent) override;
    // The body's flip, then the spring indices follow their reversed point masses.
    void FlipX() override;
    void FlipY() override;
    // Scaled rest lengths follow the transform's local scale.
    void HandleScaleModification() override;
    // Joints and attach points, then springs with indices outside the point masses (logged).
    void ClearInvalidSubComponents() override;
    void debugDrawMe() override;

    // ---- springs ----
    WobboSpring* getSpring(int32_t index);  // combined spring index; nullptr outside
    WobboSpring* getEdgeSpring(int32_t index);
    WobboSpring* getInternalSpring(int32_t index);
    WobboSpring* getCustomSpring(int32_t index);
    const std::vector<WobboSpring>& getInternalSprings() const { return mInternalSprings; }
    void setInternalSprings(std::vector<WobboSpring> springs) { mInternalSprings = std::move(springs); }
    // Ignored unless both indices are combined vertex indices of the rest shape; the scaled rest
    // length follows from `length`.
    void addCustomSpring(const WobboSpring& spring);
    // Appended as they are (indices unchecked until the next shape change), scaled lengths computed.
    void addCustomSprings(const std::vector<WobboSpring>& springs);
    // Removes the spring that `spring` points at, from whichever set holds it.
    void RemoveSpring(const WobboSpring* spring);
    void clearAllSprings();
    void clearEdgeSprings();
    void clearInternalSprings();
    void clearCustomSprings();
    void ClearInvalidEdgeSprings();
    void ClearInvalidInternalSprings();
    void ClearInvalidCustomSprings();
    void ClearInvalidSprings();
    void setEdgeSpringConstants(float stiffness, float damping);
    void setInternalSpringConstants(float stiffness, float damping);
    void setCustomSpringConstants(float stiffness, float damping);

    // One edge spring per outline edge, rest length 0 until updateSpringDistances.
    void buildEdgeSprings();
    // One internal spring per interior triangle side (outline edges and repeats skipped).
    void BuildInternalSprings();
    // Rest lengths from the rest shape, then scaled rest lengths.
    void updateSpringDistances();
    // Rest length after the body's local scale.
    float scaledLengthOf(const WobboSpring& spring) const;

    void describe(Describer& d) override;

protected:
    // Joints and attach points, then the three spring sets follow the new numbering.
    void processSmartSetShape(const std::vector<IndexPair>& indexPairs, const WobboClosedShape& shape,
                              ShapeSettingOptions options, SmartShapeSettingOptions smartOptions) override;

private:
    // The phases of processSmartSetShape (smart_set_shape.cpp), each for one spring set.
    void carryEdgeSprings(const std::vector<IndexPair>& indexPairs, int32_t newEdges, ShapeSettingOptions options);
    void carryInternalSprings(const std::vector<IndexPair>& indexPairs, const WobboClosedShape& shape,
                              ShapeSettingOptions options);
    void carryCustomSprings(const std::vector<IndexPair>& indexPairs, const WobboClosedShape& shape,
                            ShapeSettingOptions options, SmartShapeSettingOptions smartOptions);

    void applySprings(const std::vector<WobboSpring>& springs);
    void applyShapeMatching(float deltaTime);

    // The working set of runSubSteps: point masses as structure of arrays (combined order), springs
    // as index pairs with their effective rest lengths. Kept between steps, so a running body
    // allocates nothing.
    // Sized for `padded` points and springs (whole groups of four, at least one spare point), so
    // that the four-wide loops need no one-at-a-time tail: spare points do not move (zero inverse
    // mass, not movable) and spare springs join the first spare point to itself.
    struct SubStepArrays {
        size_t count = 0, padded = 0;              // point masses, and the arrays' length
        std::vector<float> x, y, vx, vy, fx, fy;  // position, velocity, force of the sub-step
        std::vector<float> ex, ey;                // external plus persistent force of the step
        std::vector<float> inverseMass, multiplier, restX, restY;
        std::vector<uint32_t> movable;  // all bits set for a point mass that moves, 0 for an immovable one
        std::vector<int32_t> springA, springB;
        // How many of the first springs make an outline's ring: spring k joins point k to k + 1,
        // the last one back to point 0 (0: none, or too long for the ring's own pass).
        size_t ringSprings = 0;
        std::vector<float> springLength, springK, springDamping;
        std::vector<float> packedState;  // x, y, vx, vy of each point mass, for the springs
        std::vector<float> packedForce;  // fx, fy of each point mass, for the springs
        // The spring sets the spring arrays were built from (edge, internal, custom, one after the
        // other) and the point count then: most frames the springs have not changed.
        std::vector<WobboSpring> springSource;
        size_t springSetSizes[3] = {0, 0, 0};
        size_t springPoints = 0;
    };
    SubStepArrays subStep_;
    bool loadSubStepArrays();
    void storeSubStepArrays();
    void springForcesOnArrays();
    void shapeMatchingOnArrays(float deltaTime);
    void integrateArrays(float deltaTime);
    void remapAfterFlip();
    void clearInvalid(std::vector<WobboSpring>& springs, int32_t limit, const char* kind);
};

}  // namespace slime
