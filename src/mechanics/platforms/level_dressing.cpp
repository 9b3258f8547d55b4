/*
 * Moves and places level scenery: it evaluates chained cubic curves, makes box colliders out of
 * tile rows, fits sprites to boxes or between two objects, and applies colours picked with the
 * pointer. BezierSpline keeps its points in local space and answers in world space; a walker asks
 * it for a position each frame, and a decorator samples it into a length table before it sets
 * copies out along it. The decorator and the tile builder build at start only if their object has
 * no children yet, so that pieces already there are not doubled.
 */
#include "mechanics/platforms/level_dressing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "mechanics/ground.h"
#include "physics/wobbo_body.h"
#include "physics_view/sprite_mesh_link.h"
#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/template.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/particles/particle_system.h"
#include "platform/physics2d/collider.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/tilemap.h"
#include "player/player_host.h"

namespace slime {

SLIME_REGISTER_COMPONENT(BezierSpline);
SLIME_REGISTER_COMPONENT(SplineWalker);
SLIME_REGISTER_COMPONENT(SplineDecorator);
SLIME_REGISTER_COMPONENT(generateTilemapCollider);
SLIME_REGISTER_COMPONENT(ColliderSkin);
SLIME_REGISTER_COMPONENT(SortingOrder);
SLIME_REGISTER_COMPONENT(Tether);
SLIME_REGISTER_COMPONENT(SelectColor);

namespace {

// At t 0 and 1 the result is exactly p0 and p3. At 0.5 the weights are 0.125, 0.375, 0.375 and
// 0.125, so the two middle points pull the curve towards them.
Vec3 bezier(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    t = mathf::clamp01(t);
    const float u = 1 - t;
    return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

Vec3 bezierDerivative(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    t = mathf::clamp01(t);
    const float u = 1 - t;
    return (p1 - p0) * (3 * u * u) + (p2 - p1) * (6 * u * t) + (p3 - p2) * (3 * t * t);
}

void destroyChildren(SceneObject& o) {
    for (const auto& child : o.children()) destroy(child.get());
}

}  // namespace

// ---- BezierSpline ----

void BezierSpline::describe(Describer& d) {
    d.field("points", points);
    // Modes are stored by number (0 free, 1 aligned, 2 mirrored).
    std::vector<std::int32_t> numbers;
    for (BezierControlPointMode m : modes) numbers.push_back(std::int32_t(m));
    d.field("modes", numbers);
    // Rebuilt from the numbers whether they were read or written; a number outside 0 to 2 becomes
    // Free.
    modes.clear();
    for (std::int32_t n : numbers)
        modes.push_back(n >= 0 && n <= 2 ? BezierControlPointMode(n) : BezierControlPointMode::Free);
    d.field("loop", loop);
    d.method("AddCurve", &BezierSpline::AddCurve);
    d.method("Reset", &BezierSpline::Reset);
}

void BezierSpline::awake() {
    const std::string where = gameObject().path() + ": BezierSpline: ";
    if (points.size() < 4 || (points.size() - 1) % 3 != 0)
        log::warning(where + std::to_string(points.size()) +
                     " points, but a spline needs 3 per curve and one more (4, 7, 10...)");
    else if (modes.size() != size_t(CurveCount() + 1))
        log::warning(where + std::to_string(modes.size()) + " modes for " + std::to_string(CurveCount() + 1) +
                     " curve ends");
    // The mode lookups expect one entry per curve end, so surplus ones are cut and gaps filled
    // with Free: 7 points make 2 curves and 3 modes.
    modes.resize(size_t(std::max(CurveCount() + 1, 0)), BezierControlPointMode::Free);
}

bool BezierSpline::usable() const { return points.size() >= 4; }

// Returns the index of the curve's first point and turns t from a place on the whole spline into
// one on that curve. With 7 points, 0.75 becomes 1.5, which gives index 3 and t 0.5. The end is
// handled apart, because there the product would lead one curve past the last.
int BezierSpline::curveAt(float& t) const {
    if (t >= 1) {
        t = 1;
        return int(points.size()) - 4;
    }
    t = mathf::clamp01(t) * float(CurveCount());
    const int i = int(t);
    t -= float(i);
    return i * 3;
}

Vec3 BezierSpline::GetPoint(float t) const {
    if (!usable()) return transform().position();
    const int i = curveAt(t);
    return transform().transformPoint(bezier(points[size_t(i)], points[size_t(i + 1)], points[size_t(i + 2)],
                                             points[size_t(i + 3)], t));
}

Vec3 BezierSpline::GetVelocity(float t) const {
    if (!usable()) return {};
    const int i = curveAt(t);
    const Vec3 v = bezierDerivative(points[size_t(i)], points[size_t(i + 1)], points[size_t(i + 2)],
                                    points[size_t(i + 3)], t);
    // transformPoint also adds the object's position; taking it off leaves the slope turned and
    // scaled but not moved.
    return transform().transformPoint(v) - transform().position();
}

Vec3 BezierSpline::GetDirection(float t) const { return GetVelocity(t).normalized(); }

Vec3 BezierSpline::GetControlPoint(int index) const {
    return index >= 0 && index < int(points.size()) ? points[size_t(index)] : Vec3{};
}

// A curve end shares its mode with the handles on both sides: with 7 points, 0 and 1 use mode 0,
// points 2 to 4 mode 1, and 5 and 6 mode 2.
BezierControlPointMode BezierSpline::GetControlPointMode(int index) const {
    const size_t g = size_t((index + 1) / 3);
    return index >= 0 && g < modes.size() ? modes[g] : BezierControlPointMode::Free;
}

// A curve end takes its neighbouring handles along by the same shift, which must be worked out
// before the point is overwritten. In a loop the first and last points are one place: with 7
// points, moving 0 also sets 6 and shifts 1 and 5. A moved handle goes alone, and EnforceMode then
// corrects the opposite one.
void BezierSpline::SetControlPoint(int index, Vec3 point) {
    const int n = int(points.size());
    if (index < 0 || index >= n || !usable()) return;
    if (index % 3 == 0) {
        const Vec3 delta = point - points[size_t(index)];
        if (loop) {
            if (index == 0) {
                points[1] += delta;
                points[size_t(n - 2)] += delta;
                points[size_t(n - 1)] = point;
            } else if (index == n - 1) {
                points[0] = point;
                points[1] += delta;
                points[size_t(index - 1)] += delta;
            } else {
                points[size_t(index - 1)] += delta;
                points[size_t(index + 1)] += delta;
            }
        } else {
            if (index > 0) points[size_t(index - 1)] += delta;
            if (index + 1 < n) points[size_t(index + 1)] += delta;
        }
    }
    points[size_t(index)] = point;
    EnforceMode(index);
}

void BezierSpline::SetControlPointMode(int index, BezierControlPointMode mode) {
    const int g = (index + 1) / 3;
    if (index < 0 || g >= int(modes.size())) return;
    modes[size_t(g)] = mode;
    if (loop) {
        if (g == 0)
            modes.back() = mode;
        else if (g == int(modes.size()) - 1)
            modes.front() = mode;
    }
    EnforceMode(index);
}

// Keeps the handle on the side of index and rewrites the opposite one; for the joint itself the
// handle before it is kept. With the joint at x 3 and the kept handle at 5, Mirrored puts the
// other at 1, while Aligned keeps its distance, so one that was 1 away goes to 2. The outer ends
// of an open spline have one handle each, so nothing is done there.
void BezierSpline::EnforceMode(int index) {
    const int g = (index + 1) / 3;
    const int n = int(points.size());
    if (g >= int(modes.size()) || n < 4) return;
    const BezierControlPointMode mode = modes[size_t(g)];
    if (mode == BezierControlPointMode::Free || (!loop && (g == 0 || g == int(modes.size()) - 1))) return;
    const int middle = g * 3;
    int fixed, enforced;
    if (index <= middle) {
        fixed = middle - 1;
        // Past either end of a loop the search goes on at the other, stepping over the doubled end
        // point: n - 2 comes before 0, and 1 after n - 1.
        if (fixed < 0) fixed = n - 2;
        enforced = middle + 1;
        if (enforced >= n) enforced = 1;
    } else {
        fixed = middle + 1;
        if (fixed >= n) fixed = 1;
        enforced = middle - 1;
        if (enforced < 0) enforced = n - 2;
    }
    const Vec3 m = points[size_t(middle)];
    Vec3 tangent = m - points[size_t(fixed)];
    if (mode == BezierControlPointMode::Aligned)
        tangent = tangent.normalized() * Vec3::distance(m, points[size_t(enforced)]);
    points[size_t(enforced)] = m + tangent;
}

void BezierSpline::AddCurve() {
    if (points.empty()) {
        Reset();
        return;
    }
    Vec3 p = points.back();
    for (int k = 0; k < 3; ++k) {
        p.x += 1;
        points.push_back(p);
    }
    modes.push_back(modes.empty() ? BezierControlPointMode::Free : modes.back());
    // This is the old last point, now a joint, so the first new handle is fitted to the old curve:
    // going from 4 to 7 points, index 3.
    EnforceMode(int(points.size()) - 4);
    if (loop) {
        points.back() = points.front();
        modes.back() = modes.front();
        EnforceMode(0);
    }
}

void BezierSpline::Reset() {
    points = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    modes = {BezierControlPointMode::Free, BezierControlPointMode::Free};
}

void BezierSpline::setLoop(bool value) {
    loop = value;
    if (!value || !usable() || modes.empty()) return;
    modes.back() = modes.front();
    // A shift of zero moves no handle, but the call sets the last point on the first and applies
    // the mode there.
    SetControlPoint(0, points[0]);
}

// ---- SplineWalker ----

void SplineWalker::describe(Describer& d) {
    d.field("spline", spline);
    // A pass of no time would divide by zero.
    d.field("duration", duration, FieldCheck::positive());
    d.field("lookForward", lookForward);
    d.field("mode", mode, {"Once", "Loop", "PingPong"});
    d.field("progress", progress);
    d.field("goingForward", goingForward);
}

// Progress is the spline's t, so each curve takes an equal share of duration whatever its length.
// An overshoot is carried on, not lost: from 1.05, Loop goes on at 0.05 and PingPong turns back at
// 0.95.
void SplineWalker::update() {
    const float s = Time::deltaTime() / duration;
    if (goingForward) {
        progress += s;
        if (progress > 1) {
            if (mode == SplineWalkerMode::Once) {
                progress = 1;
            } else if (mode == SplineWalkerMode::Loop) {
                progress -= 1;
            } else {
                progress = 2 - progress;
                goingForward = false;
            }
        }
    } else {
        progress -= s;
        if (progress < 0) {
            progress = -progress;
            goingForward = true;
        }
    }
    if (!spline) return;
    const Vec3 at = spline->GetPoint(progress);
    transform().setLocalPosition(at);
    if (lookForward) {
        const Vec3 dir = spline->GetDirection(progress);
        if (dir.x != 0 || dir.y != 0) transform().setRotation(std::atan2(dir.y, dir.x) * kRad2Deg);
    }
}

// ---- SplineDecorator ----

void SplineDecorator::describe(Describer& describer) {
    describer.field("spline", spline);
    describer.field("lookForward", lookForward);
    describer.field("items", items);
    // A spacing of 0 would divide the length by zero.
    describer.field("dis", dis, FieldCheck::positive());
    describer.field("simple", simple, FieldCheck::atLeast(2));
    describer.field("parent", parent);
    describer.field("placeOnStart", placeOnStart);
    describer.method("decorate", &SplineDecorator::decorate);
    describer.method("dele", &SplineDecorator::dele);
}

void SplineDecorator::start() {
    if (placeOnStart && !group_ && gameObject().children().empty()) decorate();
}

void SplineDecorator::decorate() {
    if (!spline) {
        log::warning(gameObject().path() + ": SplineDecorator has no spline");
        return;
    }
    // place reads the samples and the length that getLen fills in, so this order is needed.
    getLen(simple);
    place();
}

// Adds up straight pieces between n + 1 samples, so lens starts at 0 and never falls, which the
// search in place relies on; more samples bring len closer to the curve's true length.
void SplineDecorator::getLen(std::int32_t n) {
    n = std::max(n, 1);
    // The end is sampled too, so that len is the whole length and a copy can sit on the end.
    points.assign(size_t(n) + 1, Vec3{});
    lens.assign(size_t(n) + 1, 0.f);
    for (std::int32_t i = 0; i <= n; ++i) points[size_t(i)] = spline->GetPoint(float(i) / float(n));
    for (size_t i = 1; i < points.size(); ++i) lens[i] = lens[i - 1] + Vec3::distance(points[i - 1], points[i]);
    len = lens.back();
    log::info(std::to_string(len));
}

void SplineDecorator::place() {
    const std::string where = gameObject().path() + ": SplineDecorator: ";
    if (items.empty()) {
        log::warning(where + "no items to place");
        return;
    }
    std::string error;
    auto item = Resources::load<Template>(items[0], error);
    if (!item) {
        log::warning(where + "cannot place '" + items[0] + "': " + error);
        return;
    }
    SceneObject& holder = parent ? *parent : gameObject();
    SceneObject& group = scene().createObject(gameObject().name() + " copies", &holder);
    group_ = &group;
    // Rounding the count down widens the spacing so that copies sit on both ends: a length of 10
    // with dis 3 gives 3 gaps of 3.33 and 4 copies. A spline shorter than dis still gets one at
    // each end.
    const int count = std::max(1, int(std::floor(len / dis)));
    d = len / float(count);
    // The wanted distances only grow, so the search carries on from the last copy. Each copy takes
    // the first sample at or beyond its distance, so simple sets how finely copies can be placed.
    size_t reached = 0;
    for (int i = 0; i <= count; ++i) {
        log::info("start for");
        while (reached < lens.size() && lens[reached] < d * float(i)) ++reached;
        log::info("end while " + std::to_string(reached));
        Vec3 at;
        if (reached < points.size()) {
            at = points[reached];
        } else {
            log::info("else");
            // Rounding can put the last distance slightly beyond len; the copy then goes on the
            // end of the spline.
            at = spline->GetPoint(1);
        }
        if (SceneObject* copy = scene().instantiate(*item, &group, &error))
            copy->transform().setPosition(at);
        else
            log::warning(where + "cannot place '" + items[0] + "': " + error);
    }
}

// Clears every child of this object, whoever put it there; group_ is needed for copies that hang
// under parent instead.
void SplineDecorator::dele() {
    destroyChildren(gameObject());
    if (group_) destroy(group_.get());
    group_ = nullptr;
}

// ---- generateTilemapCollider ----

void generateTilemapCollider::describe(Describer& d) {
    d.field("map", map);
    d.field("box", box);
    d.field("mul", mul);
    d.field("buildOnStart", buildOnStart);
    d.method("reCaculate", &generateTilemapCollider::reCaculate);
    d.method("dele", &generateTilemapCollider::dele);
}

void generateTilemapCollider::start() {
    if (buildOnStart && gameObject().children().empty()) reCaculate();
}

void generateTilemapCollider::reCaculate() {
    map = getComponent<Tilemap>();
    if (!map) {
        log::warning(gameObject().path() + ": generateTilemapCollider has no Tilemap on its object");
        return;
    }
    map->resizeBounds();
    map->compressBounds();
    const Tilemap& m = *map;
    SceneObject& self = gameObject();
    // Each unbroken run of tiles in a row becomes one box, with end one past its last tile. Tiles
    // at x 0, 1, 2 and 4 give two boxes, from corner 0 to 3 and from 4 to 5.
    for (int y = 0; y < m.height(); ++y) {
        for (int x = 0; x < m.width();) {
            if (m.tileAt(x, y) < 0) {
                ++x;
                continue;
            }
            int end = x;
            while (end < m.width() && m.tileAt(end, y) >= 0) ++end;
            const Vec2 lo = m.cellCorner(x, y), hi = m.cellCorner(end, y + 1);
            SceneObject& piece = scene().createObject("tiles " + std::to_string(x) + "," + std::to_string(y), &self);
            piece.setTag(self.tag());
            piece.transform().setLocalPosition(Vec3((lo + hi) * 0.5f));
            auto& collider = piece.addComponent<BoxCollider>();
            collider.setSize(hi - lo);
            if (self.compareTag("ground")) piece.addComponent<ground>().groundBox = &collider;
            x = end;
        }
    }
}

void generateTilemapCollider::dele() { destroyChildren(gameObject()); }

// ---- SortingOrder ----

// ---- ColliderSkin ----

void ColliderSkin::describe(Describer& d) {
    d.field("top", top);
    d.field("body", body);
    d.field("topHeight", topHeight, FieldCheck::atLeast(0));
}

void ColliderSkin::awake() { fit(); }

// Without top and body the object's own sprite takes the whole box. Otherwise the box is cut in
// two: size 4 by 3 with topHeight 1 puts a 4 by 1 strip at y 1 and a 4 by 2 body at -0.5, which
// meet at 0.5. A box lower than topHeight is all strip.
void ColliderSkin::fit() {
    const BoxCollider* box = getComponent<BoxCollider>();
    if (!box) return;
    const Vec2 size = box->size();
    if (!top && !body) {
        if (SpriteRenderer* own = getComponent<SpriteRenderer>()) own->setSize(size);
        return;
    }
    const float strip = std::min(topHeight, size.y);
    auto place = [](SpriteRenderer* r, Vec2 s, float y) {
        if (!r) return;
        r->setSize(s);
        Vec3 p = r->transform().localPosition();
        r->transform().setLocalPosition({p.x, y, p.z});
    };
    place(top.get(), {size.x, strip}, size.y / 2 - strip / 2);
    place(body.get(), {size.x, size.y - strip}, -strip / 2);
}

void SortingOrder::describe(Describer& d) { d.field("Order", Order); }

void SortingOrder::start() {
    if (auto* r = getComponent<Renderer>()) r->sortingOrder = Order;
}

// ---- Tether ----

void Tether::describe(Describer& d) {
    d.field("from", from);
    d.field("to", to);
}

void Tether::start() {
    if (!from || !to) log::warning(gameObject().path() + ": Tether needs both ends, from and to");
    lateUpdate();
}

// The sprite lies along its x axis and keeps its thickness and its z. From (0, 0) to (3, 4) it
// gets length 5, centre (1.5, 2) and about 53 degrees. Ends that coincide have no angle, so the
// rotation stays.
void stretchBetween(SpriteRenderer& sprite, Vec3 a, Vec3 b) {
    Transform& t = sprite.transform();
    const Vec2 span = b.xy() - a.xy();
    sprite.setSize({span.magnitude(), sprite.size().y});
    t.setPosition({(a.x + b.x) / 2, (a.y + b.y) / 2, t.position().z});
    if (span.sqrMagnitude() > 0) t.setRotation(std::atan2(span.y, span.x) * kRad2Deg);
}

void Tether::lateUpdate() {
    SpriteRenderer* sprite = getComponent<SpriteRenderer>();
    if (from && to && sprite) stretchBetween(*sprite, from->transform().position(), to->transform().position());
}

// ---- SelectColor ----

void SelectColor::describe(Describer& d) {
    d.field("SelectableColors", SelectableColors);
    d.field("BackgroundColors", BackgroundColors);
    d.field("selectableColliders", selectableColliders);
    d.field("target", target);
    d.field("spriteIndices", spriteIndices);
    d.field("sprites", sprites);
    d.field("particleSystems", particleSystems);
    d.method("ChangeColor", &SelectColor::ChangeColor);
}

void SelectColor::start() {
    if (target) meshLink = target->getComponent<SpriteMeshLink>();
}

void SelectColor::update() {
    if (!target) {
        // The slime is placed after the level is built: without a target, colour the one played.
        PlayerHost* host = PlayerHost::current.get();
        if (host && host->nowBody) {
            target = &host->nowBody->gameObject();
            meshLink = target->getComponent<SpriteMeshLink>();
        }
    }
    // Holding counts, so dragging across the colliders picks each in turn; the one already
    // selected is passed over and not applied again each frame.
    if (!Input::pointerHeld() || selectableColliders.empty() || !target) return;
    Camera* cam = Camera::main();
    if (!cam) return;
    const Vec2 at = cam->screenToWorldPoint(Input::pointerPosition()).xy();
    for (size_t i = 0; i < selectableColliders.size(); ++i)
        if (std::int32_t(i) != selectedCollider && selectableColliders[i] && selectableColliders[i]->overlapPoint(at))
            ChangeColor(std::int32_t(i));
}

// The lists are matched by index and may be shorter than selectableColliders; a list with no entry
// for i leaves its part as it was.
void SelectColor::ChangeColor(std::int32_t i) {
    if (i < 0 || i >= std::int32_t(selectableColliders.size())) return;
    const size_t k = size_t(i);
    selectedCollider = i;
    if (meshLink && k < spriteIndices.size()) meshLink->SelectSprite(spriteIndices[k]);
    if (k < SelectableColors.size()) {
        for (auto& s : sprites)
            if (s) s->color = SelectableColors[k];
        for (auto& p : particleSystems)
            if (p) p->startColor = SelectableColors[k];
    }
    if (k < BackgroundColors.size())
        if (Camera* cam = Camera::main()) cam->backgroundColor = BackgroundColors[k];
}

}  // namespace slime
