#pragma once
// A spring body with gas inside: every sub-step each outline edge is pushed outwards with a force
// proportional to the gas amount and the edge's length and inversely proportional to the area the
// outline encloses, so a squashed body tends to regain its area. Springs, shape matching and drag
// are the spring body's.
#include <vector>

#include "physics/wobbo_spring_body.h"

namespace slime {

class WobboPressureBody : public WobboSpringBody {
public:
    // ---- fields ----
    float mVolume = 1;         // area enclosed by the edge point masses, measured every sub-step
    float mInverseVolume = 1;  // 1 / mVolume
    float mGasAmount = 40;     // template setting
    std::vector<Vec2> mNormalList;       // outward unit normal of every edge, measured every sub-step
    std::vector<float> mEdgeLengthList;  // length of every edge, measured every sub-step
    Vec3 prevScale{0, 0, 0};  // local scale at the last scale-ratio computation
    float scaleRatio = 0;     // pressure factor from the scale: |(scale.x, scale.y)| x 0.8761

    // ---- properties ----
    float GasAmount() const { return mGasAmount; }
    void setGasAmount(float value) { mGasAmount = value; }
    float Volume() const { return mVolume; }

    // Normal of edge `index` (from edge point mass index to the next) as measured in the last
    // sub-step; (0, 0) outside.
    Vec2 getNormal(int32_t index) const;

    // ---- overrides ----
    void setShape(const WobboClosedShape& shape, ShapeSettingOptions options) override;
    void smartSetShape(const WobboClosedShape& shape, ShapeSettingOptions options,
                       SmartShapeSettingOptions smartOptions) override;
    // The spring body's forces, then the gas pressure on every edge (both ends of an edge get the
    // edge's whole force).
    void accumulateInternalForces(float deltaTime) override;
    // The spring body's, then the gas amount scales by (1 + p), p = clamp(percent, -100, 100) / 100;
    // a non-positive amount becomes 1 when p > 0.
    void modifySolidityByPercent(float percent) override;
    void debugDrawMe() override;

    void describe(Describer& d) override;

private:
    void resizeEdgeLists();
};

}  // namespace slime
