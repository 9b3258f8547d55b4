#include "physics/wobbo_body.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "physics/wobbo_assert.h"
#include "physics/wobbo_attach_point.h"
#include "physics/wobbo_body_view.h"
#include "physics/wobbo_joint.h"
#include "physics/wobbo_shape_tools.h"
#include "physics/wobbo_vector_tools.h"
#include "physics/wobbo_world.h"
#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics2d/collider.h"
#include "platform/physics2d/physics_world_2d.h"
#include "platform/physics2d/rigid_body_2d.h"
#include "platform/debug/debug_draw.h"
#include "platform/core/time.h"
#include "platform/time/tween.h"

namespace slime {

SLIME_REGISTER_COMPONENT(WobboBody);

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;

template <class F>
void forEachPointMass(std::vector<WobboPointMass>& edge, std::vector<WobboPointMass>& internal, F&& f) {
    for (WobboPointMass& pm : edge) f(pm);
    for (WobboPointMass& pm : internal) f(pm);
}

// A world-space point of the outline, so that edge e is (edgePoint(e), edgePoint(e + 1)).
Vec2 edgePoint(const std::vector<WobboPointMass>& edge, int32_t index) {
    return edge[size_t(index) % edge.size()].mPosition;
}

}  // namespace

// ---- properties ---------------------------------------------------------------------------------

WobboWorld* WobboBody::World() { return WobboWorld::World(); }

std::vector<Vec2> WobboBody::GlobalShape() const {
    const Vec3 scale = Scale();
    return mBaseShape.transformVertices(Position(), Angle(), {scale.x, scale.y}, false);
}

void WobboBody::setIsAwake(bool value) {
    if (!value) {
        mIsAwake = false;
        sleepCount = 0;
        UpdateCollider();
        previousCollisions = collisions;
        collisions.clear();
        return;
    }
    if (mIsAwake) {
        sleepCount = 0;
        return;
    }
    mIsAwake = true;
    // Wake what it was lying on or against. Each wake turns a sleeper awake, so this ends.
    for (const std::shared_ptr<WobboCollision>& collision : previousCollisions) {
        if (!collision) continue;
        if (WobboBody* other = collision->GetOtherBody(this); other && other != this) {
            other->setIsAwake(true);
        } else if (Collider* otherCollider = collision->GetOtherCollider(polyCollider.get())) {
            if (RigidBody2D* rb = otherCollider->attachedRigidbody()) rb->wakeUp();
        }
    }
}

void WobboBody::setMass(float value) {
    const float oldMass = mMass;
    mMass = value > 0 ? value : 0;  // also turns NaN into 0
    if (mMass >= WobboPointMass::kImmovableMass) {
        mMass = kInfinity;
        mIsStatic = true;
        mInverseMass = 0;
    } else {
        mIsStatic = false;
        mInverseMass = mMass > 0 ? 1.f / mMass : 0.f;
    }
    // Point masses tuned individually keep their masses.
    forEachPointMass(mEdgePointMasses, mInternalPointMasses, [&](WobboPointMass& pm) {
        if (pm.mMass == oldMass) pm.setMass(value);
    });
}

Vec2 WobboBody::Position() const { return transform().position().xy(); }

void WobboBody::placeAt(Vec2 value) {
    Transform& t = transform();
    t.setPosition({value.x, value.y, t.position().z});
}

void WobboBody::setPosition(Vec2 value) {
    if (acceptFinite(value, "position")) placeAt(value);
}

float WobboBody::Angle() const {
    float angle = transform().rotation();  // (-180, 180]
    if (angle < 0) angle += 360.f;
    return angle >= 360.f ? angle - 360.f : angle;
}

void WobboBody::turnTo(float degrees) { transform().setRotation(degrees); }

void WobboBody::setAngle(float degrees) {
    if (acceptFinite(degrees, "angle")) turnTo(degrees);
}

Vec3 WobboBody::Scale() const { return transform().localScale(); }

void WobboBody::setScale(Vec3 value) {
    if (!acceptFinite(value.xy(), "scale") || !acceptFinite(value.z, "scale")) return;
    transform().setLocalScale(value);
    HandleScaleModification();
}

// ---- collision event ----------------------------------------------------------------------------

void WobboBody::OnWobboCollision(WobboCollision& collision) {
    if (WobboCollisionEvent.hasSubscribers()) WobboCollisionEvent.raise(collision);
}

bool WobboBody::HasCollisionEventSubscribers() const { return WobboCollisionEvent.hasSubscribers(); }

// ---- shape --------------------------------------------------------------------------------------

void WobboBody::setShape(const WobboClosedShape& shape, ShapeSettingOptions options) {
    if (&shape != &mBaseShape) mBaseShape = shape;
    setComponentReferences();

    const bool move = hasFlag(options, ShapeSettingOptions::MovePointMasses);
    const Affine2D toWorld = transform().localToWorld();
    const Vec2 position = Position();
    // Same count: the point masses keep their identity (velocities, forces, tuned masses).
    const auto fit = [&](std::vector<WobboPointMass>& pointMasses, const std::vector<Vec2>& vertices) {
        if (pointMasses.size() == vertices.size()) {
            if (move)
                for (size_t i = 0; i < vertices.size(); ++i) pointMasses[i].mPosition = toWorld.apply(vertices[i]).xy();
            return;
        }
        std::vector<WobboPointMass> fresh;
        fresh.reserve(vertices.size());
        for (Vec2 v : vertices) fresh.emplace_back(mMass, move ? toWorld.apply(v).xy() : position, this, false);
        pointMasses = std::move(fresh);
    };
    fit(mEdgePointMasses, mBaseShape.mEdgeVertices);
    fit(mInternalPointMasses, mBaseShape.mInternalVertices);

    pivotOffset = WobboShapeTools::FindCenter(mBaseShape.mEdgeVertices);
    forEachPointMass(mEdgePointMasses, mInternalPointMasses, [this](WobboPointMass& pm) { pm.body = this; });
    ClearInvalidSubComponents();
}

