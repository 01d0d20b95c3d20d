// A colour carried through the clipper and into the pixels (web/page/page.h): each crossing's
// colour from the pass's own t, bit for bit, over the motion's frames; the perspective-correct fill
// against the closed form (the colour of the point of the polygon's plane that each pixel's centre
// sees); the cells covered against a rasterizer that tests each centre against the whole polygon;
// and the polygons that fill nothing. Compiled to WebAssembly and run under Node.js, as the page
// runs it, and natively under the sanitizers.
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

bool isCrossing(EdgeKind kind) { return kind == EDGE_LEAVING || kind == EDGE_ENTERING; }

// Over the motion's frames, every crossing a pass makes has the colour S + t (P - S) of its edge's
// ends, with the t the stepper says the clipper used, to the bit; every vertex kept, its input's.
TEST_F(TimelineTest, EachCrossingsColourIsItsEdgesAtThePasssOwnT)
{
    auto trace = std::make_unique<PassTrace>();
    auto colours = std::make_unique<ColourTrace>();
    auto steps = std::make_unique<PassSteps>();
    long long crossings = 0;
    for (long long f = 1; f <= FRAMES; ++f) {
        goToFrame(timeline.get(), f);
        tracePasses(trace.get(), &scene);
        colourTrace(colours.get(), trace.get(), VERTEX_COLOURS, COLOUR_AT_CLIP_T);
        for (int p = 0; p < 6; ++p) {
            const int n = trace->counts[p], written = trace->counts[p + 1];
            stepPass(steps.get(), trace->polygons[p], written ? n : 0, written, static_cast<ClipPlane>(p));
            const Colour* in = colours->stages[p];
            const Colour* out = colours->stages[p + 1];
            for (int i = 0; i < steps->inputCount; ++i) {
                const EdgeStep& e = steps->edges[i];
                const Colour& s = in[i];
                const Colour& end = in[(i + 1) % steps->inputCount];
                int k = e.outputStart;
                if (isCrossing(e.kind)) {
                    const float t = e.t;
                    const Colour expected{s.r + t * (end.r - s.r), s.g + t * (end.g - s.g), s.b + t * (end.b - s.b)};
                    ASSERT_TRUE(sameBits(&expected, &out[k], sizeof expected)) << "frame " << f << ", pass " << p << ", edge " << i;
                    ++crossings;
                    ++k;
                }
                if (e.kind == EDGE_BOTH_INSIDE || e.kind == EDGE_ENTERING) {
                    ASSERT_TRUE(sameBits(&end, &out[k], sizeof end)) << "frame " << f << ", pass " << p << ", edge " << i;
                }
            }
        }
    }
    EXPECT_GT(crossings, FRAMES);
}

