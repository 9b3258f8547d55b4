// Triangulation of a rest shape. The only place that sees CGAL: its headers are heavy to compile.
#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Constrained_triangulation_face_base_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_data_structure_2.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <exception>
#include <string>

#include "physics/wobbo_closed_shape.h"
#include "platform/core/log.h"

namespace slime {

namespace {

// Combined vertex index carried by every triangulation vertex; -1 for vertices the triangulation
// made itself (where two outline edges cross).
struct VertexIndex {
    int32_t value = -1;
};

// How many outline edges separate a face from the unbounded outside; odd means inside the shape.
struct FaceNesting {
    int level = -1;
};

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<VertexIndex, Kernel>;
using FaceInfoBase = CGAL::Triangulation_face_base_with_info_2<FaceNesting, Kernel>;
using FaceBase = CGAL::Constrained_triangulation_face_base_2<Kernel, FaceInfoBase>;
using DataStructure = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
// Exact predicates: a self-crossing outline is split at the crossing instead of failing.
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, DataStructure, CGAL::Exact_predicates_tag>;
using FaceHandle = Cdt::Face_handle;

// Flood-fills the faces reachable from `start` without crossing an outline edge with `level`, and
// queues the outline edges met on the way for the next level.
void fillLevel(const Cdt& cdt, FaceHandle start, int level, std::deque<Cdt::Edge>& border) {
    std::deque<FaceHandle> queue{start};
    while (!queue.empty()) {
        FaceHandle face = queue.front();
        queue.pop_front();
        if (face->info().level != -1) continue;
        face->info().level = level;
        for (int i = 0; i < 3; ++i) {
            FaceHandle neighbour = face->neighbor(i);
            if (neighbour->info().level != -1) continue;
            if (cdt.is_constrained(Cdt::Edge(face, i)))
                border.emplace_back(face, i);
            else
                queue.push_back(neighbour);
        }
    }
}

void markNesting(const Cdt& cdt) {
    for (FaceHandle face : cdt.all_face_handles()) face->info().level = -1;
    std::deque<Cdt::Edge> border;
    fillLevel(cdt, cdt.infinite_face(), 0, border);
    while (!border.empty()) {
        Cdt::Edge edge = border.front();
        border.pop_front();
        FaceHandle across = edge.first->neighbor(edge.second);
        if (across->info().level == -1) fillLevel(cdt, across, edge.first->info().level + 1, border);
    }
}

bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

void WobboClosedShape::Triangulate() {
    const int32_t edgeCount = EdgeVertexCount();
    std::vector<std::array<int32_t, 3>> faces;

    bool outlineUsable = edgeCount >= 3 && std::all_of(mEdgeVertices.begin(), mEdgeVertices.end(), finite);
    if (edgeCount > 0 && !outlineUsable)
        log::warning("shape outline needs at least 3 finite vertices to be triangulated; it has no triangles");

    if (outlineUsable) {
        try {
            Cdt cdt;
            // A vertex inserted twice (a repeated outline point) keeps the index it was first given.
            const auto insert = [&](Vec2 v, int32_t index) {
                Cdt::Vertex_handle handle = cdt.insert(Cdt::Point(v.x, v.y));
                if (handle->info().value < 0) handle->info().value = index;
                return handle;
            };
            std::vector<Cdt::Vertex_handle> outline;
            outline.reserve(edgeCount);
            for (int32_t i = 0; i < edgeCount; ++i) outline.push_back(insert(mEdgeVertices[i], i));
            for (int32_t i = 0; i < edgeCount; ++i) {
                Cdt::Vertex_handle a = outline[i], b = outline[(i + 1) % edgeCount];
                if (a != b) cdt.insert_constraint(a, b);
            }
            for (int32_t j = 0; j < InternalVertexCount(); ++j)
                if (finite(mInternalVertices[j])) insert(mInternalVertices[j], edgeCount + j);

            // With every point on one line the triangulation has no faces, only edges.
            if (cdt.dimension() == 2) {
                markNesting(cdt);
                bool droppedAtCrossing = false;
                for (FaceHandle face : cdt.finite_face_handles()) {
                    if (face->info().level % 2 != 1) continue;
                    // CGAL lists face vertices counter-clockwise; start from the smallest index so
                    // that sorting the faces gives one order for one shape.
                    std::array<int32_t, 3> ccw{face->vertex(0)->info().value, face->vertex(1)->info().value,
                                               face->vertex(2)->info().value};
                    if (ccw[0] < 0 || ccw[1] < 0 || ccw[2] < 0) {
                        droppedAtCrossing = true;
                        continue;
                    }
                    std::rotate(ccw.begin(), std::min_element(ccw.begin(), ccw.end()), ccw.end());
                    faces.push_back(ccw);
                }
                if (droppedAtCrossing)
                    log::warning("shape outline crosses itself; the triangles at the crossing were left out");
            } else {
                log::warning("shape outline has no area (all vertices on one line); it has no triangles");
            }
        } catch (const std::exception& e) {
            log::warning(std::string("shape triangulation failed, the shape has no triangles: ") + e.what());
            faces.clear();
        }
    }

    std::sort(faces.begin(), faces.end());
    // Stored as third, second, first vertex: clockwise, the front-facing order of the mesh.
    mTriangles.resize(faces.size() * 3);
    for (size_t f = 0; f < faces.size(); ++f) {
        mTriangles[3 * f] = faces[f][2];
        mTriangles[3 * f + 1] = faces[f][1];
        mTriangles[3 * f + 2] = faces[f][0];
    }
}

}  // namespace slime