void WobboBody::updateGlobalShape(bool movePointMasses) {
    if (movePointMasses) {
        const Affine2D toWorld = transform().localToWorld();
        const int32_t count = std::min(PointMassCount(), mBaseShape.VertexCount());
        for (int32_t i = 0; i < count; ++i) pointMassAt(i).mPosition = toWorld.apply(mBaseShape.getVertex(i)).xy();
    }
    pivotOffset = WobboShapeTools::FindCenter(mBaseShape.mEdgeVertices);
}

// ---- step ---------------------------------------------------------------------------------------

void WobboBody::accumulateExternalForces() {
    if (mIsStatic || mIsKinematic || !affectedByGravity) return;
    const Vec2 g = overrideWorldGravity ? gravity : PhysicsWorld2D::gravity();
    // An immovable point would get an infinite (or NaN) force that it never uses.
    forEachPointMass(mEdgePointMasses, mInternalPointMasses, [g](WobboPointMass& pm) {
        if (!pm.isImmovable()) pm.externalForce += g * pm.mMass;
    });
}

void WobboBody::accumulateInternalForces(float) {
    if (mIsStatic) return;
    // Drag is a plain force, not scaled by the point's mass.
    forEachPointMass(mEdgePointMasses, mInternalPointMasses, [this](WobboPointMass& pm) { pm.force -= pm.velocity * drag; });
}

void WobboBody::integrate(float deltaTime) {
    if (mIsStatic) return;
    if (mIsKinematic) {
        velocity = (Position() - prevPosition) / deltaTime;
        // Degrees on both sides, not wrapped at 360.
        if (!hasFixedAngle()) angularVelocity = (Angle() - mLastAngle) * kDegToRad / deltaTime;
    }
    forEachPointMass(mEdgePointMasses, mInternalPointMasses, [deltaTime](WobboPointMass& pm) { pm.integrate(deltaTime); });
    prevPosition = Position();
    mLastAngle = Angle();
}

void WobboBody::runSubSteps(float h, int32_t iterations) {
    for (int32_t step = 0; step < iterations; ++step) {
        accumulateInternalForces(h);
        integrate(h);
        ClearForces();
        derivePositionAndAngle(h);
    }
}

void WobboBody::ClearForces() {
    if (mIsStatic) return;
    forEachPointMass(mEdgePointMasses, mInternalPointMasses, [](WobboPointMass& pm) { pm.force = {}; });
}

void WobboBody::ClearExternalForces() {
    if (mIsStatic) return;
    forEachPointMass(mEdgePointMasses, mInternalPointMasses, [](WobboPointMass& pm) { pm.externalForce = {}; });
}

void WobboBody::ClearPersistantForces() {
    if (mIsStatic) return;
    forEachPointMass(mEdgePointMasses, mInternalPointMasses, [](WobboPointMass& pm) { pm.persistantForce = {}; });
}

template <class EdgePosition>
void WobboBody::derivePose(float deltaTime, EdgePosition edgePosition) {
    if (mIsStatic || mIsKinematic) return;
    const size_t edgeCount = mEdgePointMasses.size();
    if (edgeCount == 0) return;

    Vec2 centroid;
    for (size_t i = 0; i < edgeCount; ++i) centroid += edgePosition(i);
    centroid /= float(edgeCount);

    // The transform origin sits pivotOffset (scaled, rotated) away from the outline's centre.
    const Vec3 scale = Scale();
    const Vec2 offset = WobboVectorTools::rotateVector({pivotOffset.x * scale.x, pivotOffset.y * scale.y}, Angle());
    const Vec2 position = centroid - offset;
    velocity = (position - Position()) / deltaTime;
    placeAt(position);

    if (hasFixedAngle()) return;

    // Mean signed angle (radians) between each rest vertex direction and its point's direction from
    // the new origin. Angles near +-pi are moved onto the branch of the first one so that a body
    // turned by about half a turn does not average +pi and -pi to 0.
    // A point whose rest vertex sits on the transform origin (or that is on it now) has no direction:
    // counted as a quarter turn it would bias the mean, and shape matching would then chase the
    // biased angle for ever, spinning the body. Such points are left out of the mean.
    float sum = 0, reference = 0, referenceSign = 1;
    int32_t counted = 0;
    for (size_t i = 0; i < edgeCount; ++i) {
        const Vec2 rest = mBaseShape.getVertex(int32_t(i)).normalized();
        const Vec2 now = (edgePosition(i) - position).normalized();
        if (rest == Vec2{} || now == Vec2{}) continue;
        float theta = std::acos(std::clamp(WobboVectorTools::DotProduct(rest, now), -1.f, 1.f));
        if (!WobboVectorTools::isCCW(rest, now)) theta = -theta;
        if (counted == 0) {
            reference = theta;
            referenceSign = theta >= 0 ? 1.f : -1.f;
        } else if (std::fabs(theta - reference) > kPi && (theta >= 0 ? 1.f : -1.f) != referenceSign) {
            theta = theta >= 0 ? theta - 2 * kPi : theta + 2 * kPi;
        }
        sum += theta;
        ++counted;
    }
    if (counted == 0) return;  // no direction anywhere: the angle cannot be told, keep it
    const float angle = sum / float(counted);  // radians
    turnTo(angle * kRadToDeg);

    // The new angle in radians minus the previous one in degrees, as the sleep thresholds (world and
    // per body) were tuned against: a body resting at a non-zero angle shows a steady angular
    // velocity, and a body may be allowed to sleep at that value (sleepAngularVelocity).
    float delta = angle - mLastAngle;
    if (std::fabs(delta) >= 180.f) delta += delta < 0 ? 360.f : -360.f;
    angularVelocity = delta * kDegToRad / deltaTime;
}

void WobboBody::derivePositionAndAngle(float deltaTime) {
    derivePose(deltaTime, [this](size_t i) { return mEdgePointMasses[i].mPosition; });
}

