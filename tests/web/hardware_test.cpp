// What graphics processors do instead of six-plane clipping (web/page/page.h): each strategy's
// triangles against a straightforward reference over the motion's frames; the triangle rasterized
// in homogeneous coordinates against clipping it first and testing each pixel's centre; and the
// clipper's crossings of an edge walked both ways. Compiled to WebAssembly and run under Node.js,
// as the page runs it, and natively under the sanitizers.
#include "tests/web/moments.h"
#include "web/page/page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr long long FRAMES = 2048;

// --- A straightforward guard band, near plane and six planes

// The plane p (0 to 5) at a guard band g: its signed distance, positive inside; the sides are
// x = +-g w, y = +-g w, the depth planes z = +-w.
double distance(const Vec4& v, int p, double g)
{
    const double a = p < 2 ? v.x : p < 4 ? v.y : v.z, w = p < 4 ? g * v.w : v.w;
    return p % 2 == 0 ? w + a : w - a;
}

// One triangle as a strategy should treat it, counted: its fate, the planes clipped against, the
// vertices it sends and how many of them are new. Clipped here in double, plane by plane.
struct Expected {
    TriangleFate fate;
    unsigned planes;
    int count;
};

Expected expectedFor(const Vec4 corners[3], ClipStrategy strategy, double g)
{
    unsigned allOut = 63, anyOut = 0, anyOutGuard = 0;
    for (int i = 0; i < 3; ++i) {
        unsigned out = 0, outGuard = 0;
        for (int p = 0; p < 6; ++p) {
            if (distance(corners[i], p, 1) < 0) out |= 1u << p;
            if (distance(corners[i], p, g) < 0) outGuard |= 1u << p;
        }
        allOut &= out;
        anyOut |= out;
        anyOutGuard |= outGuard;
    }
    const unsigned near = 1u << CLIP_NEAR, depth = near | (1u << CLIP_FAR);
    unsigned planes = 0;
    bool culled = false;
    if (strategy == STRATEGY_SIX_PLANES) {
        culled = allOut != 0;
        planes = anyOut;
    } else if (strategy == STRATEGY_NEAR_ONLY) {
        culled = (allOut & near) != 0;
        planes = anyOut & near;
    } else {
        culled = allOut != 0;
        planes = (anyOutGuard & ~depth) | (anyOut & depth);
    }
    if (culled) return {TRIANGLE_CULLED, 0, 0};
    if (!planes) return {TRIANGLE_SENT, 0, 3};
    std::vector<Vec4> polygon(corners, corners + 3);
    const double guard = strategy == STRATEGY_GUARD_BAND ? g : 1;
    for (int p = 0; p < 6; ++p) {
        if (!(planes & (1u << p))) continue;
        std::vector<Vec4> out;
        for (size_t i = 0; i < polygon.size(); ++i) {
            const Vec4 &s = polygon[i], &e = polygon[(i + 1) % polygon.size()];
            const double ds = distance(s, p, guard), de = distance(e, p, guard);
            if ((ds < 0) != (de < 0)) {
                const double t = ds / (ds - de);
                out.push_back(Vec4{static_cast<float>(s.x + t * (e.x - s.x)), static_cast<float>(s.y + t * (e.y - s.y)),
                                   static_cast<float>(s.z + t * (e.z - s.z)), static_cast<float>(s.w + t * (e.w - s.w))});
            }
            if (de >= 0) out.push_back(e);
        }
        polygon = out;
    }
    return {TRIANGLE_CLIPPED, planes, static_cast<int>(polygon.size())};
}

