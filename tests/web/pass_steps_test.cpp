// A pass walked edge by edge (stepPass) and a corner followed through every matrix (followCorner),
// held to the clipper and the scene they read: over the motion's frames, the steps of every pass
// rebuild clipToPlane's output bit for bit with each edge's case right, and a corner's journey
// ends on the program's own vertices. Compiled to WebAssembly and run under Node.js, as the page
// runs it.
#include "tests/reference_clip.h"
#include "web/page/page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

bool sameVertex(const Vec4& a, const Vec4& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// S + t (P - S) on each component, as the clipper's contract interpolates.
Vec4 along(const Vec4& s, const Vec4& p, float t)
{
    return {s.x + t * (p.x - s.x), s.y + t * (p.y - s.y), s.z + t * (p.z - s.z), s.w + t * (p.w - s.w)};
}

// What the motion's frames showed of each case and note, for the tally below.
struct Tally {
    long long kinds[4] = {};
    long long startOnPlane = 0, behind = 0, keptOnEdge = 0, wholeInside = 0;
};

// Holds one pass's steps to its input and the clipper's output: each edge's case from the sides
// of its ends (by the plain reference clipper's test), its d's sign, the vertices it wrote, and the
// count. Returns a failure message, or an empty string.
std::string checkSteps(const PassSteps& steps, const Vec4* in, int n, const Vec4* out, int written, Tally* tally)
{
    const int plane = steps.plane;
    if (steps.inputCount != n || steps.outputCount != written) return "counts differ";
    bool anyOutside = false;
    int k = 0;
    for (int i = 0; i < n; ++i) {
        const Vec4 &s = in[i], &p = in[(i + 1) % n];
        const bool sOut = reference::outside(s, plane), pOut = reference::outside(p, plane);
        anyOutside = anyOutside || sOut;
        const EdgeStep& e = steps.edges[i];
        const EdgeKind kind = !sOut ? (pOut ? EDGE_LEAVING : EDGE_BOTH_INSIDE) : (pOut ? EDGE_BOTH_OUTSIDE : EDGE_ENTERING);
        if (e.kind != kind) return "edge " + std::to_string(i) + ": wrong case";
        if ((e.dStart < 0) != sOut || (steps.d[i] < 0) != sOut) return "edge " + std::to_string(i) + ": d's sign is not S's side";
        if (e.outputStart != k) return "edge " + std::to_string(i) + ": written at the wrong place";
        if (sOut != pOut) {
            if (!(e.t >= 0 && e.t <= 1)) return "edge " + std::to_string(i) + ": t off the edge";
            if (k >= written || !sameVertex(out[k], along(s, p, e.t))) return "edge " + std::to_string(i) + ": the crossing is not S + t (P - S)";
            ++k;
        } else if (!std::isnan(e.t)) {
            return "edge " + std::to_string(i) + ": a t where nothing crosses";
        }
        if (!pOut) {
            if (k >= written || !sameVertex(out[k], p)) return "edge " + std::to_string(i) + ": P is not written as it is";
            ++k;
        }
        if (e.added != k - e.outputStart) return "edge " + std::to_string(i) + ": wrong count added";
        tally->kinds[e.kind]++;
        tally->startOnPlane += (e.notes & NOTE_START_ON_PLANE) != 0;
        tally->behind += (e.notes & NOTE_START_BEHIND) != 0;
        tally->keptOnEdge += (e.notes & NOTE_KEPT_ON_EDGE) != 0;
    }
    if (k != written) return "the steps write " + std::to_string(k) + " vertices, the clipper " + std::to_string(written);
    if (steps.wholeInside == anyOutside) return "wholly inside is said wrongly";
    tally->wholeInside += steps.wholeInside;
    return "";
}

TEST(PassSteps, EveryPassOfTheMotionsFramesStepsToTheClippersOutput)
{
    auto timeline = std::make_unique<Timeline>();
    scene = SCENE_INITIAL;
    startTimeline(timeline.get(), &scene);
    auto trace = std::make_unique<PassTrace>();
    auto steps = std::make_unique<PassSteps>();
    Tally tally;
    for (long long f = 1; f <= 100000; ++f) {
        goToFrame(timeline.get(), f);
        tracePasses(trace.get(), &scene);
        for (int pass = 0; pass < 6; ++pass) {
            const int n = trace->counts[pass], written = trace->counts[pass + 1];
            stepPass(steps.get(), trace->polygons[pass], n, written, static_cast<ClipPlane>(pass));
            const std::string failure = checkSteps(*steps, trace->polygons[pass], n, trace->polygons[pass + 1], written, &tally);
            ASSERT_EQ(failure, "") << "frame " << f << ", pass " << pass;
        }
    }
    // Every case comes up in the motion; vertices behind the eye and passes wholly inside do too.
    for (int kind = 0; kind < 4; ++kind) EXPECT_GT(tally.kinds[kind], 1000) << "case " << kind;
    EXPECT_GT(tally.behind, 1000);
    EXPECT_GT(tally.wholeInside, 1000);
    std::printf("100,000 frames: %lld edges both inside, %lld leaving, %lld both outside, %lld entering; "
                "%lld from a vertex behind the eye, %lld from one on the plane, %lld crossings kept on their "
                "edge, %lld passes wholly inside\n",
                tally.kinds[0], tally.kinds[1], tally.kinds[2], tally.kinds[3], tally.behind, tally.startOnPlane,
                tally.keptOnEdge, tally.wholeInside);
}

// Polygons that meet what the clipper's contract names, through the left pass.
TEST(PassSteps, TheContractsCasesAreNamedWhereTheyHappen)
{
    struct Case {
        const char* what;
        Vec4 polygon[4];
        int n;
        int edge;           // the edge to look at
        EdgeKind kind;
        unsigned notes;     // notes that edge must have
        float t;            // its t (NaN: none; -1: not looked at)
    };
    const Case cases[] = {
        // The contract's triangle: an on-plane vertex next to an outside one comes out twice.
        {"on the plane, leaving", {{-1, 0, 0, 1}, {-3, 0.5f, 0, 1}, {0, -0.5f, 0, 1}}, 3, 0, EDGE_LEAVING,
         NOTE_START_ON_PLANE, 0.0f},
        {"on the plane, both inside", {{-1, 0, 0, 1}, {-3, 0.5f, 0, 1}, {0, -0.5f, 0, 1}}, 3, 2, EDGE_BOTH_INSIDE,
         NOTE_END_ON_PLANE, NAN},
        // A corner behind the eye is outside as any other.
        {"behind the eye", {{0.5f, 0.5f, 0, 1}, {0.2f, 0.3f, 0, -0.5f}, {-0.5f, -0.5f, 0, 1}}, 3, 0, EDGE_LEAVING,
         NOTE_END_BEHIND, -1},
        // A sliver along x = -w, its far end behind the eye: the contract's t (2) is past the end,
        // and the crossing is kept on the edge at P.
        {"kept on the edge", {{-31.1963177f, 0, 0, 31.1963215f}, {1.85767019f, 1, 0, -1.85767043f}, {-40, -1, 0, 41}}, 3,
         0, EDGE_LEAVING, NOTE_KEPT_ON_EDGE | NOTE_END_BEHIND, 1.0f},
    };
    auto steps = std::make_unique<PassSteps>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vec4 out[POLYGON_ROOM];
        const int written = clipToPlane(c.polygon, c.n, out, CLIP_LEFT);
        stepPass(steps.get(), c.polygon, c.n, written, CLIP_LEFT);
        Tally tally;
        EXPECT_EQ(checkSteps(*steps, c.polygon, c.n, out, written, &tally), "");
        const EdgeStep& e = steps->edges[c.edge];
        EXPECT_EQ(e.kind, c.kind);
        EXPECT_EQ(e.notes & c.notes, c.notes);
        if (std::isnan(c.t))
            EXPECT_TRUE(std::isnan(e.t));
        else if (c.t >= 0)
            EXPECT_EQ(e.t, c.t);
    }
    // Wholly inside: the same vertices, rotated by one place.
    const Vec4 diamond[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {-1, 0, 0, 1}, {0, -1, 0, 1}};
    Vec4 out[POLYGON_ROOM];
    const int written = clipToPlane(diamond, 4, out, CLIP_LEFT);
    stepPass(steps.get(), diamond, 4, written, CLIP_LEFT);
    EXPECT_TRUE(steps->wholeInside);
    EXPECT_TRUE(sameVertex(out[0], diamond[1]) && sameVertex(out[3], diamond[0]));
    EXPECT_NE(steps->edges[1].notes & NOTE_END_ON_PLANE, 0u);  // (-1, 0, 0, 1) lies on x = -w
}