void WobboBody::derivePositionAndAngle(float deltaTime, const float* edgeX, const float* edgeY) {
    derivePose(deltaTime, [edgeX, edgeY](size_t i) { return Vec2{edgeX[i], edgeY[i]}; });
}

void WobboBody::UpdateCollider() {
    if (!polyCollider) return;
    pointMassPositions_.resize(mEdgePointMasses.size());
    const Affine2D toLocal = transform().localToWorld().inverse();
    for (size_t i = 0; i < mEdgePointMasses.size(); ++i) pointMassPositions_[i] = toLocal.apply(mEdgePointMasses[i].mPosition).xy();
    polyCollider->setPoints(pointMassPositions_);
}

void WobboBody::UpdateAttachPoints() {
    for (WobboAttachPoint* attachPoint : mAttachPoints)
        if (attachPoint) attachPoint->Update(false);
}

namespace {
bool isFinite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

bool WobboBody::acceptFinite(Vec2 value, const char* what) {
    if (isFinite(value)) return true;
    if (!warnedNonFiniteInput_) {
        warnedNonFiniteInput_ = true;
        log::warning(gameObject().name() + ": ignored a non-finite " + what + " (" + std::to_string(value.x) + ", " +
                     std::to_string(value.y) + "); the soft body takes only finite forces, velocities and poses");
    }
    return false;
}

bool WobboBody::acceptFinite(float value, const char* what) { return acceptFinite(Vec2{value, 0}, what); }

bool WobboBody::recoverIfNonFinite() {
    // The derived velocity is the motion of the edge points' centroid: NaN or infinite as soon as
    // one edge point is. Internal points are not in it.
    bool finite = isFinite(velocity) && std::isfinite(angularVelocity);
    for (size_t i = 0; finite && i < mInternalPointMasses.size(); ++i) finite = isFinite(mInternalPointMasses[i].mPosition);
    if (finite) {
        lastFinitePosition_ = Position();
        lastFiniteAngle_ = Angle();
        return false;
    }
    ++nonFiniteRecoveries_;
    if (!warnedNonFiniteStep_) {
        warnedNonFiniteStep_ = true;
        log::warning(gameObject().name() +
                     ": the soft body went non-finite (a huge force or velocity, or a far too long step); put back "
                     "at rest in its rest shape where it last was finite");
    }
    forEachPointMass(mEdgePointMasses, mInternalPointMasses, [](WobboPointMass& pm) {
        pm.externalForce = {};
        pm.persistantForce = {};
    });
    placeAt(lastFinitePosition_);
    turnTo(lastFiniteAngle_);
    SetPositionAngleAll(lastFinitePosition_, lastFiniteAngle_, true, true);
    prevPosition = lastFinitePosition_;
    mLastAngle = Angle();
    velocity = {};
    angularVelocity = 0;
    return true;
}

#ifdef SLIME_CHECKED
void WobboBody::validate() const {
    const auto finite = [](Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); };
    SLIME_ASSERT(mBaseShape.VertexCount() == PointMassCount(), "the rest shape and the point masses disagree");
    const int32_t count = PointMassCount();
    for (int32_t i = 0; i < count; ++i) {
        const WobboPointMass& pm = *getPointMass(i);
        SLIME_ASSERT(pm.body == this, "a point mass names another body");
        SLIME_ASSERT(finite(pm.mPosition) && finite(pm.velocity), "a point mass moves to or at a non-finite place");
        SLIME_ASSERT(finite(pm.force) && finite(pm.externalForce) && finite(pm.persistantForce),
                     "a point mass holds a non-finite force");
        SLIME_ASSERT(pm.mMass >= 0 && std::isfinite(pm.mInverseMass) && pm.mInverseMass >= 0,
                     "a point mass has a negative or broken mass");
    }
    for (const WobboJoint* joint : mJoints) {
        SLIME_ASSERT(joint != nullptr, "a body lists an empty joint");
        SLIME_ASSERT(joint->bodyA.get() == this || joint->bodyB.get() == this, "a body lists a joint not on it");
        SLIME_ASSERT(joint->invalidEndsOn(*this, count) == 0, "a joint holds the body by an index it does not have");
    }
    for (const WobboAttachPoint* attachPoint : mAttachPoints) {
        SLIME_ASSERT(attachPoint != nullptr, "a body lists an empty attach point");
        SLIME_ASSERT(attachPoint->indicesValid(count), "an attach point holds the body by an index it does not have");
    }
    if (!IsAwake()) return;  // a sleeper's list is last seen contacts, kept while its shape may change
    for (const std::shared_ptr<WobboCollision>& collision : collisions) {
        SLIME_ASSERT(collision != nullptr, "a body lists an empty collision");
        SLIME_ASSERT(!collision->contacts.empty(), "a body lists a collision without contacts");
        for (const WobboContact& contact : collision->contacts) contact.validate();
    }
}
#endif

// ---- point masses -------------------------------------------------------------------------------

WobboPointMass* WobboBody::getPointMass(int32_t index) {
    return index >= 0 && index < PointMassCount() ? &pointMassAt(index) : nullptr;
}

const WobboPointMass* WobboBody::getPointMass(int32_t index) const {
    return const_cast<WobboBody*>(this)->getPointMass(index);
}

WobboPointMass* WobboBody::getEdgePointMass(int32_t index) {
    return index >= 0 && index < EdgePointMassCount() ? &mEdgePointMasses[size_t(index)] : nullptr;
}

WobboPointMass* WobboBody::getInternalPointMass(int32_t index) {
    return index >= 0 && index < InternalPointMassCount() ? &mInternalPointMasses[size_t(index)] : nullptr;
}

void WobboBody::setEdgePointMass(const WobboPointMass& pointMass, int32_t index) {
    if (WobboPointMass* slot = getEdgePointMass(index)) *slot = pointMass;
}

void WobboBody::setInternalPointMass(const WobboPointMass& pointMass, int32_t index) {
    if (WobboPointMass* slot = getInternalPointMass(index)) *slot = pointMass;
}

