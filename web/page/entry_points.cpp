// The page's ways into the program: what its script calls between frames (the panel, the pass
// stepped edge by edge, the corner followed, the lesson's frames and links, the divide-first
// diagram) and what its tests call. Results go to static float blocks that the page's one reader
// of the program's memory (js/program.js) reads from the heap.
//
// Conventions
//   - Each block has a fixed layout. A polygon is its vertex count followed by room for ROOM
//     vertices of STRIDE floats each, whatever the count. A record is named fields of given sizes,
//     one after the other, in the order of its table below.
//   - orlavaneLayout() reports every block's layout as JSON; the page checks it against what it
//     reads once, at start-up, and stops with a message when the two differ.
//   - Counts, flags, indices and bit masks are stored as floats; every value they take is exact.
#include "web/page/lesson.h"

#include <emscripten/emscripten.h>
#include <malloc.h>

#include <cstring>

namespace {

struct Field {
    const char* name;
    int size;  // floats
};

// The view and the input as the program holds them, and a count that changes whenever the
// square's world vertices do.
constexpr Field VIEW_FIELDS[] = {{"clipSpaceView", 1}, {"viewPitch", 1}, {"viewYaw", 1},  {"animating", 1},
                                 {"dragging", 1},      {"pointerX", 1},  {"pointerY", 1}, {"sceneRevision", 1}};

// One corner's journey (CornerJourney), and where the frame draws it on the canvas.
constexpr Field CORNER_FIELDS[] = {
    {"corner", 1},        {"position", 3},  {"spinAngle", 3},     {"model", 4},    {"modelMatrix", 16},
    {"world", 4},         {"frustumMatrix", 16}, {"clip", 4},     {"d", 6},        {"outside", 1},
    {"divided", 3},       {"hasDivided", 1}, {"drawn", 1},        {"canvas", 2}};

// A pass stepped edge by edge (PassSteps): this header, then the pass's input (ROOM vertices of
// x, y, z, w), each input vertex's d (ROOM), the clipper's output (ROOM vertices), and an edge
// record of EDGE_FIELDS per input vertex (ROOM).
constexpr Field STEPS_HEADER[] = {{"plane", 1}, {"inputCount", 1}, {"outputCount", 1}, {"wholeInside", 1}};
constexpr Field EDGE_FIELDS[] = {{"dStart", 1}, {"dEnd", 1},  {"kind", 1}, {"outputStart", 1},
                                 {"added", 1},  {"t", 1},     {"notes", 1}};
// An edge's kind by its value (EdgeKind), and its notes by their bits (NOTE_*), lowest first.
constexpr Field EDGE_KINDS[] = {{"both-inside", 1}, {"leaving", 1}, {"both-outside", 1}, {"entering", 1}};
constexpr Field EDGE_NOTES[] = {{"startOnPlane", 1}, {"endOnPlane", 1}, {"startBehind", 1}, {"endBehind", 1},
                                {"keptOnEdge", 1}};
static_assert(EDGE_BOTH_INSIDE == 0 && EDGE_LEAVING == 1 && EDGE_BOTH_OUTSIDE == 2 && EDGE_ENTERING == 3,
              "EDGE_KINDS names the kinds by their values");
static_assert(NOTE_START_ON_PLANE == 1 && NOTE_END_ON_PLANE == 2 && NOTE_START_BEHIND == 4 && NOTE_END_BEHIND == 8 &&
                  NOTE_KEPT_ON_EDGE == 16,
              "EDGE_NOTES names the notes by their bits");

constexpr int TRACED_STRIDE = 5;   // x, y, z, w, and 1 for a crossing point, 0 for a kept vertex
constexpr int CLIPPED_STRIDE = 4;  // x, y, z, w
constexpr int WINDOW_STRIDE = 3;   // x, y, z after the division by w
constexpr int DIVIDE_FIRST_TAIL = 3;  // corners behind the eye, corners with no point, differs

template <size_t N>
constexpr int recordFloats(const Field (&fields)[N])
{
    int n = 0;
    for (const Field& f : fields) n += f.size;
    return n;
}

// Room for one polygon of the given stride: its count, then ROOM vertices.
constexpr int polygonFloats(int stride) { return 1 + POLYGON_ROOM * stride; }

constexpr int STEPS_FLOATS = recordFloats(STEPS_HEADER) + POLYGON_ROOM * (4 + 1 + 4 + recordFloats(EDGE_FIELDS));

PassTrace trace;
PassSteps steps;
float polygonInput[4 * MOST_VERTICES];  // the learner's polygon, as the page offers it
Vec4 learnerPolygon[MOST_VERTICES];     // the learner's polygon taken, while learnerCount > 0
int learnerCount = 0;
float traceBlock[1 + TRACE_STAGES * polygonFloats(TRACED_STRIDE)];
float clippedBlock[polygonFloats(CLIPPED_STRIDE)];
float divideFirstBlock[2 * polygonFloats(WINDOW_STRIDE) + DIVIDE_FIRST_TAIL];
float viewBlock[recordFloats(VIEW_FIELDS)];
float cornerBlock[recordFloats(CORNER_FIELDS)];
float stepsBlock[STEPS_FLOATS];

Timeline& timeline()
{
    static Timeline* t = [] {
        static Timeline made;
        startTimeline(&made, &SCENE_INITIAL);
        return &made;
    }();
    return *t;
}

// The polygon the page shows the clipper's work on: the learner's own while there is one, else the
// square's clip-space polygon this frame. dst needs room for MOST_VERTICES.
int sourcePolygon(Vec4* dst)
{
    if (!learnerCount) return frameClipSpace(dst, &scene);
    std::memcpy(dst, learnerPolygon, static_cast<size_t>(learnerCount) * sizeof(Vec4));
    return learnerCount;
}

// Writes a field of a record block by name; a name not in the table writes nothing.
template <size_t N>
void put(float* block, const Field (&fields)[N], const char* name, const float* values)
{
    int at = 0;
    for (const Field& f : fields) {
        if (std::strcmp(f.name, name) == 0) {
            std::memcpy(block + at, values, static_cast<size_t>(f.size) * sizeof(float));
            return;
        }
        at += f.size;
    }
}

template <size_t N>
void put(float* block, const Field (&fields)[N], const char* name, float value)
{
    put(block, fields, name, &value);
}

float flag(bool b) { return b ? 1.0f : 0.0f; }

// Writes a polygon's count and, per vertex, the first `stride` of x, y, z, w; returns the end of
// its room.
float* writePolygon(float* at, const Vec4* polygon, int n, int stride)
{
    at[0] = static_cast<float>(n);
    for (int i = 0; i < n && i < POLYGON_ROOM; ++i) {
        const float v[4] = {polygon[i].x, polygon[i].y, polygon[i].z, polygon[i].w};
        std::memcpy(at + 1 + i * stride, v, static_cast<size_t>(stride < 4 ? stride : 4) * sizeof(float));
    }
    return at + polygonFloats(stride);
}

// ROOM vertices of x, y, z, w from a polygon of n; returns the end of the room.
float* writeVertices(float* at, const Vec4* polygon, int n)
{
    for (int i = 0; i < n && i < POLYGON_ROOM; ++i) std::memcpy(at + 4 * i, &polygon[i], sizeof(Vec4));
    return at + 4 * POLYGON_ROOM;
}

// The number of times the square's world vertices have changed, as seen by the page's reads.
float sceneRevision()
{
    static Vec4 seen[SQUARE_VERTICES];
    static float revision = 0;
    if (std::memcmp(seen, scene.worldVertices, sizeof seen) != 0) {
        std::memcpy(seen, scene.worldVertices, sizeof seen);
        revision = revision < 16777215.0f ? revision + 1 : 0;  // whole numbers, exact in float
    }
    return revision;
}

// The layout's text, built once by appending. (Not with snprintf, which would bring the C
// library's printf into the page; and not inlined, which multiplies its size by the appends.)
struct LayoutText {
    char text[1024];
    size_t length;
};

__attribute__((noinline)) LayoutText& operator<<(LayoutText& json, const char* words)
{
    while (*words && json.length + 1 < sizeof json.text) json.text[json.length++] = *words++;
    json.text[json.length] = 0;
    return json;
}

__attribute__((noinline)) LayoutText& operator<<(LayoutText& json, int n)
{
    char digits[12] = {};
    int at = 10;
    do digits[at--] = static_cast<char>('0' + n % 10); while ((n /= 10) > 0);
    return json << digits + at + 1;
}

// A record's fields as a JSON list: "name" for one float, "name:size" for more.
template <size_t N>
LayoutText& operator<<(LayoutText& json, const Field (&fields)[N])
{
    json << "[";
    for (size_t i = 0; i < N; ++i) {
        json << (i ? ",\"" : "\"") << fields[i].name;
        if (fields[i].size != 1) json << ":" << fields[i].size;
        json << "\"";
    }
    return json << "]";
}

}  // namespace