TEST(PassSteps, TheBoundaryValueOfEachPlaneIsNegativeExactlyOutside)
{
    const Vec4 points[] = {{2, 0, 0, 1}, {-2, 0, 0, 1}, {0, 2, 0, 1}, {0, -2, 0, 1}, {0, 0, 2, 1}, {0, 0, -2, 1},
                           {1, 1, 1, 1}, {0.5f, -0.5f, 0.25f, -1}, {0, 0, 0, 0}, {-1, -1, -1, 1}};
    const float expected[][6] = {{3, -1, 1, 1, 1, 1},  {-1, 3, 1, 1, 1, 1}, {1, 1, 3, -1, 1, 1}, {1, 1, -1, 3, 1, 1},
                                 {1, 1, 1, 1, 3, -1},  {1, 1, 1, 1, -1, 3}, {2, 0, 2, 0, 2, 0},
                                 {-0.5f, -1.5f, -1.5f, -0.5f, -0.75f, -1.25f}, {0, 0, 0, 0, 0, 0},
                                 {0, 2, 0, 2, 0, 2}};
    for (size_t i = 0; i < sizeof points / sizeof points[0]; ++i) {
        for (int plane = 0; plane < 6; ++plane) {
            const float d = boundaryValue(points[i], static_cast<ClipPlane>(plane));
            EXPECT_EQ(d, expected[i][plane]) << "point " << i << ", plane " << plane;
            EXPECT_EQ(d < 0, reference::outside(points[i], plane)) << "point " << i << ", plane " << plane;
        }
    }
}