void WobboBody::setMassAll(float mass) {
    forEachPointMass(mEdgePointMasses, mInternalPointMasses, [mass](WobboPointMass& pm) { pm.setMass(mass); });
    setMass(mass);
}

void WobboBody::setMassAtIndex(int32_t index, float mass) {
    if (WobboPointMass* pm = getPointMass(index)) pm->setMass(mass);
}

void WobboBody::setMassFromArray(const std::vector<float>& masses) {
    if (int32_t(masses.size()) != PointMassCount()) {
        log::warning("masses array not the same length as PointMassCount, masses not assigned");
        return;
    }
    for (int32_t i = 0; i < PointMassCount(); ++i) pointMassAt(i).setMass(masses[size_t(i)]);
}

// ---- forces and velocities ----------------------------------------------------------------------

Vec2 WobboBody::relativeToWorld(Vec2 vector) const {
    const Vec3 scale = Scale();
    return WobboVectorTools::rotateVector({vector.x * scale.x, vector.y * scale.y}, Angle());
}

bool WobboBody::hasFixedAngle() const { return rigidBody_ && rigidBody_->fixedAngle(); }

void WobboBody::AddForce(Vec2 force, bool forceIsRelative) {
    if (mIsStatic || !acceptFinite(force, "force")) return;
    if (forceIsRelative) force = relativeToWorld(force);
    forEachPointMass(mEdgePointMasses, mInternalPointMasses, [force](WobboPointMass& pm) { pm.externalForce += force; });
    mIsAwake = true;
}

void WobboBody::AddPersistantForce(Vec2 force, bool forceIsRelative) {
    if (mIsStatic || !acceptFinite(force, "force")) return;
    if (forceIsRelative) force = relativeToWorld(force);
    forEachPointMass(mEdgePointMasses, mInternalPointMasses, [force](WobboPointMass& pm) { pm.persistantForce += force; });
    mIsAwake = true;
}

void WobboBody::AddImpulse(Vec2 impulse, bool impulseIsRelative) {
    if (mIsStatic || !acceptFinite(impulse, "impulse")) return;
    if (impulseIsRelative) impulse = relativeToWorld(impulse);
    // A velocity change, not divided by the mass.
    forEachPointMass(mEdgePointMasses, mInternalPointMasses, [impulse](WobboPointMass& pm) { pm.velocity += impulse; });
    mIsAwake = true;
}

void WobboBody::AddTorque(float torque) {
    if (mIsStatic || !acceptFinite(torque, "torque")) return;
    const Vec2 centre = Position();
    forEachPointMass(mEdgePointMasses, mInternalPointMasses, [&](WobboPointMass& pm) {
        const Vec2 r = pm.mPosition - centre;
        const float length = r.magnitude();
        if (length > 0) pm.externalForce += Vec2{-torque * r.y, torque * r.x} / length;  // no direction at the centre
    });
    mIsAwake = true;
}

void WobboBody::AddLinearVelocity(Vec2 value) {
    if (mIsStatic || !acceptFinite(value, "velocity")) return;
    forEachPointMass(mEdgePointMasses, mInternalPointMasses, [value](WobboPointMass& pm) { pm.velocity += value; });
    mIsAwake = true;
}

void WobboBody::SetLinearVelocity(Vec2 value) {
    if (mIsStatic || !acceptFinite(value, "velocity")) return;
    forEachPointMass(mEdgePointMasses, mInternalPointMasses, [value](WobboPointMass& pm) { pm.velocity = value; });
    mIsAwake = true;
}

void WobboBody::AddForceToPointOnEdge(Vec2 force, int32_t index, float scalarAB) {
    if (mIsStatic || index < 0 || index >= EdgePointMassCount()) return;
    if (!acceptFinite(force, "force") || !acceptFinite(scalarAB, "edge position")) return;
    mEdgePointMasses[size_t(index)].externalForce += force * (1 - scalarAB);
    mEdgePointMasses[size_t(index + 1) % mEdgePointMasses.size()].externalForce += force * scalarAB;
}

void WobboBody::AddPersistantForceToPointOnEdge(Vec2 force, int32_t index, float scalarAB) {
    if (mIsStatic || index < 0 || index >= EdgePointMassCount()) return;
    if (!acceptFinite(force, "force") || !acceptFinite(scalarAB, "edge position")) return;
    mEdgePointMasses[size_t(index)].persistantForce += force * (1 - scalarAB);
    mEdgePointMasses[size_t(index + 1) % mEdgePointMasses.size()].persistantForce += force * scalarAB;
}

void WobboBody::AddForce(Vec2 force, Vec2 point, bool pointIsRelative, bool forceIsRelative) {
    if (mIsStatic || !acceptFinite(force, "force") || !acceptFinite(point, "point")) return;
    if (pointIsRelative) point = Position() + relativeToWorld(point);
    if (forceIsRelative) force = relativeToWorld(force);
    applyPointForce(force, point, false);
    mIsAwake = true;
}

void WobboBody::AddImpulse(Vec2 impulse, Vec2 point, bool pointIsRelative, bool impulseIsRelative) {
    if (mIsStatic || !acceptFinite(impulse, "impulse") || !acceptFinite(point, "point")) return;
    if (pointIsRelative) point = Position() + relativeToWorld(point);
    if (impulseIsRelative) impulse = relativeToWorld(impulse);
    applyPointForce(impulse, point, true);
    mIsAwake = true;
}