// The square's four colours are one linear function over its plane (opposite corners sum alike),
// so a crossing point's colour is that function at its position, whichever edge made it: held to
// within rounding against the function solved from corners 0, 1 and 3 in the square's own space.
TEST_F(TimelineTest, TheSquaresColourIsOneLinearFunctionThatTheCrossingsFollow)
{
    const Colour* c = VERTEX_COLOURS;
    EXPECT_NEAR(c[0].r + c[2].r, c[1].r + c[3].r, 1e-6);
    EXPECT_NEAR(c[0].g + c[2].g, c[1].g + c[3].g, 1e-6);
    EXPECT_NEAR(c[0].b + c[2].b, c[1].b + c[3].b, 1e-6);
    auto trace = std::make_unique<PassTrace>();
    auto colours = std::make_unique<ColourTrace>();
    Mat4 inverse;
    const Frustum& fr = scene.frustum;
    matFrustumInverse(&inverse, fr.left, fr.right, fr.bottom, fr.top, fr.near, fr.far);
    double worst = 0;
    for (long long f = 1; f <= FRAMES; f += 7) {
        goToFrame(timeline.get(), f);
        tracePasses(trace.get(), &scene);
        colourTrace(colours.get(), trace.get(), VERTEX_COLOURS, COLOUR_AT_CLIP_T);
        // Where each clipped vertex lies on the square: its world point, in the square's own axes
        // (corner 0 at u = v = 0, corner 1 at u = 1, corner 3 at v = 1).
        const Vec4* w = scene.worldVertices;
        const double ux = w[1].x - w[0].x, uy = w[1].y - w[0].y, uz = w[1].z - w[0].z;
        const double vx = w[3].x - w[0].x, vy = w[3].y - w[0].y, vz = w[3].z - w[0].z;
        const double uu = ux * ux + uy * uy + uz * uz, vv = vx * vx + vy * vy + vz * vz;
        for (int i = 0; i < trace->counts[6]; ++i) {
            Vec4 world;
            matTransform(&world, &inverse, &trace->polygons[6][i]);
            const double px = world.x / world.w - w[0].x, py = world.y / world.w - w[0].y, pz = world.z / world.w - w[0].z;
            const double u = (px * ux + py * uy + pz * uz) / uu, v = (px * vx + py * vy + pz * vz) / vv;
            const double expected = c[0].g + u * (c[1].g - c[0].g) + v * (c[3].g - c[0].g);
            worst = std::fmax(worst, std::fabs(expected - colours->stages[6][i].g));
        }
    }
    EXPECT_LT(worst, 2e-3);
}

// The colour of the point of a triangle's plane that a centre (x, y) on the screen sees: the clip
// point P = a0 V0 + a1 V1 + a2 V2 (a0 + a1 + a2 = 1) with P.x = x P.w and P.y = y P.w, solved in
// double, and its colour a0 C0 + a1 C1 + a2 C2. False when the plane is seen edge on.
bool closedForm(Colour* dst, const Vec4 v[3], const Colour c[3], double x, double y)
{
    double m[3][4];
    for (int i = 0; i < 3; ++i) {
        m[0][i] = static_cast<double>(v[i].x) - x * v[i].w;
        m[1][i] = static_cast<double>(v[i].y) - y * v[i].w;
        m[2][i] = 1;
    }
    m[0][3] = m[1][3] = 0;
    m[2][3] = 1;
    for (int col = 0; col < 3; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 3; ++r)
            if (std::fabs(m[r][col]) > std::fabs(m[pivot][col])) pivot = r;
        if (std::fabs(m[pivot][col]) < 1e-12) return false;
        for (int k = 0; k < 4; ++k) std::swap(m[col][k], m[pivot][k]);
        for (int r = 0; r < 3; ++r) {
            if (r == col) continue;
            const double factor = m[r][col] / m[col][col];
            for (int k = 0; k < 4; ++k) m[r][k] -= factor * m[col][k];
        }
    }
    const double a[3] = {m[0][3] / m[0][0], m[1][3] / m[1][1], m[2][3] / m[2][2]};
    *dst = Colour{static_cast<float>(a[0] * c[0].r + a[1] * c[1].r + a[2] * c[2].r),
                  static_cast<float>(a[0] * c[0].g + a[1] * c[1].g + a[2] * c[2].g),
                  static_cast<float>(a[0] * c[0].b + a[1] * c[1].b + a[2] * c[2].b)};
    return true;
}

float channelDistance(const Colour& a, const Colour& b)
{
    return std::fmax(std::fabs(a.r - b.r), std::fmax(std::fabs(a.g - b.g), std::fabs(a.b - b.b)));
}