TEST(CornerJourney, EachCornerEndsOnTheProgramsOwnVerticesEveryFrame)
{
    auto timeline = std::make_unique<Timeline>();
    scene = SCENE_INITIAL;
    startTimeline(timeline.get(), &scene);
    for (long long f = 0; f <= 3000; ++f) {
        goToFrame(timeline.get(), f);
        Vec4 clip[SQUARE_VERTICES];
        frameClipSpace(clip, &scene);
        for (int corner = 0; corner < SQUARE_VERTICES; ++corner) {
            CornerJourney j;
            ASSERT_TRUE(followCorner(&j, &scene, corner));
            SCOPED_TRACE(::testing::Message() << "frame " << f << ", corner " << corner);
            ASSERT_TRUE(sameVertex(j.model, scene.basePolygon[corner]));
            ASSERT_TRUE(sameVertex(j.world, scene.worldVertices[corner]));  // the matrix of this frame, not another
            Vec4 carried;
            ASSERT_TRUE(sameVertex(*matTransform(&carried, &j.modelMatrix, &j.model), j.world));
            ASSERT_TRUE(sameVertex(j.clip, clip[corner]));
            for (int plane = 0; plane < 6; ++plane)
                ASSERT_EQ((j.outside >> plane) & 1u, reference::outside(j.clip, plane) ? 1u : 0u) << "plane " << plane;
            ASSERT_EQ(j.hasDivided, j.clip.w != 0);
            if (j.hasDivided) ASSERT_EQ(j.divided.x, j.clip.x / j.clip.w);
        }
    }
    CornerJourney j;
    EXPECT_FALSE(followCorner(&j, &scene, 4));
    EXPECT_FALSE(followCorner(&j, &scene, -1));
}

}  // namespace

// --- The learner's own polygon, through the page's entry points

extern "C" {
float* orlavanePolygonInput();
int orlavaneSetPolygon(int n);
void orlavaneUseSquare();
int orlavaneLoadPreset(int i);
const float* orlavaneClipFrame();
const float* orlavaneTracePasses();
}

namespace {

// Offers a polygon to the page as its script does, and returns the verdict.
int offer(const Vec4* polygon, int n)
{
    std::memcpy(orlavanePolygonInput(), polygon, static_cast<size_t>(n) * sizeof(Vec4));
    return orlavaneSetPolygon(n);
}

// A block's polygon: its count, then its vertices' x, y, z and w.
template <typename Vertex>
std::vector<Vec4> blockPolygon(const PolygonBlock<Vertex>& block)
{
    std::vector<Vec4> polygon(static_cast<size_t>(block.count));
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vertex& v = block.vertices[i];
        polygon[i] = Vec4{v.x, v.y, v.z, v.w};
    }
    return polygon;
}

// The blocks as the page reads them, read as their records.
const TraceBlock& traceBlock() { return *reinterpret_cast<const TraceBlock*>(orlavaneTracePasses()); }
const PolygonBlock<Vec4>& clippedBlock() { return *reinterpret_cast<const PolygonBlock<Vec4>*>(orlavaneClipFrame()); }

bool samePolygonBits(const std::vector<Vec4>& a, const Vec4* b, int nb)
{
    return static_cast<int>(a.size()) == nb && (nb == 0 || std::memcmp(a.data(), b, a.size() * sizeof(Vec4)) == 0);
}