void WobboBody::applyPointForce(Vec2 vector, Vec2 point, bool isImpulse) {
    const int32_t edgeCount = EdgePointMassCount();
    if (edgeCount == 0) return;
    // The first edge (by index) that the ray from the point along the vector crosses; else the
    // nearest edge. u runs from 0 at the edge's first point mass to 1 at the next.
    int32_t edge = -1;
    float u = 0;
    for (int32_t e = 0; e < edgeCount && edge < 0; ++e) {
        Vec2 hit;
        float s = 0, t = 0;
        if (WobboVectorTools::RayIntersectsSegment(point, vector, edgePoint(mEdgePointMasses, e),
                                                   edgePoint(mEdgePointMasses, e + 1), hit, s, t)) {
            edge = e;
            u = t;
        }
    }
    if (edge < 0) {
        int32_t pointB = -1;
        getClosestEdgePoint(point, edge, pointB, u);
        if (edge < 0) return;
    }
    WobboPointMass& a = mEdgePointMasses[size_t(edge)];
    WobboPointMass& b = mEdgePointMasses[size_t(edge + 1) % mEdgePointMasses.size()];
    if (!isImpulse) {
        a.externalForce += vector * (1 - u);
        b.externalForce += vector * u;
        return;
    }
    const float inverseMassSum = a.mInverseMass + b.mInverseMass;
    if (inverseMassSum <= 0) return;  // both ends immovable: nothing can move (and 0.5 / 0 is no factor)
    const Vec2 r = point - Position();
    const float lever = WobboVectorTools::CrossProduct(r, vector);
    const float k = 0.5f / inverseMassSum + lever * lever;
    a.velocity += vector * (k * (1 - u) * a.mInverseMass);
    b.velocity += vector * (k * u * b.mInverseMass);
}

Vec2 WobboBody::getPointOnEdgeVelocity(int32_t index, float scalarAB) const {
    if (mIsStatic || index < 0 || index >= EdgePointMassCount()) return {};
    return mEdgePointMasses[size_t(index)].velocity * (1 - scalarAB) +
           mEdgePointMasses[size_t(index + 1) % mEdgePointMasses.size()].velocity * scalarAB;
}

// With h the fixed step and f the frame time of the call, the external force e that makes a point
// of inverse mass w reach velocity target over the next step, whatever e already held:
// e -= ((v - target + e w f) / w) / h.
void WobboBody::stop() { changeVelocity({0, 0}); }

void WobboBody::changeVelocity(Vec2 value) {
    if (!acceptFinite(value, "velocity")) return;
    const float f = Time::deltaTime(), h = Time::fixedDeltaTime();
    for (WobboPointMass& pm : mEdgePointMasses) {
        const float w = pm.mInverseMass;
        if (w == 0) continue;  // immovable or massless: nothing to change
        pm.externalForce -= (((pm.velocity - value) + pm.externalForce * w * f) / w) / h;
    }
}

void WobboBody::addVelocity(Vec2 value) {
    if (!acceptFinite(value, "velocity")) return;
    const float h = Time::fixedDeltaTime();
    for (WobboPointMass& pm : mEdgePointMasses) {
        const float w = pm.mInverseMass;
        if (w == 0) continue;
        pm.externalForce += (value / w) / h;
    }
}

void WobboBody::removeGravity() {
    gravity = {0, 0};
    removeGravityTime = -1;
}

void WobboBody::removeGravity(float time, Vec2, int32_t i) {
    if (i == 1 || (i == 0 && removeGravityTime < time)) {
        removeGravityTime = time;
        gravity = {0, 0};
    }
}

void WobboBody::removeDrag(float t1, float t2, float d) {
    drag = 0;
    startSequence(dragSequence(t1, t2, d));
}

// After the wait, an eased transition (out-quadratic, the default) from the drag found then to d;
// bound to the body, so it dies with it.
Sequence WobboBody::dragSequence(float t1, float t2, float d) {
    co_await wait(t1);
    scene().system<TweenSystem>().to<float>([this] { return drag; }, [this](float value) { drag = value; }, d, t2)
        .setTarget(*this);
}

// ---- queries ------------------------------------------------------------------------------------

int32_t WobboBody::getClosestPointMass(Vec2 point, float& distance) const {
    int32_t best = -1;
    float bestSquared = kInfinity;
    const int32_t count = PointMassCount();
    for (int32_t i = 0; i < count; ++i) {
        const float d = (getPointMass(i)->mPosition - point).sqrMagnitude();
        if (d < bestSquared) {
            bestSquared = d;
            best = i;
        }
    }
    distance = std::sqrt(bestSquared);
    return best;
}

int32_t WobboBody::getClosestPointMass(Vec2 point, bool includeInternal) const {
    int32_t best = -1;
    float bestSquared = kInfinity;
    const int32_t count = includeInternal ? PointMassCount() : EdgePointMassCount();
    for (int32_t i = 0; i < count; ++i) {
        const float d = (getPointMass(i)->mPosition - point).sqrMagnitude();
        if (d < bestSquared) {
            bestSquared = d;
            best = i;
        }
    }
    return best;
}

std::vector<int32_t> WobboBody::getClosestPointMasses(Vec2 point, int32_t returnNum, bool includeInternal) const {
    const int32_t count = includeInternal ? PointMassCount() : EdgePointMassCount();
    const size_t n = size_t(std::clamp(returnNum, 0, count));
    std::vector<int32_t> indices(n, -1);
    std::vector<float> distances(n, kInfinity);
    for (int32_t i = 0; i < count && n > 0; ++i) {
        const float d = (getPointMass(i)->mPosition - point).sqrMagnitude();
        // Before the first entry strictly farther, so equal distances keep index order.
        size_t slot = 0;
        while (slot < n && distances[slot] <= d) ++slot;
        if (slot == n) continue;
        for (size_t k = n - 1; k > slot; --k) {
            distances[k] = distances[k - 1];
            indices[k] = indices[k - 1];
        }
        distances[slot] = d;
        indices[slot] = i;
    }
    return indices;
}

float WobboBody::getClosestPointOnEdge(Vec2 point, int32_t edgeIndex, Vec2& hitPoint, Vec2& normal,
                                       float& scalarAB) const {
    hitPoint = normal = {};
    scalarAB = 0;
    if (edgeIndex < 0 || edgeIndex >= EdgePointMassCount()) return kInfinity;
    return WobboVectorTools::getClosestPointOnSegment(point, edgePoint(mEdgePointMasses, edgeIndex),
                                                      edgePoint(mEdgePointMasses, edgeIndex + 1), hitPoint, normal,
                                                      scalarAB);
}