extern "C" {

// Every block's layout, as JSON: the page reads the blocks by these numbers and names.
EMSCRIPTEN_KEEPALIVE const char* orlavaneLayout()
{
    static LayoutText json;
    if (json.length) return json.text;
    json << "{\"view\":{\"fields\":" << VIEW_FIELDS << "},\"corner\":{\"fields\":" << CORNER_FIELDS;
    json << "},\"steps\":{\"header\":" << STEPS_HEADER << ",\"room\":" << POLYGON_ROOM << ",\"edge\":" << EDGE_FIELDS
         << ",\"kinds\":" << EDGE_KINDS << ",\"notes\":" << EDGE_NOTES;
    json << "},\"trace\":{\"stages\":" << TRACE_STAGES << ",\"stride\":" << TRACED_STRIDE << ",\"room\":" << POLYGON_ROOM;
    json << "},\"clipped\":{\"stride\":" << CLIPPED_STRIDE << ",\"room\":" << POLYGON_ROOM;
    json << "},\"divideFirst\":{\"stride\":" << WINDOW_STRIDE << ",\"room\":" << POLYGON_ROOM
         << ",\"tail\":" << DIVIDE_FIRST_TAIL << "},\"polygonInput\":{\"stride\":4,\"room\":" << MOST_VERTICES
         << ",\"presets\":[";
    for (int i = 0; i < PRESET_COUNT; ++i) json << (i ? ",\"" : "\"") << PRESETS[i].name << "\"";
    json << "]}}";
    return json.text;
}

// Where the page writes a polygon of its own for orlavaneSetPolygon: room for MOST_VERTICES
// vertices of x, y, z, w.
EMSCRIPTEN_KEEPALIVE float* orlavanePolygonInput() { return polygonInput; }

// Takes the n vertices written at orlavanePolygonInput() as the polygon the page's figures show,
// instead of the square, when takePolygon takes them; returns its verdict (0: taken), and keeps
// the polygon shown before otherwise.
EMSCRIPTEN_KEEPALIVE int orlavaneSetPolygon(int n)
{
    Vec4 taken[MOST_VERTICES];
    const PolygonVerdict verdict = takePolygon(taken, polygonInput, n);
    if (verdict == POLYGON_TAKEN) {
        std::memcpy(learnerPolygon, taken, static_cast<size_t>(n) * sizeof(Vec4));
        learnerCount = n;
    }
    return verdict;
}

// Writes preset i's vertices at orlavanePolygonInput() and returns their count; 0 for no preset.
EMSCRIPTEN_KEEPALIVE int orlavaneLoadPreset(int i)
{
    if (i < 0 || i >= PRESET_COUNT) return 0;
    const Preset& p = PRESETS[i];
    std::memcpy(polygonInput, p.vertices, static_cast<size_t>(p.count) * sizeof(Vec4));
    return p.count;
}

// The page's figures show the square again.
EMSCRIPTEN_KEEPALIVE void orlavaneUseSquare() { learnerCount = 0; }

// The polygon entering the clipper (the learner's, or the frame's square) and after each of its
// six passes, as one block: the stage count, then each stage as a polygon whose vertices are x, y,
// z, w and the crossing mark.
EMSCRIPTEN_KEEPALIVE const float* orlavaneTracePasses()
{
    Vec4 source[MOST_VERTICES];
    tracePolygon(&trace, source, sourcePolygon(source));
    float* at = traceBlock;
    *at++ = TRACE_STAGES;
    for (int s = 0; s < TRACE_STAGES; ++s) {
        at[0] = static_cast<float>(trace.counts[s]);
        for (int i = 0; i < trace.counts[s]; ++i) {
            const Vec4& v = trace.polygons[s][i];
            const float vertex[TRACED_STRIDE] = {v.x, v.y, v.z, v.w, flag(trace.crossing[s][i])};
            std::memcpy(at + 1 + i * TRACED_STRIDE, vertex, sizeof vertex);
        }
        at += polygonFloats(TRACED_STRIDE);
    }
    return traceBlock;
}

// One pass (0 to 5, in the clipper's order) of the polygon shown, edge by edge: its input, each
// input vertex's d, the clipper's output, and an edge record per input vertex. A pass outside 0
// to 5 gives an empty block.
EMSCRIPTEN_KEEPALIVE const float* orlavaneStepPass(int pass)
{
    std::memset(stepsBlock, 0, sizeof stepsBlock);
    if (pass < 0 || pass > 5) return stepsBlock;
    Vec4 source[MOST_VERTICES];
    tracePolygon(&trace, source, sourcePolygon(source));
    const ClipPlane plane = static_cast<ClipPlane>(pass);
    const int n = trace.counts[pass], written = trace.counts[pass + 1];
    stepPass(&steps, trace.polygons[pass], written || n * 3 / 2 <= POLYGON_ROOM ? n : 0, written, plane);
    put(stepsBlock, STEPS_HEADER, "plane", static_cast<float>(pass));
    put(stepsBlock, STEPS_HEADER, "inputCount", static_cast<float>(steps.inputCount));
    put(stepsBlock, STEPS_HEADER, "outputCount", static_cast<float>(steps.outputCount));
    put(stepsBlock, STEPS_HEADER, "wholeInside", flag(steps.wholeInside));
    float* at = stepsBlock + recordFloats(STEPS_HEADER);
    at = writeVertices(at, trace.polygons[pass], steps.inputCount);
    std::memcpy(at, steps.d, static_cast<size_t>(steps.inputCount) * sizeof(float));
    at += POLYGON_ROOM;
    at = writeVertices(at, trace.polygons[pass + 1], steps.outputCount);
    for (int i = 0; i < steps.inputCount; ++i, at += recordFloats(EDGE_FIELDS)) {
        const EdgeStep& e = steps.edges[i];
        put(at, EDGE_FIELDS, "dStart", e.dStart);
        put(at, EDGE_FIELDS, "dEnd", e.dEnd);
        put(at, EDGE_FIELDS, "kind", static_cast<float>(e.kind));
        put(at, EDGE_FIELDS, "outputStart", static_cast<float>(e.outputStart));
        put(at, EDGE_FIELDS, "added", static_cast<float>(e.added));
        put(at, EDGE_FIELDS, "t", e.t);
        put(at, EDGE_FIELDS, "notes", static_cast<float>(e.notes));
    }
    return stepsBlock;
}

// Corner i of the square this frame, followed through every matrix, and where the frame draws it
// on the canvas. A corner outside 0 to 3 gives corner = -1 and nothing else.
EMSCRIPTEN_KEEPALIVE const float* orlavaneFollowCorner(int corner)
{
    std::memset(cornerBlock, 0, sizeof cornerBlock);
    CornerJourney j;
    if (!followCorner(&j, &scene, corner)) {
        put(cornerBlock, CORNER_FIELDS, "corner", -1.0f);
        return cornerBlock;
    }
    const auto& F = CORNER_FIELDS;
    put(cornerBlock, F, "corner", static_cast<float>(j.corner));
    put(cornerBlock, F, "position", &j.position.x);
    put(cornerBlock, F, "spinAngle", j.spinAngle);
    put(cornerBlock, F, "model", &j.model.x);
    put(cornerBlock, F, "modelMatrix", j.modelMatrix.m);
    put(cornerBlock, F, "world", &j.world.x);
    put(cornerBlock, F, "frustumMatrix", j.frustumMatrix.m);
    put(cornerBlock, F, "clip", &j.clip.x);
    put(cornerBlock, F, "d", j.d);
    put(cornerBlock, F, "outside", static_cast<float>(j.outside));
    put(cornerBlock, F, "divided", &j.divided.x);
    put(cornerBlock, F, "hasDivided", flag(j.hasDivided));
    float window[2] = {0, 0};
    put(cornerBlock, F, "drawn", flag(cornerOnCanvas(window, &scene, corner)));
    put(cornerBlock, F, "canvas", window);
    return cornerBlock;
}

// clipPolygon over the polygon shown: for the square, the polygon the blue outline draws this
// frame, before any mapping back. Its true count, even if more than the room shown.
EMSCRIPTEN_KEEPALIVE const float* orlavaneClipFrame()
{
    Vec4 clipIn[MOST_VERTICES];
    const int n = sourcePolygon(clipIn);
    Vec4* clipped = nullptr;
    const int m = clipPolygon(clipIn, n, &clipped);
    writePolygon(clippedBlock, clipped, m, CLIPPED_STRIDE);
    delete[] clipped;
    return clippedBlock;
}

// The two answers for the polygon shown, in window coordinates: the right answer, then dividing
// first, each x, y, z per vertex; then a bit per vertex (1 << i) for those behind the eye
// (w < 0), a bit per vertex for those that give no point (w == 0, or a quotient that overflows),
// and 1 when the two polygons differ by more than rounding.
EMSCRIPTEN_KEEPALIVE const float* orlavaneDivideFirst()
{
    Vec4 clip[MOST_VERTICES], right[POLYGON_ROOM], first[POLYGON_ROOM];
    const int n = sourcePolygon(clip);
    const int nr = clipThenDivide(right, clip, n);
    const int nd = divideThenClip(first, clip, n);
    int behind = 0, noPoint = 0;
    for (int i = 0; i < n; ++i) {
        if (clip[i].w < 0) behind |= 1 << i;
        Vec4 divided;
        if (!divideByW(&divided, &clip[i])) noPoint |= 1 << i;
    }
    float* at = writePolygon(divideFirstBlock, right, nr, WINDOW_STRIDE);
    at = writePolygon(at, first, nd, WINDOW_STRIDE);
    at[0] = static_cast<float>(behind);
    at[1] = static_cast<float>(noPoint);
    at[2] = flag(!samePolygon(right, nr, first, nd, roundingTolerance(clip, n)));
    return divideFirstBlock;
}

// The timeline, followed as the page's GLUT draws frames.
EMSCRIPTEN_KEEPALIVE void orlavaneFrameStarting() { frameStarting(&timeline()); }
EMSCRIPTEN_KEEPALIVE void orlavaneFrameDrawn() { frameDrawn(&timeline()); }
EMSCRIPTEN_KEEPALIVE double orlavaneFrame() { return static_cast<double>(timeline().frame); }
EMSCRIPTEN_KEEPALIVE double orlavaneLastFrame() { return static_cast<double>(LAST_FRAME); }
EMSCRIPTEN_KEEPALIVE double orlavaneFarthestKept() { return static_cast<double>(farthestKept(&timeline())); }

// Puts the scene at frame n (a whole number from 0 to the last frame); 0 when n is not one.
EMSCRIPTEN_KEEPALIVE int orlavaneGoToFrame(double n)
{
    if (!(n >= 0 && n <= static_cast<double>(LAST_FRAME)) || n != static_cast<double>(static_cast<long long>(n)))
        return 0;
    return goToFrame(&timeline(), static_cast<long long>(n)) ? 1 : 0;
}

// The next frame, at most `limit` ahead, where dividing first draws another polygon, with the
// scene there; -1, with the scene where it was, when there is none.
EMSCRIPTEN_KEEPALIVE double orlavaneNextDifference(double limit)
{
    return static_cast<double>(nextFrameWhereDividingFirstDiffers(&timeline(), static_cast<long long>(limit)));
}

// The view and the input as the program holds them, in the order of VIEW_FIELDS.
EMSCRIPTEN_KEEPALIVE const float* orlavaneView()
{
    const auto& F = VIEW_FIELDS;
    put(viewBlock, F, "clipSpaceView", static_cast<float>(scene.clipSpaceView));
    put(viewBlock, F, "viewPitch", scene.viewPitch);
    put(viewBlock, F, "viewYaw", scene.viewYaw);
    put(viewBlock, F, "animating", static_cast<float>(scene.animating));
    put(viewBlock, F, "dragging", static_cast<float>(scene.dragging));
    put(viewBlock, F, "pointerX", static_cast<float>(scene.pointerX));
    put(viewBlock, F, "pointerY", static_cast<float>(scene.pointerY));
    put(viewBlock, F, "sceneRevision", sceneRevision());
    return viewBlock;
}

// The camera's turn of a linked moment, in degrees as the program stores it.
EMSCRIPTEN_KEEPALIVE void orlavaneSetViewAngles(float pitch, float yaw)
{
    scene.viewPitch = pitch;
    scene.viewYaw = yaw;
}

// For the page's tests: pauses the motion and puts the square's centre at (x, y, z), where the
// motion could never take it (wholly outside the frustum, say). The next frame shows it.
EMSCRIPTEN_KEEPALIVE void orlavanePlaceSquare(float x, float y, float z)
{
    scene.animating = 0;
    scene.position = Vec3{x, y, z};
    leaveTimeline(&timeline());
}

// For the page's tests: the square's turn about x in degrees, which after k animated frames
// (k <= 360) is exactly k, so that a test can tell how far the motion has gone.
EMSCRIPTEN_KEEPALIVE float orlavaneSpinAngle() { return scene.spinAngle[0]; }

// For the page's tests: the bytes of heap in use. The browser has no driver of its own in this
// heap, so frames that release all they make leave it exactly as it was.
EMSCRIPTEN_KEEPALIVE int orlavaneHeapInUse() { return static_cast<int>(mallinfo().uordblks); }

}  // extern "C"