// The polygons the page's path is held to: the presets, then random convex and non-convex ones of 3
// to 12 vertices, some with vertices moved exactly onto a plane.
std::vector<std::vector<Vec4>> polygonsToClip()
{
    std::vector<std::vector<Vec4>> all;
    for (const Preset& p : PRESETS) all.emplace_back(p.vertices, p.vertices + p.count);
    // All one point: inside every plane (a point at w = 0 too), or outside one.
    all.push_back(std::vector<Vec4>(3, Vec4{0, 0, 0, 0}));
    all.push_back(std::vector<Vec4>(5, Vec4{0.25f, -0.5f, 0.125f, 1}));
    all.push_back(std::vector<Vec4>(12, Vec4{2, 2, 2, 1}));
    unsigned state = 20261213;
    auto random = [&] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;  // 0 to 1
    };
    for (int k = 0; k < 3000; ++k) {
        const int n = 3 + k % 10;
        const bool convex = k % 2 == 0;
        const float cx = 2 * random() - 1, cy = 2 * random() - 1, cz = 2 * random() - 1, cw = 2.5f * random() - 0.5f;
        const float r = 0.2f + 2 * random(), tilt = 2 * random() - 1;
        std::vector<Vec4> polygon;
        for (int i = 0; i < n; ++i) {
            const float angle = 6.2831853f * i / n, reach = convex ? r : r * (0.3f + random());
            const float x = cx + reach * std::cos(angle), y = cy + reach * std::sin(angle);
            polygon.push_back({x, y, cz + tilt * x, cw + 0.5f * tilt * y});
        }
        if (k % 5 == 0) polygon[k % n].x = -polygon[k % n].w;  // exactly on the left plane
        if (k % 7 == 0) polygon[(k + 1) % n].z = polygon[(k + 1) % n].w;  // exactly on the far plane
        all.push_back(polygon);
    }
    return all;
}

TEST(LearnersPolygon, ThePagesPathClipsEachPolygonAsClipPolygonDoesBitForBit)
{
    auto steps = std::make_unique<PassSteps>();
    long long crossingsPastTwo = 0;
    for (const std::vector<Vec4>& polygon : polygonsToClip()) {
        const int n = static_cast<int>(polygon.size());
        ASSERT_EQ(offer(polygon.data(), n), POLYGON_TAKEN);
        Vec4* direct = nullptr;
        const int m = clipPolygon(polygon.data(), n, &direct);
        const std::vector<Vec4> clipped = blockPolygon(clippedBlock());
        EXPECT_TRUE(samePolygonBits(clipped, direct, m)) << n << " vertices";
        // The trace's stages: its first the polygon offered, its last clipPolygon's, each pass's
        // steps the clipper's own.
        const TraceBlock& trace = traceBlock();
        std::vector<Vec4> stages[TRACE_STAGES];
        for (int s = 0; s < TRACE_STAGES; ++s) stages[s] = blockPolygon(trace.stages[s]);
        EXPECT_TRUE(samePolygonBits(stages[0], polygon.data(), n));
        EXPECT_TRUE(samePolygonBits(stages[6], direct, m));
        for (int pass = 0; pass < 6; ++pass) {
            const std::vector<Vec4>& in = stages[pass];
            const std::vector<Vec4>& out = stages[pass + 1];
            stepPass(steps.get(), in.data(), static_cast<int>(in.size()), static_cast<int>(out.size()), static_cast<ClipPlane>(pass));
            Tally tally;
            ASSERT_EQ(checkSteps(*steps, in.data(), static_cast<int>(in.size()), out.data(), static_cast<int>(out.size()), &tally), "")
                << n << " vertices, pass " << pass;
            crossingsPastTwo += tally.kinds[EDGE_LEAVING] + tally.kinds[EDGE_ENTERING] > 2;
        }
        delete[] direct;
    }
    EXPECT_GT(crossingsPastTwo, 100);  // non-convex polygons whose passes cross a plane four times or more
    orlavaneUseSquare();
}