float WobboBody::getClosestPointOnEdgeSquared(Vec2 point, int32_t edgeIndex, Vec2& hitPoint, Vec2& normal,
                                              float& scalarAB) const {
    hitPoint = normal = {};
    scalarAB = 0;
    if (edgeIndex < 0 || edgeIndex >= EdgePointMassCount()) return kInfinity;
    return WobboVectorTools::getClosestPointOnSegmentSquared(point, edgePoint(mEdgePointMasses, edgeIndex),
                                                             edgePoint(mEdgePointMasses, edgeIndex + 1), hitPoint,
                                                             normal, scalarAB);
}

float WobboBody::getClosestPointOnEdgeSquared(Vec2 point, int32_t edgeIndex, Vec2& hitPoint, float& scalarAB) const {
    Vec2 normal;
    return getClosestPointOnEdgeSquared(point, edgeIndex, hitPoint, normal, scalarAB);
}

Vec2 WobboBody::getClosestPointOnEge(Vec2 point, int32_t edgeIndex, float& scalarAB) const {
    Vec2 hitPoint, normal;
    getClosestPointOnEdge(point, edgeIndex, hitPoint, normal, scalarAB);
    return hitPoint;
}

float WobboBody::getClosestEdgePoint(Vec2 point, Vec2& hitPoint, Vec2& normal, int32_t& pointA, int32_t& pointB,
                                     float& scalarAB) const {
    hitPoint = normal = {};
    pointA = pointB = -1;
    scalarAB = 0;
    float best = kInfinity;
    const int32_t edgeCount = EdgePointMassCount();
    for (int32_t e = 0; e < edgeCount; ++e) {
        Vec2 hit, n;
        float u = 0;
        const float d = getClosestPointOnEdge(point, e, hit, n, u);
        if (d < best) {
            best = d;
            hitPoint = hit;
            normal = n;
            scalarAB = u;
            pointA = e;
            pointB = e + 1 < edgeCount ? e + 1 : 0;
        }
    }
    return best;
}

Vec2 WobboBody::getClosestEdgePoint(Vec2 point, int32_t& pointA, int32_t& pointB, float& scalarAB) const {
    Vec2 hitPoint;
    pointA = pointB = -1;
    scalarAB = 0;
    float best = kInfinity;
    const int32_t edgeCount = EdgePointMassCount();
    for (int32_t e = 0; e < edgeCount; ++e) {
        Vec2 hit;
        float u = 0;
        const float d = getClosestPointOnEdgeSquared(point, e, hit, u);
        if (d < best) {
            best = d;
            hitPoint = hit;
            scalarAB = u;
            pointA = e;
            pointB = e + 1 < edgeCount ? e + 1 : 0;
        }
    }
    return hitPoint;
}

bool WobboBody::contains(Vec2 point) const {
    bool inside = false;
    const size_t n = mEdgePointMasses.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vec2 pi = mEdgePointMasses[i].mPosition, pj = mEdgePointMasses[j].mPosition;
        // One end strictly below the point, the other at or above it (so the ends differ in y), and
        // the crossing at or to the right of the point.
        if ((pj.y < point.y) == (point.y <= pi.y) && point.x <= pi.x + (pj.x - pi.x) * (point.y - pi.y) / (pj.y - pi.y))
            inside = !inside;
    }
    return inside;
}

// ---- joints and attach points -------------------------------------------------------------------

void WobboBody::AddJoint(WobboJoint* joint) {
    if (!joint || std::find(mJoints.begin(), mJoints.end(), joint) != mJoints.end()) return;
    WobboJoint::updateSimilarCounts(mJoints, *joint, true);  // before it is listed
    mJoints.push_back(joint);
    if (started())
        if (WobboWorld* world = WobboWorld::World(scene())) world->addJoint(joint);
}

void WobboBody::RemoveJoint(WobboJoint* joint) {
    auto it = std::find(mJoints.begin(), mJoints.end(), joint);
    if (it == mJoints.end()) return;
    mJoints.erase(it);
    WobboJoint::updateSimilarCounts(mJoints, *joint, false);
    if (!applicationIsQuitting && WobboWorld::world) WobboWorld::world->removeJoint(joint);
}

WobboJoint* WobboBody::GetJoint(int32_t index) const {
    return index >= 0 && index < JointCount() ? mJoints[size_t(index)] : nullptr;
}

void WobboBody::AddAttachPoint(WobboAttachPoint* attachPoint) {
    if (!attachPoint || std::find(mAttachPoints.begin(), mAttachPoints.end(), attachPoint) != mAttachPoints.end())
        return;
    mAttachPoints.push_back(attachPoint);
}

void WobboBody::RemoveAttachPoint(WobboAttachPoint* attachPoint) { std::erase(mAttachPoints, attachPoint); }

WobboAttachPoint* WobboBody::GetAttachPoint(int32_t index) const {
    return index >= 0 && index < AttachPointCount() ? mAttachPoints[size_t(index)] : nullptr;
}

void WobboBody::ClearInvalidJoints() {
    const int32_t count = PointMassCount();
    std::vector<WobboJoint*> kept, dropped;
    kept.reserve(mJoints.size());
    for (size_t i = 0; i < mJoints.size(); ++i) {
        WobboJoint* joint = mJoints[i];
        if (!joint) continue;
        const int32_t invalidEnds = joint->invalidEndsOn(*this, count);
        for (int32_t k = 0; k < invalidEnds; ++k)
            log::warning(gameObject().name() + " WobboJoint  # " + std::to_string(i) + " is invalid, removing.");
        if (invalidEnds == 0) kept.push_back(joint);
        else dropped.push_back(joint);
    }
    mJoints = std::move(kept);
    // An invalid joint leaves the world and the other body too, so nothing keeps solving it.
    for (WobboJoint* joint : dropped) joint->Destroy();
}

