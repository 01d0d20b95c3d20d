// Questions made from moments of the motion: a seed picks where the search starts and what is asked
// about; the search walks the timeline frame by frame until a frame has what the kind needs; the
// answer is read from the program's own functions at that frame, never worked out here.
#include "web/page/page.h"

#include <cmath>
#include <initializer_list>

namespace {

// A small integer hash: the same seed and salt give the same number, neighbouring seeds unrelated ones.
unsigned mix(unsigned seed, unsigned salt)
{
    unsigned x = seed * 0x9E3779B1u + (salt + 1) * 0x85EBCA77u;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    x *= 0x297A2D39u;
    x ^= x >> 15;
    return x;
}

// What one frame shows of the clipper: its trace and every pass stepped.
struct FrameWork {
    PassTrace trace;
    PassSteps steps[6];
};

void lookAt(FrameWork* work)
{
    tracePasses(&work->trace, &scene);
    for (int p = 0; p < 6; ++p) {
        const int n = work->trace.counts[p], written = work->trace.counts[p + 1];
        stepPass(&work->steps[p], work->trace.polygons[p], written ? n : 0, written, static_cast<ClipPlane>(p));
    }
}

// An edge asked about: its pass and its index.
struct EdgeAt {
    int pass, edge;
};

// The coordinate a pass's diagram draws across (x, y or z), and w.
float across(const Vec4& v, int pass) { return pass / 2 == 0 ? v.x : pass / 2 == 1 ? v.y : v.z; }

bool within(const Vec4& v, int pass, float reach) { return std::fabs(across(v, pass)) <= reach && std::fabs(v.w) <= reach; }

bool isCrossing(const EdgeStep& e) { return e.kind == EDGE_LEAVING || e.kind == EDGE_ENTERING; }

// Whether an edge of the frame is one the kind asks about.
bool edgeFits(const FrameWork& work, QuestionKind kind, int target, EdgeAt at)
{
    const PassSteps& steps = work.steps[at.pass];
    const EdgeStep& e = steps.edges[at.edge];
    if (e.notes & NOTE_KEPT_ON_EDGE) return false;
    if (kind == QUESTION_EDGE_CASE) return e.kind == target;
    if (!isCrossing(e) || !(e.t >= 0.05f && e.t <= 0.95f)) return false;
    if (kind == QUESTION_CROSSING_T) return true;
    // A place to put in the diagram: both ends and the crossing well inside it, the crossing away
    // from the middle, where every line meets.
    const int n = steps.inputCount;
    const Vec4& s = work.trace.polygons[at.pass][at.edge];
    const Vec4& p = work.trace.polygons[at.pass][(at.edge + 1) % n];
    const Vec4& crossing = work.trace.polygons[at.pass + 1][e.outputStart];
    return within(s, at.pass, 3) && within(p, at.pass, 3) && std::fabs(crossing.w) >= 0.1f;
}

// The frame's edges that the kind asks about; the seed picks one. False when there are none.
bool pickEdge(EdgeAt* picked, const FrameWork& work, QuestionKind kind, unsigned seed)
{
    const int target = static_cast<int>(mix(seed, 1) % 4);
    EdgeAt fitting[6 * POLYGON_ROOM];
    int count = 0;
    for (int p = 0; p < 6; ++p)
        for (int e = 0; e < work.steps[p].inputCount; ++e)
            if (edgeFits(work, kind, target, {p, e})) fitting[count++] = {p, e};
    if (!count) return false;
    *picked = fitting[mix(seed, 2) % count];
    return true;
}

// The frame's passes that cut the polygon entering them (at least three vertices, and a crossing);
// the seed picks one. -1 when there are none.
int pickCuttingPass(const FrameWork& work, unsigned seed)
{
    int fitting[6], count = 0;
    for (int p = 0; p < 6; ++p) {
        bool crosses = false;
        for (int e = 0; e < work.steps[p].inputCount; ++e) crosses = crosses || isCrossing(work.steps[p].edges[e]);
        if (work.trace.counts[p] >= 3 && crosses) fitting[count++] = p;
    }
    return count ? fitting[mix(seed, 2) % count] : -1;
}

// The orders in which three pictures can be shown.
constexpr int FILL_ORDERS[6][3] = {{PIPELINE_RIGHT, PIPELINE_AFFINE, PIPELINE_DIVIDED_T}, {PIPELINE_RIGHT, PIPELINE_DIVIDED_T, PIPELINE_AFFINE},
                                   {PIPELINE_AFFINE, PIPELINE_RIGHT, PIPELINE_DIVIDED_T}, {PIPELINE_AFFINE, PIPELINE_DIVIDED_T, PIPELINE_RIGHT},
                                   {PIPELINE_DIVIDED_T, PIPELINE_RIGHT, PIPELINE_AFFINE}, {PIPELINE_DIVIDED_T, PIPELINE_AFFINE, PIPELINE_RIGHT}};

// The cells by which each wrong picture must differ from the right one for the three to be told
// apart by eye: a sixteenth of the grid.
constexpr int PICTURES_APART = PIXEL_CELLS / 16;

// Whether the square's right picture this frame, its affine one and the one with crossings
// coloured after the division each look plainly different from the right one.
bool picturesDiffer(const Vec4* clip, int n)
{
    static Pixels right, other;
    static ScreenVertex screen[POLYGON_ROOM];
    int m;
    drawPipeline(&right, screen, &m, clip, VERTEX_COLOURS, n, PIPELINE_RIGHT);
    if (right.covered < PICTURES_APART) return false;
    for (const PixelPipeline wrong : {PIPELINE_AFFINE, PIPELINE_DIVIDED_T}) {
        drawPipeline(&other, screen, &m, clip, VERTEX_COLOURS, n, wrong);
        if (cellsApart(&right, &other, VISIBLY_APART) < PICTURES_APART) return false;
    }
    return true;
}

// The question at the frame the scene holds, if the frame has what the kind needs.
bool askHere(Question* q, const FrameWork& work, unsigned seed)
{
    q->pass = q->edge = q->corner = q->vertex = -1;
    q->point = Vec4{0, 0, 0, 0};
    q->shown[0] = q->shown[1] = q->shown[2] = -1;
    q->triangle = -1;
    q->guard = 0;
    switch (q->kind) {
    case QUESTION_CLIP_W:
    case QUESTION_OUTSIDE_PLANES: {
        CornerJourney j;
        const int corner = static_cast<int>(mix(seed, 1) % SQUARE_VERTICES);
        if (!followCorner(&j, &scene, corner) || !(j.clip.w > 0)) return false;
        if (q->kind == QUESTION_OUTSIDE_PLANES && !j.outside) return false;
        q->corner = corner;
        q->answer = q->kind == QUESTION_CLIP_W ? j.clip.w : static_cast<float>(j.outside);
        return true;
    }
    case QUESTION_BEHIND_SIDES: {
        int behind[SQUARE_VERTICES], count = 0;
        CornerJourney j;
        for (int c = 0; c < SQUARE_VERTICES; ++c)
            if (followCorner(&j, &scene, c) && j.clip.w < 0) behind[count++] = c;
        if (!count) return false;
        q->corner = behind[mix(seed, 1) % count];
        followCorner(&j, &scene, q->corner);
        q->answer = static_cast<float>(j.outside & 3u);
        return true;
    }
    case QUESTION_EDGE_CASE:
    case QUESTION_CROSSING_T:
    case QUESTION_CROSSING_PLACE: {
        EdgeAt at;
        if (!pickEdge(&at, work, q->kind, seed)) return false;
        const EdgeStep& e = work.steps[at.pass].edges[at.edge];
        q->pass = at.pass;
        q->edge = at.edge;
        q->answer = q->kind == QUESTION_EDGE_CASE ? static_cast<float>(e.kind) : e.t;
        if (q->kind == QUESTION_CROSSING_PLACE) q->point = work.trace.polygons[at.pass + 1][e.outputStart];
        return true;
    }
    case QUESTION_PASS_COUNT: {
        const int pass = pickCuttingPass(work, seed);
        if (pass < 0) return false;
        q->pass = pass;
        q->answer = static_cast<float>(work.trace.counts[pass + 1]);
        return true;
    }
    case QUESTION_WORLD_Z: {
        const int m = work.trace.counts[6];
        if (!m) return false;
        q->vertex = static_cast<int>(mix(seed, 1) % static_cast<unsigned>(m));
        Vec4 world;
        worldVertexOfClipped(&world, &scene, q->vertex);
        q->answer = world.z;
        return true;
    }
    case QUESTION_DIVIDE_FIRST: {
        const bool differs = mix(seed, 1) % 2 == 1;
        if (dividingFirstDiffers(work.trace.polygons[0], work.trace.counts[0]) != differs) return false;
        q->answer = differs ? 1.0f : 0.0f;
        return true;
    }
    case QUESTION_GUARD_FATE: {
        // A guard band of 2, 4 or 8 viewports, and one of the square's two triangles: the seed
        // picks the fate it looks for too, so that every fate is asked about.
        static const float guards[3] = {2, 4, 8};
        const float guard = guards[mix(seed, 1) % 3];
        const int triangle = static_cast<int>(mix(seed, 2) % 2);
        const int wanted = static_cast<int>(mix(seed, 3) % 2) + 1;  // sent or clipped: culling is rare here
        static StrategyResult result;
        applyStrategy(&result, work.trace.polygons[0], work.trace.counts[0], STRATEGY_GUARD_BAND, guard);
        if (result.triangles < 2 || result.triangle[triangle].fate != wanted) return false;
        q->triangle = triangle;
        q->guard = guard;
        q->answer = static_cast<float>(result.triangle[triangle].fate);
        return true;
    }
    case QUESTION_RIGHT_FILL: {
        if (!picturesDiffer(work.trace.polygons[0], work.trace.counts[0])) return false;
        const int* order = FILL_ORDERS[mix(seed, 1) % 6];
        for (int i = 0; i < 3; ++i) {
            q->shown[i] = order[i];
            if (order[i] == PIPELINE_RIGHT) q->answer = static_cast<float>(i);
        }
        return true;
    }
    }
    return false;
}

}  // namespace