// Triangles in clip space, each with the first three colours: in view, strongly foreshortened, one
// corner behind the eye, cut by four planes, nearly edge on.
const std::vector<std::vector<Vec4>> TRIANGLES = {
    {{-0.5f, -0.5f, 0.0f, 1.0f}, {0.6f, -0.4f, 0.2f, 1.0f}, {0.0f, 0.7f, -0.3f, 1.0f}},
    {{-0.28f, -0.25f, 0.0f, 0.3f}, {2.5f, -2.2f, 1.0f, 3.0f}, {0.1f, 2.6f, 0.5f, 2.9f}},
    {{-0.5f, -0.5f, 0.0f, 1.0f}, {0.6f, -0.4f, 0.2f, 1.5f}, {0.1f, 0.8f, 0.3f, -0.4f}},
    {{-2.0f, -1.5f, 0.5f, 1.0f}, {2.5f, -1.0f, 0.0f, 1.2f}, {0.0f, 3.0f, -0.5f, 0.8f}},
    {{-0.8f, -0.1f, 0.0f, 1.0f}, {0.9f, 0.1f, 0.1f, 1.0f}, {0.0f, 0.05f, 0.2f, 1.0f}},
};

// The right fill of a polygon, each covered cell held to the colour its centre sees; and the
// affine fill, which the closed form must tell apart where the polygon is foreshortened.
struct FillCheck {
    int covered = 0;
    double rightWorst = 0, affineWorst = 0;
};

FillCheck checkFill(const Vec4* clip, int n, const Vec4 plane[3], const Colour planeColours[3])
{
    static Pixels right, affine;
    static ScreenVertex screen[POLYGON_ROOM];
    int m;
    drawPipeline(&right, screen, &m, clip, VERTEX_COLOURS, n, PIPELINE_RIGHT);
    drawPipeline(&affine, screen, &m, clip, VERTEX_COLOURS, n, PIPELINE_AFFINE);
    FillCheck check;
    for (int i = 0; i < PIXEL_CELLS; ++i) {
        const Cell& cell = right.cells[i];
        if (!cell.covered) continue;
        ++check.covered;
        Colour expected;
        if (!closedForm(&expected, plane, planeColours, cell.centre[0], cell.centre[1])) continue;
        check.rightWorst = std::fmax(check.rightWorst, channelDistance(cell.colour, expected));
        check.affineWorst = std::fmax(check.affineWorst, channelDistance(affine.cells[i].colour, expected));
    }
    return check;
}

TEST(PixelsTest, ThePerspectiveFillIsTheClosedFormAndTheAffineOneIsNot)
{
    // Snapping a vertex to a 256th of a pixel moves the picture by as little, and the colour with
    // it: within a 255th, the step of an 8-bit channel.
    const double tolerance = 1.0 / 255;
    for (size_t t = 0; t < TRIANGLES.size(); ++t) {
        const Vec4* v = TRIANGLES[t].data();
        const FillCheck check = checkFill(v, 3, v, VERTEX_COLOURS);
        EXPECT_GT(check.covered, 5) << "triangle " << t;
        EXPECT_LT(check.rightWorst, tolerance) << "triangle " << t;
        if (t == 1 || t == 2) {
            EXPECT_GT(check.affineWorst, 0.05) << "triangle " << t << ": the affine fill looks right";
        }
    }
}

TEST_F(TimelineTest, TheSquaresFillIsTheClosedFormAtTheMotionsFrames)
{
    double worst = 0, affineWorst = 0;
    for (long long f = 1; f <= FRAMES; f += 13) {
        goToFrame(timeline.get(), f);
        Vec4 clip[SQUARE_VERTICES];
        const int n = frameClipSpace(clip, &scene);
        const FillCheck check = checkFill(clip, n, clip, VERTEX_COLOURS);
        worst = std::fmax(worst, check.rightWorst);
        affineWorst = std::fmax(affineWorst, check.affineWorst);
    }
    EXPECT_LT(worst, 1.0 / 255);
    EXPECT_GT(affineWorst, 0.1);
}