void WobboBody::ClearInvalidAttachPoints() {
    const int32_t count = PointMassCount();
    std::vector<WobboAttachPoint*> kept;
    kept.reserve(mAttachPoints.size());
    for (size_t i = 0; i < mAttachPoints.size(); ++i) {
        WobboAttachPoint* attachPoint = mAttachPoints[i];
        if (!attachPoint) continue;
        if (attachPoint->indicesValid(count))
            kept.push_back(attachPoint);
        else
            log::warning(gameObject().name() + " WobboAttachPoint  # " + std::to_string(i) + " is invalid, removing.");
    }
    mAttachPoints = std::move(kept);
}

void WobboBody::ClearInvalidSubComponents() {
    ClearInvalidJoints();
    ClearInvalidAttachPoints();
}

// ---- placement ----------------------------------------------------------------------------------

void WobboBody::SetPositionAngleAll(Vec2 position, float angle, bool useBaseShape, bool clearForceAndVelocity) {
    if (!acceptFinite(position, "position") || !acceptFinite(angle, "angle")) return;
    const Vec2 oldPosition = Position();
    const float oldAngle = Angle();
    if (useBaseShape) {
        setPosition(position);
        setAngle(angle);
        updateGlobalShape(true);
    } else {
        setAngle(angle);
        setPosition(position);
        const Vec2 shift = position - oldPosition;
        const float turn = angle - oldAngle;
        forEachPointMass(mEdgePointMasses, mInternalPointMasses, [&](WobboPointMass& pm) {
            pm.mPosition = position + WobboVectorTools::rotateVector(pm.mPosition + shift - position, turn);
        });
    }
    // The last integrated pose goes along with the same move and turn: shape matching measures its
    // targets' speed from it, and would otherwise take the jump for motion and fling the points after
    // it (a kinematic body would measure it as its velocity).
    const float turn = angle - oldAngle;
    prevPosition = position + WobboVectorTools::rotateVector(prevPosition - oldPosition, turn);
    mLastAngle = std::fmod(mLastAngle + turn, 360.f);
    if (mLastAngle < 0) mLastAngle += 360.f;
    if (clearForceAndVelocity)
        forEachPointMass(mEdgePointMasses, mInternalPointMasses, [](WobboPointMass& pm) {
            pm.force = {};
            pm.velocity = {};
        });
}

void WobboBody::FlipX() { flip(true); }
void WobboBody::FlipY() { flip(false); }

void WobboBody::flip(bool mirrorX) {
    const Vec2 position = Position();
    const auto mirror = [&](WobboPointMass& pm) {
        if (mirrorX)
            pm.mPosition.x = 2 * position.x - pm.mPosition.x;
        else
            pm.mPosition.y = 2 * position.y - pm.mPosition.y;
    };
    // Mirroring turns the winding around; reversing the arrays turns it back.
    for (WobboPointMass& pm : mEdgePointMasses) mirror(pm);
    std::reverse(mEdgePointMasses.begin(), mEdgePointMasses.end());
    // Either mirror turns a body at angle a into the mirrored rest shape at angle -a. Taken at once
    // (the last integrated angle too), so that the outline and the next sub-step's shape matching see
    // the mirrored pose rather than a turn of 2a to catch up with.
    const auto mirroredAngle = [](float degrees) { return degrees > 0 ? 360.f - degrees : 0.f; };
    setAngle(mirroredAngle(Angle()));
    mLastAngle = mirroredAngle(mLastAngle);
    UpdateCollider();
    if (mirrorX)
        pivotOffset.x = -pivotOffset.x;
    else
        pivotOffset.y = -pivotOffset.y;
    for (WobboPointMass& pm : mInternalPointMasses) mirror(pm);
    std::reverse(mInternalPointMasses.begin(), mInternalPointMasses.end());
    // The rest shape is mirrored about the body's own origin, the line its point masses were mirrored
    // about. The shape's own flip turns about its centre, which is that line only for a shape centred
    // on the origin; any other would leave every target off its point mass and shape matching would
    // drag the body away after it for ever.
    const Vec2 centre = mBaseShape.mCenter;
    mBaseShape.mCenter = {};
    if (mirrorX)
        mBaseShape.flipX();
    else
        mBaseShape.flipY();
    mBaseShape.mCenter = mirrorX ? Vec2{-centre.x, centre.y} : Vec2{centre.x, -centre.y};
}

void WobboBody::modifySolidityByPercent(float) {}
void WobboBody::HandleScaleModification() {}

// Developer lines, each kind switched by its world flag; nothing is recorded while debug drawing
// is off.
void WobboBody::debugDrawMe() {
    const WobboWorld* world = WobboWorld::world.get();
    if (!world || !debug::enabled()) return;
    const auto at = [](Vec2 p) { return Vec3{p.x, p.y, 0}; };
    const auto outline = [&](const std::vector<Vec2>& points, Color color) {
        for (size_t i = 0; i < points.size(); ++i)
            debug::drawLine(at(points[i]), at(points[(i + 1) % points.size()]), color);
    };
    if (world->showPointMassPositions) {
        // A small cross per point mass: edge ones white, internal ones yellow.
        constexpr float kArm = 0.04f;
        const auto cross = [&](const WobboPointMass& pm, Color color) {
            debug::drawLine(at(pm.mPosition - Vec2{kArm, 0}), at(pm.mPosition + Vec2{kArm, 0}), color);
            debug::drawLine(at(pm.mPosition - Vec2{0, kArm}), at(pm.mPosition + Vec2{0, kArm}), color);
        };
        for (const WobboPointMass& pm : mEdgePointMasses) cross(pm, Color::white());
        for (const WobboPointMass& pm : mInternalPointMasses) cross(pm, Color(1, 0.9f, 0.2f));
    }
    if (world->showVelocities) {
        // The distance covered in a tenth of a second.
        forEachPointMass(mEdgePointMasses, mInternalPointMasses, [&](WobboPointMass& pm) {
            debug::drawRay(at(pm.mPosition), at(pm.velocity * 0.1f), Color(0.3f, 1, 0.3f));
        });
    }
    if (world->showBaseShape) {
        std::vector<Vec2> rest = mBaseShape.mEdgeVertices;
        for (Vec2& v : rest) v += Position();
        outline(rest, Color(0.4f, 0.6f, 1));
    }
    if (world->showXformedBaseShape) outline(GlobalShape(), Color(1, 0.5f, 0.2f));
}