std::string checkStrategies(const Vec4* clip, int n)
{
    auto result = std::make_unique<StrategyResult>();
    for (int s = 0; s < CLIP_STRATEGIES; ++s) {
        for (const float g : GUARD_BAND_SIZES) {
            const ClipStrategy strategy = static_cast<ClipStrategy>(s);
            applyStrategy(result.get(), clip, n, strategy, g);
            const std::string at = "strategy " + std::to_string(s) + ", guard " + std::to_string(static_cast<int>(g));
            if (result->triangles != n - 2) return at + ": " + std::to_string(result->triangles) + " triangles";
            int made = 0;
            for (int k = 0; k < result->triangles; ++k) {
                const Vec4 corners[3] = {clip[0], clip[k + 1], clip[k + 2]};
                const Expected e = expectedFor(corners, strategy, strategy == STRATEGY_GUARD_BAND ? g : 1);
                const StrategyTriangle& t = result->triangle[k];
                const std::string which = at + ", triangle " + std::to_string(k);
                if (t.fate != e.fate || t.planes != e.planes) return which + ": fate or planes not the reference's";
                if (t.count != e.count) return which + ": " + std::to_string(t.count) + " vertices, not " + std::to_string(e.count);
                made += t.made;
                // What reaches the rasterizer: in front of the eye, within the depth range, and
                // within the guard band (to rounding), unless sent as it was.
                if (t.fate != TRIANGLE_CLIPPED) continue;
                for (int i = 0; i < t.count; ++i) {
                    const Vec4& v = t.vertices[i];
                    const double slack = 1e-5 * (1 + std::fabs(v.w));
                    // (The eye itself, (0, 0, 0, 0), is on every plane, and so inside.)
                    if (!(v.w >= 0)) return which + ": a vertex behind the eye reaches the rasterizer";
                    if ((t.planes & (1u << CLIP_NEAR)) && distance(v, CLIP_NEAR, 1) < -slack) return which + ": a vertex before the near plane";
                    if ((t.planes & (1u << CLIP_FAR)) && distance(v, CLIP_FAR, 1) < -slack) return which + ": a vertex past the far plane";
                    if (strategy != STRATEGY_NEAR_ONLY)
                        for (int p = 0; p < 4; ++p)
                            if ((t.planes & (1u << p)) && distance(v, p, strategy == STRATEGY_GUARD_BAND ? g : 1) < -slack * g)
                                return which + ": a vertex beyond a side";
                }
            }
            if (made != result->made) return at + ": the new vertices do not add up";
        }
    }
    return "";
}

// Triangles of the learner's: in view, one corner behind the eye, two behind it, spanning w = 0
// with a corner at the eye's depth, nearer than the near plane, wide beyond any guard band, and
// wholly outside.
const std::vector<std::vector<Vec4>> TRIANGLES = {
    {{-0.5f, -0.5f, 0.0f, 1.0f}, {0.6f, -0.4f, 0.2f, 1.0f}, {0.0f, 0.7f, -0.3f, 1.0f}},
    {{-0.5f, -0.5f, 0.0f, 1.0f}, {0.6f, -0.4f, 0.2f, 1.5f}, {0.1f, 0.8f, -0.6f, -0.4f}},
    {{0.3f, -0.2f, 0.5f, 0.8f}, {-0.6f, 0.4f, -1.2f, -0.5f}, {0.5f, 0.9f, -0.9f, -0.3f}},
    {{-0.4f, -0.3f, 0.1f, 0.6f}, {0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.6f, -0.9f, -0.7f}},
    {{-0.2f, -0.1f, -0.45f, 0.3f}, {0.25f, -0.2f, -0.5f, 0.35f}, {0.0f, 0.3f, 0.2f, 0.9f}},
    {{-40.0f, -30.0f, 0.2f, 1.0f}, {50.0f, -20.0f, 0.1f, 1.2f}, {0.0f, 60.0f, -0.3f, 0.8f}},
    {{2.0f, 2.0f, 0.0f, 1.0f}, {3.0f, 2.0f, 0.0f, 1.0f}, {2.0f, 3.0f, 0.0f, 1.0f}},
};

TEST_F(TimelineTest, EachStrategyTreatsEachTriangleAsAStraightforwardReferenceDoes)
{
    for (long long f = 1; f <= FRAMES; ++f) {
        goToFrame(timeline.get(), f);
        Vec4 clip[SQUARE_VERTICES];
        const int n = frameClipSpace(clip, &scene);
        ASSERT_EQ(checkStrategies(clip, n), "") << "frame " << f;
    }
    for (size_t t = 0; t < TRIANGLES.size(); ++t) EXPECT_EQ(checkStrategies(TRIANGLES[t].data(), 3), "") << "triangle " << t;
}

// On the motion's frames the guard band sends some triangles as they are that six-plane clipping
// clips, and the near plane alone makes fewer new vertices than both.
TEST_F(TimelineTest, TheGuardBandSpareSomeTrianglesTheClipping)
{
    auto six = std::make_unique<StrategyResult>(), band = std::make_unique<StrategyResult>(), near = std::make_unique<StrategyResult>();
    int spared = 0, sixMade = 0, nearMade = 0;
    for (long long f = 1; f <= FRAMES; ++f) {
        goToFrame(timeline.get(), f);
        Vec4 clip[SQUARE_VERTICES];
        const int n = frameClipSpace(clip, &scene);
        applyStrategy(six.get(), clip, n, STRATEGY_SIX_PLANES, 1);
        applyStrategy(band.get(), clip, n, STRATEGY_GUARD_BAND, 16);
        applyStrategy(near.get(), clip, n, STRATEGY_NEAR_ONLY, 1);
        for (int k = 0; k < six->triangles; ++k) spared += six->triangle[k].fate == TRIANGLE_CLIPPED && band->triangle[k].fate == TRIANGLE_SENT;
        sixMade += six->made;
        nearMade += near->made;
    }
    EXPECT_GT(spared, 0);
    EXPECT_LT(nearMade, sixMade);
}

