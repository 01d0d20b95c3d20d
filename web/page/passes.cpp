/*
 * Records, stage by stage, how a polygon moves through the clipper's six planes so that each stage
 * can be shown. frameClipSpace projects the scene's vertices through the frustum matrix.
 * tracePolygon then clips the polygon once per plane with clipToPlane, and stepPass works out, for
 * each input edge, its boundary values, its kind, where its output vertices land and its crossing
 * t. The inside test asks clipToPlane directly, so the edge kinds match what the clipper kept. A
 * single static PassSteps is shared by every call to tracePolygon.
 */
#include "web/page/page.h"

#include <cmath>

namespace {

// The coordinate a plane tests against w: x for left and right, y for bottom and top, z for
// near and far.
float planeCoordinate(const Vec4& v, ClipPlane plane)
{
    const int axis = plane / 2;
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// The parameter of the clipper's contract for the edge cur -> next, with a the plane's coordinate,
// summed left to right as the contract writes it:
//   left, bottom, near:  t = (-w_cur - a_cur) / ((a_next - a_cur) + w_next - w_cur)
//   right, top, far:     t = (w_cur - a_cur) / ((a_next - a_cur) - w_next + w_cur)
// Both are d_cur / (d_cur - d_next) in exact arithmetic.
float crossingParameter(const Vec4& cur, const Vec4& next, ClipPlane plane)
{
    const float aCur = planeCoordinate(cur, plane), aNext = planeCoordinate(next, plane);
    // Even planes (left, bottom, near) take the first form of the contract.
    if (plane % 2 == 0) return (-cur.w - aCur) / ((aNext - aCur) + next.w - cur.w);
    return (cur.w - aCur) / ((aNext - aCur) - next.w + cur.w);
}

unsigned vertexNotes(const Vec4& v, float d, unsigned onPlane, unsigned behind)
{
    return (d == 0 ? onPlane : 0u) | (v.w < 0 ? behind : 0u);
}

}  // namespace

float boundaryValue(const Vec4& v, ClipPlane plane)
{
    const float a = planeCoordinate(v, plane);
    // Positive inside: on the left plane with w = 2, x = -1 gives 1 and x = -3 gives -1.
    return plane % 2 == 0 ? v.w + a : v.w - a;
}

bool outsidePlane(const Vec4& v, ClipPlane plane)
{
    // The clipper decides this itself: a lone vertex it drops counts as outside, whatever the sign
    // of boundaryValue.
    Vec4 kept[1];
    return clipToPlane(&v, 1, kept, plane) == 0;
}

Mat4* frustumMatrixOf(Mat4* dst, const SceneState* state)
{
    const Frustum& f = state->frustum;
    return matFrustum(dst, f.left, f.right, f.bottom, f.top, f.near, f.far);
}

int frameClipSpace(Vec4* dst, const SceneState* state)
{
    Mat4 projection;
    frustumMatrixOf(&projection, state);
    // Counts above SQUARE_VERTICES are cut to the room in dst.
    const int n = state->vertexCount < SQUARE_VERTICES ? state->vertexCount : SQUARE_VERTICES;
    for (int i = 0; i < n; ++i) matTransform(&dst[i], &projection, &state->worldVertices[i]);
    return n;
}

void stepPass(PassSteps* steps, const Vec4* in, int n, int written, ClipPlane plane)
{
    n = n < 0 ? 0 : n < POLYGON_ROOM ? n : POLYGON_ROOM;
    steps->plane = plane;
    steps->inputCount = n;
    steps->outputCount = written < POLYGON_ROOM ? written : POLYGON_ROOM;
    steps->wholeInside = true;
    if (n < 1) return;
    // The first vertex's flag is kept so the closing edge can reuse it without a second test.
    bool firstOut = outsidePlane(in[0], plane), curOut = firstOut;
    steps->d[0] = boundaryValue(in[0], plane);
    int k = 0;
    for (int i = 0; i < n; ++i) {
        // The last edge wraps back to vertex 0, whose d was already set before the loop.
        const int j = i + 1 < n ? i + 1 : 0;
        const Vec4 &cur = in[i], &next = in[j];
        const bool nextOut = j ? outsidePlane(next, plane) : firstOut;
        if (j) steps->d[j] = boundaryValue(next, plane);
        EdgeStep& e = steps->edges[i];
        e.dStart = steps->d[i];
        e.dEnd = steps->d[j];
        e.kind = !curOut ? (nextOut ? EDGE_LEAVING : EDGE_BOTH_INSIDE) : (nextOut ? EDGE_BOTH_OUTSIDE : EDGE_ENTERING);
        e.outputStart = k;
        // Inside to inside adds the end vertex, leaving adds only the crossing, entering adds the
        // crossing and the end, and outside to outside adds nothing.
        e.added = (curOut != nextOut ? 1 : 0) + (nextOut ? 0 : 1);
        e.notes = vertexNotes(cur, e.dStart, NOTE_START_ON_PLANE, NOTE_START_BEHIND) |
                  vertexNotes(next, e.dEnd, NOTE_END_ON_PLANE, NOTE_END_BEHIND);
        // NaN marks an edge that has no crossing.
        e.t = NAN;
        if (curOut != nextOut) {
            const float t = crossingParameter(cur, next, plane);
            if (t >= 0.0f && t <= 1.0f) {
                e.t = t;
            } else {
                // A t rounded out of range is clamped; a NaN t fails both tests and takes the
                // inside end, which is 1 when cur is outside.
                e.t = t > 1.0f ? 1.0f : t < 0.0f ? 0.0f : curOut ? 1.0f : 0.0f;
                e.notes |= NOTE_KEPT_ON_EDGE;
            }
        }
        if (nextOut) steps->wholeInside = false;
        k += e.added;
        curOut = nextOut;
    }
}

void tracePolygon(PassTrace* trace, const Vec4* polygon, int n)
{
    n = n < 0 ? 0 : n < POLYGON_ROOM ? n : POLYGON_ROOM;
    trace->counts[0] = n;
    for (int i = 0; i < n; ++i) {
        trace->polygons[0][i] = polygon[i];
        trace->crossing[0][i] = false;
    }
    static PassSteps steps;
    for (int pass = 0; pass < 6; ++pass) {
        const ClipPlane plane = static_cast<ClipPlane>(pass);
        const Vec4* in = trace->polygons[pass];
        const int count = trace->counts[pass];
        // A pass runs only when growth by half still fits; at 10 vertices it needs room for 15,
        // otherwise it writes nothing.
        const int written = count * 3 / 2 <= POLYGON_ROOM ? clipToPlane(in, count, trace->polygons[pass + 1], plane) : 0;
        trace->counts[pass + 1] = written;
        // A pass that wrote nothing gets no edges, so no steps describe unwritten vertices.
        stepPass(&steps, in, written ? count : 0, written, plane);
        bool* crossing = trace->crossing[pass + 1];
        for (int i = 0; i < steps.inputCount; ++i) {
            const EdgeStep& e = steps.edges[i];
            // Only the first vertex an edge adds can be a crossing, and positions past written are
            // skipped.
            for (int a = 0; a < e.added && e.outputStart + a < written; ++a)
                crossing[e.outputStart + a] = a == 0 && (e.kind == EDGE_LEAVING || e.kind == EDGE_ENTERING);
        }
    }
}

PolygonVerdict takePolygon(Vec4* dst, const float* values, int n)
{
    if (n < 3) return POLYGON_TOO_FEW;
    if (n > MOST_VERTICES) return POLYGON_TOO_MANY;
    // values holds four floats per vertex, x, y, z and w, so 4n of them are checked.
    for (int i = 0; i < 4 * n; ++i)
        if (!std::isfinite(values[i])) return POLYGON_NOT_FINITE;
    for (int i = 0; i < n; ++i) dst[i] = Vec4{values[4 * i], values[4 * i + 1], values[4 * i + 2], values[4 * i + 3]};
    return POLYGON_TAKEN;
}

void tracePasses(PassTrace* trace, const SceneState* state)
{
    Vec4 square[SQUARE_VERTICES];
    tracePolygon(trace, square, frameClipSpace(square, state));
}
