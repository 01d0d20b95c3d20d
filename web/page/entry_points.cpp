// The page's ways into the program: what its scripts call between frames (the panel, the
// lesson's frames and links, the divide-first diagram) and what its tests call. Results go to
// static float blocks that JavaScript reads from the heap.
#include "web/page/lesson.h"

#include <emscripten/emscripten.h>
#include <malloc.h>

namespace {

constexpr int FLOATS_PER_TRACED_VERTEX = 5;  // x, y, z, w, and 1 for a crossing point, 0 for a kept vertex

PassTrace trace;
float traceFlat[1 + TRACE_STAGES * (1 + POLYGON_ROOM * FLOATS_PER_TRACED_VERTEX)];
float clippedFlat[1 + 4 * POLYGON_ROOM];
float divideFirstFlat[2 * (1 + 3 * POLYGON_ROOM) + 3];
float viewFlat[7];

Timeline& timeline()
{
    static Timeline* t = [] {
        static Timeline made;
        startTimeline(&made, &SCENE_INITIAL);
        return &made;
    }();
    return *t;
}

// count, then x, y (and z) of each vertex
float* appendPolygon(float* at, const Vec4* polygon, int n, bool withZ)
{
    *at++ = static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        *at++ = polygon[i].x;
        *at++ = polygon[i].y;
        if (withZ) *at++ = polygon[i].z;
    }
    return at;
}

}  // namespace

extern "C" {

// The frame's polygon entering the clipper and after each of its six passes, as one block: the
// stage count, then for each stage its vertex count and, per vertex, x, y, z, w and its crossing
// mark.
EMSCRIPTEN_KEEPALIVE const float* orlavaneTracePasses()
{
    tracePasses(&trace, &scene);
    float* at = traceFlat;
    *at++ = TRACE_STAGES;
    for (int s = 0; s < TRACE_STAGES; ++s) {
        *at++ = static_cast<float>(trace.counts[s]);
        for (int i = 0; i < trace.counts[s]; ++i) {
            const Vec4& v = trace.polygons[s][i];
            *at++ = v.x;
            *at++ = v.y;
            *at++ = v.z;
            *at++ = v.w;
            *at++ = trace.crossing[s][i] ? 1.0f : 0.0f;
        }
    }
    return traceFlat;
}

// The polygon the blue outline draws this frame, before any mapping back: clipPolygon over the
// frame's clip-space vertices. A block of its count, then x, y, z, w of each vertex.
EMSCRIPTEN_KEEPALIVE const float* orlavaneClipFrame()
{
    Vec4 clipIn[SQUARE_VERTICES];
    const int n = frameClipSpace(clipIn, &scene);
    Vec4* clipped = nullptr;
    const int m = clipPolygon(clipIn, n, &clipped);
    const int shown = m < POLYGON_ROOM ? m : POLYGON_ROOM;
    clippedFlat[0] = static_cast<float>(m);
    for (int i = 0; i < shown; ++i) {
        clippedFlat[1 + 4 * i] = clipped[i].x;
        clippedFlat[2 + 4 * i] = clipped[i].y;
        clippedFlat[3 + 4 * i] = clipped[i].z;
        clippedFlat[4 + 4 * i] = clipped[i].w;
    }
    delete[] clipped;
    return clippedFlat;
}

// The two answers for this frame in window coordinates, as one block: the right answer's count
// and x, y, z of each vertex; the same for dividing first; then a bit per corner (1 << i) for the
// corners behind the eye (w < 0), a bit per corner for those that give no point (w == 0, or a
// quotient that overflows), and 1 when the two polygons differ by more than rounding.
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
    float* at = appendPolygon(divideFirstFlat, right, nr, true);
    at = appendPolygon(at, first, nd, true);
    *at++ = static_cast<float>(behind);
    *at++ = static_cast<float>(noPoint);
    *at++ = samePolygon(right, nr, first, nd, roundingTolerance(clip, n)) ? 0.0f : 1.0f;
    return divideFirstFlat;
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

// The view and the input as the program holds them: clipSpaceView, viewPitch, viewYaw, animating,
// dragging, pointerX, pointerY.
EMSCRIPTEN_KEEPALIVE const float* orlavaneView()
{
    viewFlat[0] = static_cast<float>(scene.clipSpaceView);
    viewFlat[1] = scene.viewPitch;
    viewFlat[2] = scene.viewYaw;
    viewFlat[3] = static_cast<float>(scene.animating);
    viewFlat[4] = static_cast<float>(scene.dragging);
    viewFlat[5] = static_cast<float>(scene.pointerX);
    viewFlat[6] = static_cast<float>(scene.pointerY);
    return viewFlat;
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