// --- Rasterizing without clipping

// The cells clipping first covers: the program's clipPolygon on the triangle, each cell's centre
// tested against the clipped polygon's edges in double, unsnapped; and how far the centre is from
// the nearest edge, in pixels.
struct Reference {
    std::vector<bool> covered;
    std::vector<double> fromEdge;
};

Reference clipFirstCoverage(const Vec4 triangle[3])
{
    Reference r{std::vector<bool>(PIXEL_CELLS, false), std::vector<double>(PIXEL_CELLS, INFINITY)};
    Vec4* clipped = nullptr;
    const int m = clipPolygon(triangle, 3, &clipped);
    std::vector<double> x, y;
    for (int i = 0; i < m; ++i) {
        x.push_back(static_cast<double>(clipped[i].x) / clipped[i].w);
        y.push_back(static_cast<double>(clipped[i].y) / clipped[i].w);
    }
    delete[] clipped;
    double area = 0;
    for (int i = 0; i < m; ++i) area += x[i] * y[(i + 1) % m] - x[(i + 1) % m] * y[i];
    for (int c = 0; c < PIXEL_CELLS; ++c) {
        const double px = -1.0 + (2.0 * (c % PIXEL_GRID) + 1) / PIXEL_GRID, py = 1.0 - (2.0 * (c / PIXEL_GRID) + 1) / PIXEL_GRID;
        bool inside = m >= 3 && area != 0;
        for (int i = 0; i < m; ++i) {
            const int j = (i + 1) % m;
            const double dx = x[j] - x[i], dy = y[j] - y[i], length = std::hypot(dx, dy);
            if (length == 0) continue;
            const double side = (dx * (py - y[i]) - dy * (px - x[i])) * (area > 0 ? 1 : -1);
            inside = inside && side >= 0;
            r.fromEdge[c] = std::min(r.fromEdge[c], std::fabs(side) / length * PIXEL_GRID / 2);
        }
        r.covered[c] = inside;
    }
    return r;
}

// Cell for cell the same, but for centres within `near` pixels of an edge, where the two ways'
// rounding may fall either way; returns what differs elsewhere, and counts those near an edge.
std::string compareCoverage(const Vec4 triangle[3], int* onEdge)
{
    static HomogeneousPixels h;
    rasterizeHomogeneous(&h, triangle);
    const Reference r = clipFirstCoverage(triangle);
    int differ = 0, covered = 0;
    for (int c = 0; c < PIXEL_CELLS; ++c) {
        covered += r.covered[c];
        if (h.cells[c].covered == r.covered[c]) continue;
        if (r.fromEdge[c] < 1e-4) ++*onEdge;
        else ++differ;
    }
    if (differ) return std::to_string(differ) + " cells differ away from the edges (" + std::to_string(covered) + " covered by clipping first)";
    return "";
}

// The square's two triangles (the fan from corner 0) at every third frame of the motion.
struct FrameTriangle {
    long long frame;
    int k;
    Vec4 corners[3];
};

std::vector<FrameTriangle> squareTriangles(Timeline* timeline)
{
    std::vector<FrameTriangle> all;
    for (long long f = 1; f <= FRAMES; f += 3) {
        goToFrame(timeline, f);
        Vec4 clip[SQUARE_VERTICES];
        frameClipSpace(clip, &scene);
        for (int k = 0; k < 2; ++k) all.push_back({f, k, {clip[0], clip[k + 1], clip[k + 2]}});
    }
    return all;
}

TEST_F(TimelineTest, RasterizingInHomogeneousCoordinatesCoversWhatClippingFirstCovers)
{
    int onEdge = 0, withBehind = 0;
    for (const FrameTriangle& t : squareTriangles(timeline.get())) {
        withBehind += t.corners[0].w < 0 || t.corners[1].w < 0 || t.corners[2].w < 0;
        ASSERT_EQ(compareCoverage(t.corners, &onEdge), "") << "frame " << t.frame << ", triangle " << t.k;
    }
    EXPECT_GT(withBehind, 50);  // the table has corners behind the eye
    for (size_t t = 0; t < TRIANGLES.size(); ++t) EXPECT_EQ(compareCoverage(TRIANGLES[t].data(), &onEdge), "") << "triangle " << t;
    EXPECT_LE(onEdge, 2);
}