// A straightforward rasterizer: each centre tested against every edge of a convex polygon (or a
// triangle), snapped as the page snaps it, in exact integers, with the same rule for a
// centre on an edge (covered only on a top edge, level with the polygon below it, or a left edge).
std::vector<bool> coveredByPolygon(const ScreenVertex* v, int n)
{
    std::vector<bool> covered(PIXEL_CELLS, false);
    std::vector<long long> x, y;
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(v[i].x) || !std::isfinite(v[i].y)) return covered;
        // The nearest step, ties to even.
        x.push_back(static_cast<long long>(std::nearbyint((static_cast<double>(v[i].x) + 1) * (PIXEL_GRID / 2) * SUBPIXELS)));
        y.push_back(static_cast<long long>(std::nearbyint((static_cast<double>(v[i].y) + 1) * (PIXEL_GRID / 2) * SUBPIXELS)));
    }
    long long twiceArea = 0;
    for (int i = 0; i < n; ++i) twiceArea += x[i] * y[(i + 1) % n] - x[(i + 1) % n] * y[i];
    if (!twiceArea) return covered;
    const long long sign = twiceArea > 0 ? 1 : -1;
    for (int r = 0; r < PIXEL_GRID; ++r) {
        for (int c = 0; c < PIXEL_GRID; ++c) {
            const long long px = c * SUBPIXELS + SUBPIXELS / 2, py = (PIXEL_GRID - 1 - r) * SUBPIXELS + SUBPIXELS / 2;
            bool inside = true;
            for (int i = 0; i < n && inside; ++i) {
                // Walked counterclockwise.
                const int a = sign > 0 ? i : (i + 1) % n, b = sign > 0 ? (i + 1) % n : i;
                const long long dx = x[b] - x[a], dy = y[b] - y[a];
                if (!dx && !dy) continue;  // a vertex written twice
                const long long e = dx * (py - y[a]) - dy * (px - x[a]);
                const bool topLeft = dy < 0 || (dy == 0 && dx < 0);
                inside = e > 0 || (e == 0 && topLeft);
            }
            covered[r * PIXEL_GRID + c] = inside;
        }
    }
    return covered;
}

// Whether a polygon, snapped, turns the same way at every vertex (vertices written twice aside).
bool snappedConvex(const ScreenVertex* v, int n)
{
    std::vector<long long> x, y;
    for (int i = 0; i < n; ++i) {
        const long long px = static_cast<long long>(std::nearbyint((static_cast<double>(v[i].x) + 1) * (PIXEL_GRID / 2) * SUBPIXELS));
        const long long py = static_cast<long long>(std::nearbyint((static_cast<double>(v[i].y) + 1) * (PIXEL_GRID / 2) * SUBPIXELS));
        if (x.empty() || px != x.back() || py != y.back()) {
            x.push_back(px);
            y.push_back(py);
        }
    }
    while (x.size() > 1 && x.front() == x.back() && y.front() == y.back()) {
        x.pop_back();
        y.pop_back();
    }
    const size_t m = x.size();
    int turns = 0;
    for (size_t i = 0; i < m; ++i) {
        const size_t j = (i + 1) % m, k = (i + 2) % m;
        const long long cross = (x[j] - x[i]) * (y[k] - y[j]) - (y[j] - y[i]) * (x[k] - x[j]);
        if (cross > 0) turns |= 1;
        if (cross < 0) turns |= 2;
    }
    return turns != 3;
}