bool worldVertexOfClipped(Vec4* dst, const SceneState* state, int i)
{
    Vec4 clip[SQUARE_VERTICES];
    const int n = frameClipSpace(clip, state);
    Vec4* clipped = nullptr;
    const int m = clipPolygon(clip, n, &clipped);
    const bool there = i >= 0 && i < m;
    if (there) {
        const Frustum& f = state->frustum;
        Mat4 inverse;
        matFrustumInverse(&inverse, f.left, f.right, f.bottom, f.top, f.near, f.far);
        matTransform(dst, &inverse, &clipped[i]);
    }
    delete[] clipped;
    return there;
}

bool makeQuestion(Question* q, Timeline* timeline, int kind, unsigned seed)
{
    if (kind < 0 || kind >= QUESTION_KINDS || seed > LAST_SEED) return false;
    static FrameWork work;  // (large: kept off the stack)
    const long long before = timeline->frame;
    q->kind = static_cast<QuestionKind>(kind);
    q->seed = seed;
    const long long start = 1 + static_cast<long long>(mix(seed, 0) % QUESTION_START_FRAMES);
    for (long long f = start; f < start + QUESTION_SEARCH; ++f) {
        goToFrame(timeline, f);
        lookAt(&work);
        if (askHere(q, work, seed)) {
            q->frame = f;
            return true;
        }
    }
    goToFrame(timeline, before);
    return false;
}
