// The polygons a learner's own clipToPlane is graded on: frames of the motion found by the
// timeline, the presets that show what the clipper's contract names, a few made here for the rest,
// and polygons from a fixed seed.
#include "web/page/page.h"

#include <cmath>
#include <string_view>

namespace {

// The frames whose square shows what the first cases need, found once: a corner behind the eye;
// three planes or more cut, each with an edge leaving and one entering; two planes that each find
// an edge wholly outside; the far plane cutting.
struct CaseFrames {
    long long behind = -1, crossing = -1, edgeOutside = -1, far = -1;
    bool found() const { return behind >= 0 && crossing >= 0 && edgeOutside >= 0 && far >= 0; }
};

void lookAtSquare(CaseFrames* found, long long frame, const Vec4* square, int n)
{
    static PassSteps steps;
    int cut = 0, edgeOutside = 0;
    bool farCut = false, behind = false;
    for (int p = 0; p < 6; ++p) {
        Vec4 out[POLYGON_ROOM];
        const ClipPlane plane = static_cast<ClipPlane>(p);
        stepPass(&steps, square, n, clipToPlane(square, n, out, plane), plane);
        int outside = 0, crossings = 0;
        for (int e = 0; e < n; ++e) {
            outside += steps.edges[e].kind == EDGE_BOTH_OUTSIDE;
            crossings += steps.edges[e].kind == EDGE_LEAVING || steps.edges[e].kind == EDGE_ENTERING;
        }
        cut += crossings == 2;
        edgeOutside += outside > 0;
        farCut = farCut || (plane == CLIP_FAR && crossings == 2);
    }
    for (int i = 0; i < n; ++i) behind = behind || square[i].w < 0;
    // Each the first frame with its property that no other case has taken.
    long long* slots[] = {&found->behind, &found->crossing, &found->edgeOutside, &found->far};
    const bool holds[] = {behind, cut >= 3, edgeOutside >= 2, farCut};
    for (int k = 0; k < 4; ++k) {
        if (!holds[k] || *slots[k] >= 0) continue;
        *slots[k] = frame;
        return;
    }
}

const CaseFrames& caseFrames(Timeline* timeline)
{
    static CaseFrames found;
    static bool searched = false;
    if (searched) return found;
    searched = true;
    const long long before = timeline->frame;
    for (long long f = 1; f <= QUESTION_START_FRAMES && !found.found(); ++f) {
        goToFrame(timeline, f);
        Vec4 square[SQUARE_VERTICES];
        lookAtSquare(&found, f, square, frameClipSpace(square, &scene));
    }
    goToFrame(timeline, before);
    return found;
}

void copyPreset(ClipCase* c, const char* name)
{
    for (const Preset& p : PRESETS) {
        if (std::string_view(p.name) != name) continue;
        c->count = p.count;
        for (int i = 0; i < p.count; ++i) c->vertices[i] = p.vertices[i];
    }
}

void fill(ClipCase* c, int n, Vec4 v)
{
    c->count = n;
    for (int i = 0; i < n; ++i) c->vertices[i] = v;
}

// A polygon from a fixed seed: k picks its size, its shape (convex or not) and where it is.
void randomPolygon(ClipCase* c, int k)
{
    unsigned state = 20261213u + 7919u * static_cast<unsigned>(k);
    auto random = [&] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;  // 0 to 1
    };
    const int n = 3 + (k * 7) % 10;
    const bool convex = k % 2 == 0;
    const float cx = 2 * random() - 1, cy = 2 * random() - 1, cz = 2 * random() - 1, cw = 2.5f * random() - 0.5f;
    const float r = 0.3f + 1.5f * random(), tilt = 2 * random() - 1;
    c->count = n;
    for (int i = 0; i < n; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        const float reach = convex ? r : r * (0.3f + random());
        const float x = cx + reach * std::cos(angle), y = cy + reach * std::sin(angle);
        c->vertices[i] = Vec4{x, y, cz + tilt * x, cw + 0.5f * tilt * y};
    }
}

}  // namespace

bool clipCase(ClipCase* c, Timeline* timeline, int i)
{
    if (i < 0 || i >= CLIP_CASES) return false;
    const int polygon = i / 6;
    c->source = static_cast<ClipCaseSource>(polygon < CASE_RANDOM ? polygon : CASE_RANDOM);
    c->plane = static_cast<ClipPlane>(i % 6);
    c->frame = -1;
    switch (polygon) {
    case CASE_FRAME_BEHIND:
    case CASE_FRAME_CROSSING:
    case CASE_FRAME_EDGE_OUTSIDE:
    case CASE_FRAME_FAR: {
        const CaseFrames& frames = caseFrames(timeline);
        const long long f[] = {frames.behind, frames.crossing, frames.edgeOutside, frames.far};
        c->frame = f[polygon];
        if (c->frame < 0) return false;
        const long long before = timeline->frame;
        goToFrame(timeline, c->frame);
        c->count = frameClipSpace(c->vertices, &scene);
        goToFrame(timeline, before);
        return true;
    }
    case CASE_ON_PLANE: copyPreset(c, "onPlane"); return true;
    case CASE_W_ZERO:
        c->count = 3;
        c->vertices[0] = Vec4{0.5f, 0.5f, 0.25f, 1};
        c->vertices[1] = Vec4{-0.5f, 0.25f, 0, 1};
        c->vertices[2] = Vec4{0.25f, -0.5f, 0.5f, 0};
        return true;
    case CASE_INSIDE: copyPreset(c, "inside"); return true;
    case CASE_OUTSIDE: copyPreset(c, "outside"); return true;
    case CASE_SLIVER:
        // Thin, along x = -w, its vertices a hundredth either side of it. (Not the preset "sliver",
        // whose ends lie within rounding of the plane: there a learner's doubles rightly put the
        // crossing elsewhere than the program's floats.)
        c->count = 3;
        c->vertices[0] = Vec4{-0.99f, 0.8f, 0.1f, 1};
        c->vertices[1] = Vec4{-1.01f, -0.8f, -0.1f, 1};
        c->vertices[2] = Vec4{-0.98f, -0.8f, 0.2f, 1};
        return true;
    case CASE_NON_CONVEX: copyPreset(c, "nonConvex"); return true;
    case CASE_TRIANGLE: copyPreset(c, "throughZero"); return true;
    case CASE_TWELVE:
        c->count = MOST_VERTICES;
        for (int k = 0; k < MOST_VERTICES; ++k) {
            const float angle = 6.2831853f * static_cast<float>(k) / MOST_VERTICES;
            c->vertices[k] = Vec4{1.4f * std::cos(angle), 1.1f * std::sin(angle), 0.3f * std::cos(2 * angle), 1};
        }
        return true;
    case CASE_ONE_POINT: fill(c, 4, Vec4{0.25f, -0.5f, 0.125f, 1}); return true;
    case CASE_ORIGIN: fill(c, 3, Vec4{0, 0, 0, 0}); return true;
    default: randomPolygon(c, polygon - CASE_RANDOM); return true;
    }
}
