#pragma once
// Where a view rectangle may sit inside a polygon: the set E of centres c for which the
// axis-aligned rectangle c ± halfExtents lies wholly inside the polygon (any simple polygon,
// concave allowed, either winding).
//
// E's boundary is made of the places where the rectangle touches the outline: a rectangle corner
// sliding along a polygon edge (the edge moved by minus that corner), or a polygon vertex sliding
// along a rectangle side. Those candidate segments are cut at their crossings once per change of
// polygon or view size; the pieces inside E are kept. confine() returns the point itself when its
// view fits, else the nearest point on a kept piece, which is the nearest point of E.
//
// Where E is empty (the polygon is too small for the view somewhere along an axis), the view is
// centred on the polygon's bounds along the axes that are too small and clamped to them along
// the others.
#include <vector>

#include "platform/core/math.h"
#include "platform/core/bounds.h"

namespace slime {

class ConfinePolygon {
public:
    // Rebuilds only when the outline or the half extents differ from the last call.
    void set(const std::vector<Vec2>& polygon, Vec2 halfExtents);
    const std::vector<Vec2>& polygon() const { return polygon_; }
    Vec2 halfExtents() const { return half_; }

    // The view centred at c lies inside the polygon (touching the outline counts as inside).
    bool fits(Vec2 c) const;
    Vec2 confine(Vec2 c) const;
    // Some view position fits.
    bool hasRoom() const { return !pieces_.empty(); }

private:
    struct Segment {
        Vec2 a, b;
    };
    void rebuild();
    bool pointInside(Vec2 p) const;

    std::vector<Vec2> polygon_;
    Vec2 half_{-1, -1};
    Bounds bounds_;
    float eps_ = 1e-5f;
    std::vector<Segment> pieces_;
};

}  // namespace slime