TEST(LearnersPolygon, EachPresetShowsWhatItIsNamedFor)
{
    auto steps = std::make_unique<PassSteps>();
    auto stepsOf = [&](const Preset& p, ClipPlane plane) {
        Vec4 out[POLYGON_ROOM];
        const int written = clipToPlane(p.vertices, p.count, out, plane);
        stepPass(steps.get(), p.vertices, p.count, written, plane);
        return written;
    };
    auto preset = [](const char* name) -> const Preset& {
        for (const Preset& p : PRESETS)
            if (std::strcmp(p.name, name) == 0) return p;
        throw std::logic_error(name);
    };
    auto notesOf = [&](unsigned note) {
        for (int i = 0; i < steps->inputCount; ++i)
            if (steps->edges[i].notes & note) return true;
        return false;
    };
    auto clipped = [](const Preset& p, Vec4* first, int* nd) {
        Vec4 right[POLYGON_ROOM];
        *nd = divideThenClip(first, p.vertices, p.count);
        return clipThenDivide(right, p.vertices, p.count);
    };
    Vec4 first[POLYGON_ROOM];
    int nd = 0;

    stepsOf(preset("behind"), CLIP_LEFT);
    EXPECT_TRUE(notesOf(NOTE_START_BEHIND));
    stepsOf(preset("onPlane"), CLIP_LEFT);
    EXPECT_TRUE(notesOf(NOTE_START_ON_PLANE));
    const Preset& zero = preset("throughZero");
    EXPECT_TRUE(zero.vertices[0].w > 0 && zero.vertices[2].w < 0);
    EXPECT_EQ(clipped(preset("behindAll"), first, &nd), 0);  // the clipper: nothing
    EXPECT_EQ(nd, 4);                                          // dividing first: a square in the window
    for (int i = 0; i < nd; ++i) EXPECT_TRUE(std::fabs(first[i].x) <= 1 && std::fabs(first[i].y) <= 1);
    stepsOf(preset("sliver"), CLIP_LEFT);
    EXPECT_TRUE(notesOf(NOTE_KEPT_ON_EDGE));
    for (int plane = 0; plane < 6; ++plane) {
        stepsOf(preset("inside"), static_cast<ClipPlane>(plane));
        EXPECT_TRUE(steps->wholeInside) << plane;
    }
    EXPECT_EQ(stepsOf(preset("outside"), CLIP_RIGHT), 0);
    stepsOf(preset("nonConvex"), CLIP_LEFT);
    int crossings = 0;
    for (int i = 0; i < steps->inputCount; ++i)
        crossings += steps->edges[i].kind == EDGE_LEAVING || steps->edges[i].kind == EDGE_ENTERING;
    EXPECT_EQ(crossings, 4);
    // Each loads through the page's path as it is.
    for (int i = 0; i < PRESET_COUNT; ++i) {
        const int n = orlavaneLoadPreset(i);
        ASSERT_EQ(n, PRESETS[i].count);
        EXPECT_EQ(orlavaneSetPolygon(n), POLYGON_TAKEN) << PRESETS[i].name;
        EXPECT_TRUE(samePolygonBits(blockPolygon(traceBlock().stages[0]), PRESETS[i].vertices, n)) << PRESETS[i].name;
    }
    EXPECT_EQ(orlavaneLoadPreset(PRESET_COUNT), 0);
    orlavaneUseSquare();
}

TEST(LearnersPolygon, NoNaNNorInfinityNorCountOutOfRangeIsTakenAndTheLastGoodPolygonStays)
{
    const Vec4 good[] = {{0.5f, 0, 0, 1}, {0, 0.5f, 0, 1}, {-0.5f, 0, 0, 1}};
    ASSERT_EQ(offer(good, 3), POLYGON_TAKEN);
    struct Case {
        int vertex, coordinate;
        float value;
    };
    const Case bad[] = {{0, 0, NAN}, {1, 3, NAN}, {2, 1, INFINITY}, {0, 2, -INFINITY}, {2, 3, -NAN}};
    for (const Case& c : bad) {
        Vec4 polygon[3] = {good[0], good[1], good[2]};
        reinterpret_cast<float*>(&polygon[c.vertex])[c.coordinate] = c.value;
        EXPECT_EQ(offer(polygon, 3), POLYGON_NOT_FINITE) << c.vertex << ", " << c.coordinate;
        EXPECT_TRUE(samePolygonBits(blockPolygon(traceBlock().stages[0]), good, 3));
    }
    const Vec4 many[13] = {};
    EXPECT_EQ(offer(good, 2), POLYGON_TOO_FEW);
    EXPECT_EQ(offer(good, 0), POLYGON_TOO_FEW);
    EXPECT_EQ(orlavaneSetPolygon(-1), POLYGON_TOO_FEW);
    EXPECT_EQ(offer(many, 12), POLYGON_TAKEN);  // twelve zero vertices: (0, 0, 0, 0) is inside every plane
    EXPECT_EQ(orlavaneSetPolygon(13), POLYGON_TOO_MANY);
    EXPECT_EQ(blockPolygon(clippedBlock()).size(), 12u);
    orlavaneUseSquare();
}

}  // namespace