// Against the big pixels, whose clipped corners are snapped: the cells that differ lie within the
// snapping of an edge.
TEST_F(TimelineTest, RasterizingInHomogeneousCoordinatesDiffersFromTheSnappedPixelsOnlyOnEdges)
{
    static HomogeneousPixels h;
    static Pixels snapped;
    static ScreenVertex screen[POLYGON_ROOM];
    int differ = 0;
    for (const FrameTriangle& t : squareTriangles(timeline.get())) {
        rasterizeHomogeneous(&h, t.corners);
        if (!h.differ) continue;
        const Reference r = clipFirstCoverage(t.corners);
        int m;
        drawPipeline(&snapped, screen, &m, t.corners, VERTEX_COLOURS, 3, PIPELINE_RIGHT);
        for (int c = 0; c < PIXEL_CELLS; ++c) {
            if (h.cells[c].covered == snapped.cells[c].covered) continue;
            ++differ;
            EXPECT_LT(r.fromEdge[c], 0.01) << "frame " << t.frame << ", triangle " << t.k << ", cell " << c;
        }
    }
    EXPECT_GT(differ, 0);  // snapping does show, now and then
}

// --- An edge walked both ways

TEST(HardwareTest, AnEdgeWalkedBothWays)
{
    struct Case {
        const char* what;
        Vec4 a, b;
        ClipPlane plane;
        bool crosses, same;
    };
    const std::vector<Case> cases = {
        {"level across the right plane, halfway", {0.0f, 0.5f, 0.0f, 1.0f}, {2.0f, 0.5f, 0.0f, 1.0f}, CLIP_RIGHT, true, true},
        {"a point exactly on the plane where it ends", {0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f}, CLIP_RIGHT, false, true},
        {"wholly inside", {0.1f, 0.2f, 0.3f, 1.0f}, {0.2f, 0.1f, 0.0f, 1.0f}, CLIP_LEFT, false, true},
        {"wholly outside", {2.0f, 0.2f, 0.3f, 1.0f}, {3.0f, 0.1f, 0.0f, 1.0f}, CLIP_RIGHT, false, true},
        {"askew across the top plane", {0.1f, 0.3f, 0.2f, 0.7f}, {0.9f, 1.7f, -0.4f, 1.3f}, CLIP_TOP, true, false},
        {"from behind the eye across the left plane", {0.3f, 0.1f, 0.2f, 0.9f}, {-0.7f, -0.2f, 0.4f, -0.3f}, CLIP_LEFT, true, false},
    };
    for (const Case& c : cases) {
        for (const bool reversed : {false, true}) {
            EdgeSymmetry e;
            checkEdgeSymmetry(&e, reversed ? c.b : c.a, reversed ? c.a : c.b, c.plane);
            EXPECT_EQ(e.crosses, c.crosses) << c.what;
            EXPECT_TRUE(e.insideKept) << c.what << ": the end inside changed";
            EXPECT_EQ(e.same, c.same) << c.what;
            if (!e.crosses) continue;
            // Both points lie on the plane, to rounding, and agree to rounding.
            for (const Vec4& v : {e.forward, e.backward}) EXPECT_NEAR(boundaryValue(v, c.plane), 0.0f, 1e-6f) << c.what;
            EXPECT_LT(e.apart, 1e-6f) << c.what;
            EXPECT_EQ(e.same, e.apart == 0.0f) << c.what;
        }
    }
}

// Counted over frames, the square's diagonal checked frame by frame adds up to the counts, the
// first frames are the first frames, and the timeline is left where it was.
TEST_F(TimelineTest, TheDiagonalsCrossingsCountedOverFrames)
{
    goToFrame(timeline.get(), 5);
    SymmetryCount counted;
    countSharedEdgeCrossings(&counted, timeline.get(), 1, 300);
    EXPECT_EQ(timeline->frame, 5);
    int crossings = 0, differ = 0, apart = 0;
    long long first = -1;
    for (long long f = 1; f <= 300; ++f) {
        goToFrame(timeline.get(), f);
        Vec4 clip[SQUARE_VERTICES];
        SharedEdges edges;
        checkSharedEdges(&edges, clip, frameClipSpace(clip, &scene));
        for (int i = 0; i < edges.count; ++i) {
            EXPECT_EQ(edges.edges[i].to, 2);
            ++crossings;
            differ += !edges.edges[i].symmetry.same;
            apart += !edges.edges[i].symmetry.snappedTogether;
            if (!edges.edges[i].symmetry.same && first < 0) first = f;
        }
    }
    EXPECT_EQ(counted.crossings, crossings);
    EXPECT_EQ(counted.differ, differ);
    EXPECT_EQ(counted.snappedApart, apart);
    EXPECT_EQ(counted.firstDiffering, first);
    EXPECT_GT(crossings, 0);
}

}  // namespace
