// The page's ways into the program: what its script calls between frames (the panel, the
// lesson's frames and links, the divide-first diagram) and what its tests call. Results go to
// static float blocks that the page's one reader of the program's memory (js/program.js) reads
// from the heap.
//
// Conventions
//   - Each block has a fixed layout: a polygon is its vertex count followed by room for ROOM
//     vertices of STRIDE floats each, whatever the count, so every field sits at a fixed offset.
//   - orlavaneLayout() reports every block's layout as JSON; the page checks it against what it
//     reads once, at start-up, and stops with a message when the two differ.
//   - Counts, flags and bit masks are stored as floats; every value they take is exact in float.
#include "web/page/lesson.h"

#include <emscripten/emscripten.h>
#include <malloc.h>

#include <cstring>

namespace {

// The view and the input as the program holds them, and a count that changes whenever the
// square's world vertices do.
constexpr const char* VIEW_FIELDS[] = {"clipSpaceView", "viewPitch", "viewYaw", "animating",
                                       "dragging",      "pointerX",  "pointerY", "sceneRevision"};
constexpr int VIEW_FLOATS = sizeof VIEW_FIELDS / sizeof VIEW_FIELDS[0];

constexpr int TRACED_STRIDE = 5;   // x, y, z, w, and 1 for a crossing point, 0 for a kept vertex
constexpr int CLIPPED_STRIDE = 4;  // x, y, z, w
constexpr int WINDOW_STRIDE = 3;   // x, y, z after the division by w
constexpr int DIVIDE_FIRST_TAIL = 3;  // corners behind the eye, corners with no point, differs

// Room for one polygon of the given stride: its count, then ROOM vertices.
constexpr int polygonFloats(int stride) { return 1 + POLYGON_ROOM * stride; }

PassTrace trace;
float traceBlock[1 + TRACE_STAGES * polygonFloats(TRACED_STRIDE)];
float clippedBlock[polygonFloats(CLIPPED_STRIDE)];
float divideFirstBlock[2 * polygonFloats(WINDOW_STRIDE) + DIVIDE_FIRST_TAIL];
float viewBlock[VIEW_FLOATS];

Timeline& timeline()
{
    static Timeline* t = [] {
        static Timeline made;
        startTimeline(&made, &SCENE_INITIAL);
        return &made;
    }();
    return *t;
}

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
    char text[512];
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

}  // namespace

extern "C" {

// Every block's layout, as JSON: the page reads the blocks by these numbers and names.
EMSCRIPTEN_KEEPALIVE const char* orlavaneLayout()
{
    static LayoutText json;
    if (json.length) return json.text;
    json << "{\"view\":{\"fields\":[";
    for (int i = 0; i < VIEW_FLOATS; ++i) json << (i ? ",\"" : "\"") << VIEW_FIELDS[i] << "\"";
    json << "]},\"trace\":{\"stages\":" << TRACE_STAGES << ",\"stride\":" << TRACED_STRIDE << ",\"room\":" << POLYGON_ROOM;
    json << "},\"clipped\":{\"stride\":" << CLIPPED_STRIDE << ",\"room\":" << POLYGON_ROOM;
    json << "},\"divideFirst\":{\"stride\":" << WINDOW_STRIDE << ",\"room\":" << POLYGON_ROOM
         << ",\"tail\":" << DIVIDE_FIRST_TAIL << "}}";
    return json.text;
}

// The frame's polygon entering the clipper and after each of its six passes, as one block: the
// stage count, then each stage as a polygon whose vertices are x, y, z, w and the crossing mark.
EMSCRIPTEN_KEEPALIVE const float* orlavaneTracePasses()
{
    tracePasses(&trace, &scene);
    float* at = traceBlock;
    *at++ = TRACE_STAGES;
    for (int s = 0; s < TRACE_STAGES; ++s) {
        at[0] = static_cast<float>(trace.counts[s]);
        for (int i = 0; i < trace.counts[s]; ++i) {
            const Vec4& v = trace.polygons[s][i];
            const float vertex[TRACED_STRIDE] = {v.x, v.y, v.z, v.w, trace.crossing[s][i] ? 1.0f : 0.0f};
            std::memcpy(at + 1 + i * TRACED_STRIDE, vertex, sizeof vertex);
        }
        at += polygonFloats(TRACED_STRIDE);
    }
    return traceBlock;
}

// The polygon the blue outline draws this frame, before any mapping back: clipPolygon over the
// frame's clip-space vertices. Its true count, even if more than the room shown.
EMSCRIPTEN_KEEPALIVE const float* orlavaneClipFrame()
{
    Vec4 clipIn[SQUARE_VERTICES];
    const int n = frameClipSpace(clipIn, &scene);
    Vec4* clipped = nullptr;
    const int m = clipPolygon(clipIn, n, &clipped);
    writePolygon(clippedBlock, clipped, m, CLIPPED_STRIDE);
    delete[] clipped;
    return clippedBlock;
}

// The two answers for this frame in window coordinates: the right answer, then dividing first,
// each x, y, z per vertex; then a bit per corner (1 << i) for the corners behind the eye (w < 0),
// a bit per corner for those that give no point (w == 0, or a quotient that overflows), and 1
// when the two polygons differ by more than rounding.
EMSCRIPTEN_KEEPALIVE const float* orlavaneDivideFirst()
{
    Vec4 clip[SQUARE_VERTICES], right[POLYGON_ROOM], first[POLYGON_ROOM];
    const int n = frameClipSpace(clip, &scene);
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
    at[2] = samePolygon(right, nr, first, nd, roundingTolerance(clip, n)) ? 0.0f : 1.0f;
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
    const float fields[VIEW_FLOATS] = {static_cast<float>(scene.clipSpaceView),
                                       scene.viewPitch,
                                       scene.viewYaw,
                                       static_cast<float>(scene.animating),
                                       static_cast<float>(scene.dragging),
                                       static_cast<float>(scene.pointerX),
                                       static_cast<float>(scene.pointerY),
                                       sceneRevision()};
    std::memcpy(viewBlock, fields, sizeof fields);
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