// ---- life cycle ---------------------------------------------------------------------------------

void WobboBody::Destroy() {
    if (!applicationIsQuitting && WobboWorld::world) WobboWorld::world->removeBody(this);
    destroy(&gameObject());
}

void WobboBody::setComponentReferences() { myTransform = &transform(); }

namespace {

void describeShape(Describer& d, const char* name, WobboClosedShape& shape) {
    if (!d.beginObject(name)) return;
    d.field("mEdgeVertices", shape.mEdgeVertices);
    d.field("mInternalVertices", shape.mInternalVertices);
    d.field("mCenter", shape.mCenter);
    d.field("mTriangles", shape.mTriangles);
    d.field("winding", shape.winding, {"clockwise", "counterClockwise", "unassigned"});
    d.endObject();
}

}  // namespace

void WobboBody::describe(Describer& d) {
    d.field("sleepAngularVelocity", sleepAngularVelocity);
    d.field("removeGravityTime", removeGravityTime);
    describeShape(d, "mBaseShape", mBaseShape);
    d.field("mIsStatic", mIsStatic);
    d.field("mIsKinematic", mIsKinematic);
    d.field("mIsTrigger", mIsTrigger);
    d.field("mIsAwake", mIsAwake);
    d.field("mMass", mMass);
    d.field("mInverseMass", mInverseMass);
    d.field("drag", drag);
    d.field("affectedByGravity", affectedByGravity);
    d.field("gravity", gravity);
    d.field("overrideWorldGravity", overrideWorldGravity);
    d.field("disabled", disabled);
    d.field("mtvModifier", mtvModifier);
    d.field("touchGround", touchGround);
    d.method("stop", &WobboBody::stop);
    d.method("changeVelocity", &WobboBody::changeVelocity);
    d.method("addVelocity", &WobboBody::addVelocity);
    d.method("FlipX", &WobboBody::FlipX);
    d.method("FlipY", &WobboBody::FlipY);
}

void WobboBody::awake() {
    theGravity = gravity;  // before anything can change it
    setComponentReferences();
    polyCollider = getComponent<PolygonCollider>();
    rigidBody_ = getComponent<RigidBody2D>();
    if (!polyCollider || !rigidBody_) {
        log::error(gameObject().path() + ": a soft body needs a PolygonCollider and a RigidBody2D on its object" +
                   (getComponent<Collider>() && !polyCollider ? " (its collider is not a polygon)" : "") +
                   "; the body is switched off");
        setEnabled(false);
        return;
    }

    // A spline-drawn outline may repeat points where its segments meet; the body wants each once.
    if (meshLink && meshLink->repeatsOutlinePoints()) {
        const std::vector<Vec2> unique = WobboShapeTools::RemoveDuplicatePoints(polyCollider->points());
        if (unique.size() != polyCollider->points().size()) polyCollider->setPoints(unique);
    }

    // The rest outline is the collider's outline as the template left it; internal vertices come
    // from the stored rest shape.
    const std::vector<Vec2>& outline = polyCollider->points();
    if (outline.size() == mEdgePointMasses.size())
        mBaseShape.changeVertices(outline, mBaseShape.mInternalVertices);
    else
        mBaseShape = WobboClosedShape(outline, mBaseShape.mInternalVertices, false);

    setShape(mBaseShape, ShapeSettingOptions::MovePointMasses);  // virtual: spring bodies fit their springs
    setScale(transform().localScale());
}

void WobboBody::start() {
    if (WobboWorld* world = WobboWorld::World(scene())) {
        world->addBody(this);
        for (WobboJoint* joint : mJoints)
            if (joint) world->addJoint(joint);
    }
    prevPosition = Position();
    mLastAngle = Angle();
    lastFinitePosition_ = isFinite(prevPosition) ? prevPosition : Vec2{};
    lastFiniteAngle_ = std::isfinite(mLastAngle) ? mLastAngle : 0.f;
    if (rigidBody_) rigidBody_->setGravityScale(0);  // our gravity, not the host's
    if (polyCollider) polyCollider->setTrigger(true);
}

void WobboBody::update() {
    // Frame time (scaled): a suspension stops counting while the game is paused.
    if (removeGravityTime > 0) {
        removeGravityTime -= Time::deltaTime();
        if (removeGravityTime <= 0) gravity = theGravity;
    }
    if (mIsStatic || !meshLink) return;
    const int32_t count = PointMassCount();
    pointMassPositions_.resize(size_t(count));
    const Affine2D toLocal = transform().localToWorld().inverse();
    for (int32_t i = 0; i < count; ++i) pointMassPositions_[size_t(i)] = toLocal.apply(pointMassAt(i).mPosition).xy();
    meshLink->UpdateMesh(pointMassPositions_);
}

void WobboBody::onTriggerEnter(Collider& other) {
    if (other.compareTag("ground")) {
        ++enterGround;
        if (enterGround >= 1) onGround = true;
    }
    triggered(other);
}

void WobboBody::onTriggerStay(Collider& other) { triggered(other); }

void WobboBody::onTriggerExit(Collider& other) {
    if (!other.compareTag("ground")) return;
    // Never below zero: an exit without its enter (a tag changed in between) must not leave the
    // count one short, which would keep onGround false through the next landing.
    if (enterGround > 0) --enterGround;
    if (enterGround == 0) onGround = false;
}

void WobboBody::onApplicationQuit() { applicationIsQuitting = true; }

// triggered(): wobbo_contact_handling.cpp, with the rest of the contact pipeline.

}  // namespace slime