// The fan, held to the straightforward rasterizer: each of its triangles tested on its own against
// every centre, their cells together the cells filled, no cell filled by two (none twice on a
// shared edge, none dropped); and where the polygon stays convex once snapped, those are the cells
// the whole polygon's edges cover. (Snapping can turn a vertex between two nearly level edges
// inwards by less than a step; the fan then fills that sliver too, as OpenGL's would.)
std::string checkCoverage(const Vec4* clip, int n)
{
    static Pixels pixels;
    static ScreenVertex screen[POLYGON_ROOM];
    int m;
    drawPipeline(&pixels, screen, &m, clip, VERTEX_COLOURS, n, PIPELINE_RIGHT);
    std::vector<int> times(PIXEL_CELLS, 0);
    for (int k = 0; k + 2 < m; ++k) {
        const ScreenVertex triangle[3] = {screen[0], screen[k + 1], screen[k + 2]};
        const std::vector<bool> one = coveredByPolygon(triangle, 3);
        for (int i = 0; i < PIXEL_CELLS; ++i) times[i] += one[i];
    }
    int twice = 0, differ = 0;
    for (int i = 0; i < PIXEL_CELLS; ++i) {
        twice += times[i] > 1;
        differ += pixels.cells[i].covered != (times[i] > 0);
    }
    if (twice) return std::to_string(twice) + " cells are filled by two triangles";
    if (differ) return std::to_string(differ) + " cells differ from the triangles' own";
    if (!snappedConvex(screen, m)) return "";
    const std::vector<bool> whole = coveredByPolygon(screen, m);
    for (int i = 0; i < PIXEL_CELLS; ++i) differ += pixels.cells[i].covered != whole[i];
    return differ ? std::to_string(differ) + " cells differ from the whole polygon's" : "";
}

TEST_F(TimelineTest, TheCellsCoveredAreThoseTheWholePolygonCovers)
{
    int covered = 0;
    for (long long f = 1; f <= FRAMES; ++f) {
        goToFrame(timeline.get(), f);
        Vec4 clip[SQUARE_VERTICES];
        const int n = frameClipSpace(clip, &scene);
        ASSERT_EQ(checkCoverage(clip, n), "") << "frame " << f;
        static Pixels pixels;
        static ScreenVertex screen[POLYGON_ROOM];
        int m;
        drawPipeline(&pixels, screen, &m, clip, VERTEX_COLOURS, n, PIPELINE_RIGHT);
        covered += pixels.covered;
    }
    EXPECT_GT(covered, 0);
    for (size_t t = 0; t < TRIANGLES.size(); ++t) EXPECT_EQ(checkCoverage(TRIANGLES[t].data(), 3), "") << "triangle " << t;
}

// Centres exactly on edges: a square of two triangles whose diagonal and sides pass through cell
// centres, in both windings; each centre on the diagonal is filled once, those on the square's own
// sides by the top-left rule alone.
TEST(PixelsTest, ACentreOnASharedEdgeIsFilledOnce)
{
    // Cell centres are at odd multiples of 1/32: these corners put centres on every side and on the diagonal.
    const float lo = -15.0f / 32, hi = 15.0f / 32;
    const Vec4 ccw[4] = {{lo, lo, 0, 1}, {hi, lo, 0, 1}, {hi, hi, 0, 1}, {lo, hi, 0, 1}};
    const Vec4 cw[4] = {ccw[3], ccw[2], ccw[1], ccw[0]};
    for (const Vec4* square : {ccw, cw}) {
        EXPECT_EQ(checkCoverage(square, 4), "");
        static Pixels pixels;
        static ScreenVertex screen[POLYGON_ROOM];
        int m;
        drawPipeline(&pixels, screen, &m, square, VERTEX_COLOURS, 4, PIPELINE_RIGHT);
        // 16 x 16 centres lie within or on it (x and y from -15/32 to 15/32); those on its right
        // and top sides are not its own.
        EXPECT_EQ(pixels.covered, 15 * 15);
    }
}

