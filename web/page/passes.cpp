#include "web/page/lesson.h"

namespace {

// The clipper's own outside test: a lone vertex survives a pass exactly when it is inside.
bool outside(const Vec4& v, ClipPlane plane)
{
    Vec4 kept[1];
    return clipToPlane(&v, 1, kept, plane) == 0;
}

// Marks which vertices of a pass's output are crossing points, walking the edges in the order
// clipToPlane does: a crossing for each edge whose ends are on different sides, then the edge's
// end when it is inside. Each vertex's side is taken once.
void markCrossings(bool* crossing, const Vec4* in, int n, int written, ClipPlane plane)
{
    if (n < 1) return;
    int k = 0;
    const bool firstOut = outside(in[0], plane);
    bool curOut = firstOut;
    for (int i = 0; i < n && k < written; ++i) {
        const bool nextOut = i + 1 < n ? outside(in[i + 1], plane) : firstOut;
        if (curOut != nextOut && k < written) crossing[k++] = true;
        if (!nextOut && k < written) crossing[k++] = false;
        curOut = nextOut;
    }
}

}  // namespace

int frameClipSpace(Vec4* dst, const SceneState* state)
{
    const Frustum& f = state->frustum;
    Mat4 projection;
    matFrustum(&projection, f.left, f.right, f.bottom, f.top, f.near, f.far);
    const int n = state->vertexCount < SQUARE_VERTICES ? state->vertexCount : SQUARE_VERTICES;
    for (int i = 0; i < n; ++i) matTransform(&dst[i], &projection, &state->worldVertices[i]);
    return n;
}

void tracePasses(PassTrace* trace, const SceneState* state)
{
    trace->counts[0] = frameClipSpace(trace->polygons[0], state);
    for (int i = 0; i < trace->counts[0]; ++i) trace->crossing[0][i] = false;
    for (int pass = 0; pass < 6; ++pass) {
        const ClipPlane plane = static_cast<ClipPlane>(pass);
        const Vec4* in = trace->polygons[pass];
        const int n = trace->counts[pass];
        const int written = n * 3 / 2 <= POLYGON_ROOM ? clipToPlane(in, n, trace->polygons[pass + 1], plane) : 0;
        trace->counts[pass + 1] = written;
        markCrossings(trace->crossing[pass + 1], in, n, written, plane);
    }
}
