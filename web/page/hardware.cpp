// What graphics processors do instead of clipping every triangle against six planes: a guard band,
// clipping against the near plane alone, and rasterizing in homogeneous coordinates without
// clipping at all; and whether the clipper writes the same point for an edge walked either way.
// Every clipping here is the program's own clipToPlane.
#include "web/page/page.h"

#include <cmath>
#include <cstring>

namespace {

constexpr unsigned EVERY_PLANE = 63;

bool sameVertex(const Vec4& a, const Vec4& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The planes (bits) that every one of the corners is outside: one set means the triangle is
// wholly outside that plane.
unsigned outsideAll(const Vec4* corners, int n)
{
    unsigned all = EVERY_PLANE;
    for (int i = 0; i < n; ++i) {
        unsigned outside = 0;
        for (int p = 0; p < 6; ++p)
            if (outsidePlane(corners[i], static_cast<ClipPlane>(p))) outside |= 1u << p;
        all &= outside;
    }
    return all;
}

// The planes (bits) that some corner is outside.
unsigned outsideAny(const Vec4* corners, int n)
{
    unsigned any = 0;
    for (int i = 0; i < n; ++i)
        for (int p = 0; p < 6; ++p)
            if (outsidePlane(corners[i], static_cast<ClipPlane>(p))) any |= 1u << p;
    return any;
}

// x and y times a power of two: exact, so the guard band's planes x = +-g w are the clipper's
// x = +-w with x and y scaled by 1 / g, and back.
Vec4 scaled(const Vec4& v, float by) { return Vec4{v.x * by, v.y * by, v.z, v.w}; }

// Clips a triangle against the planes whose bits are set, in the clipper's order, with x and y
// scaled by 1 / guard for the side planes; returns the count in dst (room TRIANGLE_ROOM).
int clipTriangle(Vec4* dst, const Vec4 corners[3], unsigned planes, float guard)
{
    Vec4 polygon[2][TRIANGLE_ROOM];
    for (int i = 0; i < 3; ++i) polygon[0][i] = scaled(corners[i], 1.0f / guard);
    int n = 3, from = 0;
    for (int p = 0; p < 6 && n; ++p) {
        if (!(planes & (1u << p))) continue;
        n = clipToPlane(polygon[from], n, polygon[1 - from], static_cast<ClipPlane>(p));
        from = 1 - from;
    }
    for (int i = 0; i < n; ++i) dst[i] = scaled(polygon[from][i], guard);
    return n;
}

// The planes a strategy clips a triangle against, or none when it culls it (*culled).
unsigned planesFor(const Vec4 corners[3], ClipStrategy strategy, float guard, bool* culled)
{
    constexpr unsigned DEPTH = (1u << CLIP_NEAR) | (1u << CLIP_FAR), NEAR = 1u << CLIP_NEAR;
    *culled = false;
    switch (strategy) {
    case STRATEGY_SIX_PLANES:
        if (outsideAll(corners, 3)) *culled = true;
        return outsideAny(corners, 3);
    case STRATEGY_NEAR_ONLY:
        if (outsideAll(corners, 3) & NEAR) *culled = true;
        return outsideAny(corners, 3) & NEAR;
    case STRATEGY_GUARD_BAND: {
        if (outsideAll(corners, 3)) *culled = true;
        // The sides only where a corner lies beyond the guard band; near and far where crossed.
        Vec4 shrunk[3];
        for (int i = 0; i < 3; ++i) shrunk[i] = scaled(corners[i], 1.0f / guard);
        return (outsideAny(shrunk, 3) & ~DEPTH) | (outsideAny(corners, 3) & DEPTH);
    }
    }
    return 0;
}

}  // namespace

void applyStrategy(StrategyResult* dst, const Vec4* clip, int n, ClipStrategy strategy, float guard)
{
    bool known = false;
    for (const float size : GUARD_BAND_SIZES) known = known || guard == size;
    dst->strategy = strategy;
    dst->guard = strategy == STRATEGY_GUARD_BAND && known ? guard : 1.0f;
    dst->triangles = n >= 3 ? (n - 2 < MOST_TRIANGLES ? n - 2 : MOST_TRIANGLES) : 0;
    dst->made = 0;
    for (int k = 0; k < dst->triangles; ++k) {
        const Vec4 corners[3] = {clip[0], clip[k + 1], clip[k + 2]};
        StrategyTriangle& t = dst->triangle[k];
        bool culled;
        t.planes = planesFor(corners, strategy, dst->guard, &culled);
        t.made = 0;
        if (culled) {
            t.fate = TRIANGLE_CULLED;
            t.planes = 0;
            t.count = 0;
            continue;
        }
        if (!t.planes) {
            t.fate = TRIANGLE_SENT;
            t.count = 3;
            for (int i = 0; i < 3; ++i) {
                t.vertices[i] = corners[i];
                t.isMade[i] = false;
            }
            continue;
        }
        t.fate = TRIANGLE_CLIPPED;
        t.count = clipTriangle(t.vertices, corners, t.planes, dst->guard);
        for (int i = 0; i < t.count; ++i) {
            t.isMade[i] = !sameVertex(t.vertices[i], corners[0]) && !sameVertex(t.vertices[i], corners[1]) &&
                          !sameVertex(t.vertices[i], corners[2]);
            t.made += t.isMade[i];
        }
        dst->made += t.made;
    }
}

void rasterizeHomogeneous(HomogeneousPixels* dst, const Vec4 triangle[3])
{
    // The edge functions: the rows of M's adjugate, the cross products of the corners' (x, y, w).
    double v[3][3];
    for (int i = 0; i < 3; ++i) {
        v[i][0] = triangle[i].x;
        v[i][1] = triangle[i].y;
        v[i][2] = triangle[i].w;
    }
    double e[3][3];
    for (int i = 0; i < 3; ++i) {
        const double* a = v[(i + 1) % 3];
        const double* b = v[(i + 2) % 3];
        e[i][0] = a[1] * b[2] - a[2] * b[1];
        e[i][1] = a[2] * b[0] - a[0] * b[2];
        e[i][2] = a[0] * b[1] - a[1] * b[0];
    }
    const double det = v[0][0] * e[0][0] + v[0][1] * e[0][1] + v[0][2] * e[0][2];
    dst->det = static_cast<float>(det);
    dst->covered = 0;
    // A zero weight counts on a top or left edge: where the weight grows to the right, or is level
    // and grows downwards.
    bool topLeft[3];
    for (int i = 0; i < 3; ++i) {
        const double a = det ? e[i][0] / det : 0, b = det ? e[i][1] / det : 0;
        topLeft[i] = a > 0 || (a == 0 && b < 0);
    }
    static Pixels clipped;
    static ScreenVertex screen[POLYGON_ROOM];
    int m;
    drawPipeline(&clipped, screen, &m, triangle, VERTEX_COLOURS, 3, PIPELINE_RIGHT);
    dst->clipFirst = clipped.covered;
    dst->differ = 0;
    for (int i = 0; i < PIXEL_CELLS; ++i) {
        EdgeCell& cell = dst->cells[i];
        const double x = clipped.cells[i].centre[0], y = clipped.cells[i].centre[1];
        double depth = 0;
        bool all = det != 0;
        for (int k = 0; k < 3; ++k) {
            const double lambda = det ? (e[k][0] * x + e[k][1] * y + e[k][2]) / det : 0;
            cell.lambda[k] = static_cast<float>(lambda);
            cell.inside[k] = det != 0 && (lambda > 0 || (lambda == 0 && topLeft[k]));
            all = all && cell.inside[k];
            depth += lambda * triangle[k].z;
        }
        cell.depth = static_cast<float>(depth);
        cell.covered = all && depth >= -1 && depth <= 1;
        dst->covered += cell.covered;
        dst->differ += cell.covered != clipped.cells[i].covered;
    }
}

void checkEdgeSymmetry(EdgeSymmetry* dst, const Vec4& a, const Vec4& b, ClipPlane plane)
{
    const bool aOut = outsidePlane(a, plane), bOut = outsidePlane(b, plane);
    dst->crosses = aOut != bOut;
    dst->same = dst->insideKept = dst->snappedTogether = true;
    dst->apart = 0;
    dst->forward = dst->backward = Vec4{0, 0, 0, 0};
    if (!dst->crosses) return;
    // [A, B] walked A -> B, then back B -> A: the crossings of both, and the end inside.
    const Vec4 edge[2] = {a, b};
    Vec4 out[3];
    const int n = clipToPlane(edge, 2, out, plane);
    // A inside: A -> B leaves (its crossing), B -> A enters (its crossing, then A). B inside: A -> B
    // enters (its crossing, then B), B -> A leaves (its crossing).
    dst->forward = out[0];
    dst->backward = aOut ? out[2] : out[1];
    const Vec4& kept = aOut ? out[1] : out[2];
    dst->insideKept = n == 3 && sameVertex(kept, aOut ? b : a);
    dst->same = sameVertex(dst->forward, dst->backward);
    dst->snappedTogether = snapTogether(dst->forward, dst->backward);
    dst->apart = std::fmax(std::fmax(std::fabs(dst->forward.x - dst->backward.x), std::fabs(dst->forward.y - dst->backward.y)),
                           std::fmax(std::fabs(dst->forward.z - dst->backward.z), std::fabs(dst->forward.w - dst->backward.w)));
}

void checkSharedEdges(SharedEdges* dst, const Vec4* clip, int n)
{
    dst->count = 0;
    // The fan's diagonal 0 - j is walked j -> 0 by triangle j - 2 and 0 -> j by triangle j - 1.
    for (int j = 2; j + 1 < n && j < MOST_VERTICES; ++j) {
        for (int p = 0; p < 6; ++p) {
            EdgeSymmetry e;
            checkEdgeSymmetry(&e, clip[0], clip[j], static_cast<ClipPlane>(p));
            if (!e.crosses || dst->count >= SHARED_EDGE_ROOM) continue;
            dst->edges[dst->count++] = SharedEdge{j, static_cast<ClipPlane>(p), e};
        }
    }
}

void countSharedEdgeCrossings(SymmetryCount* dst, Timeline* timeline, long long from, long long to)
{
    const long long before = timeline->frame;
    *dst = SymmetryCount{0, 0, 0, -1, -1};
    for (long long f = from < 0 ? 0 : from; f <= to && f <= LAST_FRAME; ++f) {
        goToFrame(timeline, f);
        Vec4 clip[SQUARE_VERTICES];
        SharedEdges edges;
        checkSharedEdges(&edges, clip, frameClipSpace(clip, &scene));
        for (int i = 0; i < edges.count; ++i) {
            const EdgeSymmetry& e = edges.edges[i].symmetry;
            ++dst->crossings;
            if (!e.same) {
                ++dst->differ;
                if (dst->firstDiffering < 0) dst->firstDiffering = f;
            }
            if (!e.snappedTogether) {
                ++dst->snappedApart;
                if (dst->firstSnappedApart < 0) dst->firstSnappedApart = f;
            }
        }
    }
    goToFrame(timeline, before);
}