// What fills nothing says why, and no cell has a colour that is no number.
TEST(PixelsTest, PolygonsThatFillNothingSayWhy)
{
    struct Case {
        const char* what;
        std::vector<Vec4> polygon;
        PixelsNote note;
    };
    const std::vector<Case> cases = {
        {"a triangle with a vertex at the eye, w = 0", {{0, 0, 0, 0}, {0.5f, 0, 0, 1}, {0, 0.5f, 0, 1}}, PIXELS_NO_POINT},
        {"a quad through the eye: its other triangle edge on", {{0, 0, 0, 0}, {0.5f, 0, 0, 1}, {0.25f, 0.25f, 0.3f, 0.5f}, {0, 0.5f, 0, 1}},
         PIXELS_NO_POINT},
        {"all vertices one point", {{0.2f, 0.2f, 0, 1}, {0.2f, 0.2f, 0, 1}, {0.2f, 0.2f, 0, 1}}, PIXELS_NO_AREA},
        {"all vertices on one line", {{-0.5f, -0.5f, 0, 1}, {0, 0, 0, 1}, {0.5f, 0.5f, 0, 1}}, PIXELS_NO_AREA},
        {"wholly outside", {{2, 2, 0, 1}, {3, 2, 0, 1}, {2, 3, 0, 1}}, PIXELS_NOTHING_LEFT},
        {"wholly behind the eye", {{-0.5f, -0.5f, 0, -1}, {0.5f, -0.5f, 0, -1}, {0, 0.5f, 0, -1}}, PIXELS_NOTHING_LEFT},
        {"too small for any centre", {{0.001f, 0.001f, 0, 1}, {0.002f, 0.001f, 0, 1}, {0.001f, 0.002f, 0, 1}}, PIXELS_NO_CENTRE},
    };
    for (const Case& c : cases) {
        for (int pipeline = 0; pipeline < PIXEL_PIPELINES; ++pipeline) {
            static Pixels pixels;
            static ScreenVertex screen[POLYGON_ROOM];
            int m;
            drawPipeline(&pixels, screen, &m, c.polygon.data(), VERTEX_COLOURS, static_cast<int>(c.polygon.size()),
                         static_cast<PixelPipeline>(pipeline));
            for (const Cell& cell : pixels.cells)
                ASSERT_TRUE(!cell.covered || cell.noColour || std::isfinite(cell.colour.r + cell.colour.g + cell.colour.b))
                    << c.what << ", pipeline " << pipeline;
            if (pipeline == PIPELINE_RIGHT) {
                EXPECT_EQ(pixels.covered, 0) << c.what;
                EXPECT_EQ(pixels.note, c.note) << c.what;
            }
        }
    }
}

// The frames where each pipeline goes most wrong: searched a piece at a time, the same as at once;
// the right pipeline never apart from itself; the timeline left where it was.
TEST_F(TimelineTest, TheWorstFramesAreTheSameSearchedInPieces)
{
    goToFrame(timeline.get(), 77);
    WorstFrames whole, pieces;
    startWorstFrames(&whole);
    searchWorstFrames(&whole, timeline.get(), 1, 400);
    startWorstFrames(&pieces);
    for (long long from = 1; from <= 400; from += 64) searchWorstFrames(&pieces, timeline.get(), from, std::min(from + 63, 400LL));
    EXPECT_EQ(timeline->frame, 77);
    for (int p = 0; p < PIXEL_PIPELINES; ++p) {
        EXPECT_EQ(whole.frame[p], pieces.frame[p]) << "pipeline " << p;
        EXPECT_EQ(whole.cells[p], pieces.cells[p]) << "pipeline " << p;
    }
    EXPECT_EQ(whole.frame[PIPELINE_RIGHT], -1);
    // The frame found is as far apart as it says, and no frame looked at is further.
    static Pixels right, other;
    static ScreenVertex screen[POLYGON_ROOM];
    int m;
    for (int p = 1; p < PIXEL_PIPELINES; ++p) {
        ASSERT_GE(whole.frame[p], 1);
        goToFrame(timeline.get(), whole.frame[p]);
        Vec4 clip[SQUARE_VERTICES];
        const int n = frameClipSpace(clip, &scene);
        drawPipeline(&right, screen, &m, clip, VERTEX_COLOURS, n, PIPELINE_RIGHT);
        drawPipeline(&other, screen, &m, clip, VERTEX_COLOURS, n, static_cast<PixelPipeline>(p));
        EXPECT_EQ(cellsApart(&right, &other, VISIBLY_APART), whole.cells[p]) << "pipeline " << p;
        EXPECT_GT(whole.cells[p], 0) << "pipeline " << p;
    }
}

}  // namespace
