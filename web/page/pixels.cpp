// A colour carried through the clipper's passes and into the pixels: each crossing point's colour
// from the pass's own t, the clipped polygon rasterized onto a coarse grid with exact edge
// functions, and the colours interpolated as hardware does (A/w and 1/w, divided per pixel) or as
// the pipelines that get it wrong do.
#include "web/page/page.h"

#include <cmath>
#include <cstring>

const Colour VERTEX_COLOURS[MOST_VERTICES] = {
    {0.90f, 0.15f, 0.15f},  // red
    {0.95f, 0.85f, 0.10f},  // yellow
    {0.10f, 0.75f, 0.90f},  // cyan
    {0.05f, 0.05f, 0.95f},  // blue: red + cyan - yellow, so that the square's colour is linear
    {0.20f, 0.80f, 0.30f},  // green
    {0.85f, 0.25f, 0.75f},  // magenta
    {1.00f, 0.55f, 0.10f},  // orange
    {0.10f, 0.55f, 0.50f},  // teal
    {0.95f, 0.60f, 0.70f},  // pink
    {0.70f, 0.90f, 0.20f},  // lime
    {0.45f, 0.30f, 0.80f},  // violet
    {0.60f, 0.60f, 0.60f},  // grey
};

namespace {

Colour lerp(const Colour& s, const Colour& p, float t)
{
    // As the clipper interpolates a vertex: s + t (p - s), each channel rounded alike.
    return Colour{s.r + t * (p.r - s.r), s.g + t * (p.g - s.g), s.b + t * (p.b - s.b)};
}

// The t at which the edge s -> p crosses the plane once each end is divided by its w: its boundary
// values over w, d_s / w_s and d_p / w_p, meet 0. Kept to [0, 1] as the clipper keeps its own, a t
// that is no number taking the inside end.
float dividedCrossingT(const Vec4& s, const Vec4& p, ClipPlane plane, bool sOutside)
{
    const float ds = boundaryValue(s, plane) / s.w, dp = boundaryValue(p, plane) / p.w;
    const float t = ds / (ds - dp);
    if (t >= 0.0f && t <= 1.0f) return t;
    if (t > 1.0f) return 1.0f;
    if (t < 0.0f) return 0.0f;
    return sOutside ? 1.0f : 0.0f;
}

bool isCrossing(EdgeKind kind) { return kind == EDGE_LEAVING || kind == EDGE_ENTERING; }

// Clips n vertices and their colours against the planes whose bits (1 << plane) are set, in the
// clipper's order, each pass by clipToPlane with its colours by colourPass. Returns the count in dst
// (room for POLYGON_ROOM); a pass whose output could outgrow the room leaves nothing.
int clipWithColours(Vec4* dst, Colour* dstColours, const Vec4* in, const Colour* colours, int n, unsigned planes,
                    CrossingColour how)
{
    static Vec4 polygon[2][POLYGON_ROOM];
    static Colour colour[2][POLYGON_ROOM];
    static PassSteps steps;
    n = n < 0 ? 0 : n < POLYGON_ROOM ? n : POLYGON_ROOM;
    std::memcpy(polygon[0], in, static_cast<size_t>(n) * sizeof(Vec4));
    std::memcpy(colour[0], colours, static_cast<size_t>(n) * sizeof(Colour));
    int from = 0;
    for (int p = 0; p < 6 && n; ++p) {
        if (!(planes & (1u << p))) continue;
        const ClipPlane plane = static_cast<ClipPlane>(p);
        const int written = n * 3 / 2 <= POLYGON_ROOM ? clipToPlane(polygon[from], n, polygon[1 - from], plane) : 0;
        stepPass(&steps, polygon[from], written ? n : 0, written, plane);
        colourPass(colour[1 - from], colour[from], polygon[from], &steps, how);
        from = 1 - from;
        n = written;
    }
    std::memcpy(dst, polygon[from], static_cast<size_t>(n) * sizeof(Vec4));
    std::memcpy(dstColours, colour[from], static_cast<size_t>(n) * sizeof(Colour));
    return n;
}

// A vertex snapped to the grid's fixed point: SUBPIXELS steps per cell from the bottom left corner,
// y up; false for no finite point.
struct Snapped {
    long long x, y;
};

bool snap(Snapped* dst, const ScreenVertex& v)
{
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return false;
    const double scale = PIXEL_GRID / 2 * SUBPIXELS, limit = 64.0 * PIXEL_GRID * SUBPIXELS;
    const double x = std::nearbyint((static_cast<double>(v.x) + 1) * scale);
    const double y = std::nearbyint((static_cast<double>(v.y) + 1) * scale);
    dst->x = static_cast<long long>(x < -limit ? -limit : x > limit ? limit : x);
    dst->y = static_cast<long long>(y < -limit ? -limit : y > limit ? limit : y);
    return true;
}

// The edge function of a -> b at p: positive when p is to the left of the edge (y up), exact.
long long edgeFunction(const Snapped& a, const Snapped& b, const Snapped& p)
{
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Of a counterclockwise triangle: an edge going down (a left edge), or level and going left (a top edge).
bool topLeft(const Snapped& a, const Snapped& b) { return b.y < a.y || (b.y == a.y && b.x < a.x); }

bool covers(long long e, bool isTopLeft) { return e > 0 || (e == 0 && isTopLeft); }

// The centre of cell (column c, row r from the top), snapped.
Snapped cellCentre(int c, int r)
{
    const long long half = SUBPIXELS / 2;
    return Snapped{c * SUBPIXELS + half, (PIXEL_GRID - 1 - r) * SUBPIXELS + half};
}

void shade(Cell* cell, const ScreenVertex* const corner[3], FillRule rule)
{
    const float* w = cell->weights;
    const ScreenVertex &a = *corner[0], &b = *corner[1], &c = *corner[2];
    cell->q = w[0] * a.q + w[1] * b.q + w[2] * c.q;
    cell->overW = Colour{w[0] * a.overW.r + w[1] * b.overW.r + w[2] * c.overW.r,
                         w[0] * a.overW.g + w[1] * b.overW.g + w[2] * c.overW.g,
                         w[0] * a.overW.b + w[1] * b.overW.b + w[2] * c.overW.b};
    if (rule == FILL_PERSPECTIVE) {
        cell->colour = Colour{cell->overW.r / cell->q, cell->overW.g / cell->q, cell->overW.b / cell->q};
    } else {
        cell->colour = Colour{w[0] * a.colour.r + w[1] * b.colour.r + w[2] * c.colour.r,
                              w[0] * a.colour.g + w[1] * b.colour.g + w[2] * c.colour.g,
                              w[0] * a.colour.b + w[1] * b.colour.b + w[2] * c.colour.b};
    }
    const Colour& k = cell->colour;
    cell->noColour = (rule == FILL_PERSPECTIVE && cell->q == 0) || !std::isfinite(k.r) || !std::isfinite(k.g) || !std::isfinite(k.b);
}

// Fills the cells a triangle covers that no earlier one has; returns how many. Its vertices are
// v[0], v[1], v[2] (indices into the polygon 0, k + 1, k + 2), snapped in s.
int fillTriangle(Pixels* dst, int triangle, const ScreenVertex* const v[3], const Snapped s[3], long long area, FillRule rule)
{
    // Counterclockwise: when the area is negative, b and c trade places, and their weights with them.
    const int order[3] = {0, area > 0 ? 1 : 2, area > 0 ? 2 : 1};
    const Snapped &a = s[order[0]], &b = s[order[1]], &c = s[order[2]];
    const long long twice = area > 0 ? area : -area;
    const bool topLeftBC = topLeft(b, c), topLeftCA = topLeft(c, a), topLeftAB = topLeft(a, b);
    auto lowest = [](long long p, long long q, long long r) { return p < q ? (p < r ? p : r) : (q < r ? q : r); };
    auto highest = [](long long p, long long q, long long r) { return p > q ? (p > r ? p : r) : (q > r ? q : r); };
    const long long x0 = lowest(a.x, b.x, c.x), x1 = highest(a.x, b.x, c.x);
    const long long y0 = lowest(a.y, b.y, c.y), y1 = highest(a.y, b.y, c.y);
    int filled = 0;
    for (int r = 0; r < PIXEL_GRID; ++r) {
        for (int col = 0; col < PIXEL_GRID; ++col) {
            const Snapped p = cellCentre(col, r);
            if (p.x < x0 || p.x > x1 || p.y < y0 || p.y > y1) continue;  // outside the triangle's box
            Cell& cell = dst->cells[r * PIXEL_GRID + col];
            if (cell.covered) continue;
            const long long ea = edgeFunction(b, c, p), eb = edgeFunction(c, a, p), ec = edgeFunction(a, b, p);
            if (!covers(ea, topLeftBC) || !covers(eb, topLeftCA) || !covers(ec, topLeftAB)) continue;
            cell.covered = true;
            cell.triangle = triangle;
            // Each weight the exact ratio of two edge functions, rounded once to float.
            const long long e[3] = {ea, eb, ec};
            for (int i = 0; i < 3; ++i) cell.weights[order[i]] = static_cast<float>(static_cast<double>(e[i]) / static_cast<double>(twice));
            shade(&cell, v, rule);
            ++filled;
        }
    }
    return filled;
}

}  // namespace

bool snapTogether(const Vec4& a, const Vec4& b)
{
    ScreenVertex sa, sb;
    const bool hasA = screenVertexOf(&sa, a, Colour{0, 0, 0}), hasB = screenVertexOf(&sb, b, Colour{0, 0, 0});
    Snapped pa, pb;
    if (!hasA || !hasB || !snap(&pa, sa) || !snap(&pb, sb)) return hasA == hasB;
    return pa.x == pb.x && pa.y == pb.y;
}

void colourPass(Colour* dst, const Colour* in, const Vec4* input, const PassSteps* steps, CrossingColour how)
{
    const int n = steps->inputCount;
    for (int i = 0; i < n; ++i) {
        const EdgeStep& e = steps->edges[i];
        const int j = i + 1 < n ? i + 1 : 0;
        int k = e.outputStart;
        if (isCrossing(e.kind) && k < steps->outputCount) {
            const float t = how == COLOUR_AT_CLIP_T ? e.t : dividedCrossingT(input[i], input[j], steps->plane, e.kind == EDGE_ENTERING);
            dst[k++] = lerp(in[i], in[j], t);
        }
        if ((e.kind == EDGE_BOTH_INSIDE || e.kind == EDGE_ENTERING) && k < steps->outputCount) dst[k] = in[j];
    }
}

void colourTrace(ColourTrace* dst, const PassTrace* trace, const Colour* colours, CrossingColour how)
{
    static PassSteps steps;
    std::memcpy(dst->stages[0], colours, static_cast<size_t>(trace->counts[0]) * sizeof(Colour));
    for (int p = 0; p < 6; ++p) {
        const int n = trace->counts[p], written = trace->counts[p + 1];
        stepPass(&steps, trace->polygons[p], written ? n : 0, written, static_cast<ClipPlane>(p));
        colourPass(dst->stages[p + 1], dst->stages[p], trace->polygons[p], &steps, how);
    }
}

bool screenVertexOf(ScreenVertex* dst, const Vec4& v, const Colour& colour)
{
    if (v.w == 0) return false;
    const ScreenVertex s{v.x / v.w, v.y / v.w, 1.0f / v.w,
                         Colour{colour.r / v.w, colour.g / v.w, colour.b / v.w}, colour};
    if (!std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(s.q) || !std::isfinite(s.overW.r) ||
        !std::isfinite(s.overW.g) || !std::isfinite(s.overW.b))
        return false;
    *dst = s;
    return true;
}

void fillPolygon(Pixels* dst, const ScreenVertex* v, int n, FillRule rule)
{
    for (int i = 0; i < PIXEL_CELLS; ++i) {
        const int c = i % PIXEL_GRID, r = i / PIXEL_GRID;
        const float centre[2] = {-1.0f + static_cast<float>(2 * c + 1) / PIXEL_GRID, 1.0f - static_cast<float>(2 * r + 1) / PIXEL_GRID};
        dst->cells[i] = Cell{{centre[0], centre[1]}, false, -1, {0, 0, 0}, 0, {0, 0, 0}, {0, 0, 0}, false};
    }
    dst->covered = 0;
    if (n < 3) {
        dst->note = PIXELS_NOTHING_LEFT;
        return;
    }
    bool anyPoint = false, anyArea = false;
    Snapped first;
    const bool firstSnapped = snap(&first, v[0]);
    for (int k = 0; k + 2 < n; ++k) {
        Snapped s[3] = {first, {}, {}};
        if (!firstSnapped || !snap(&s[1], v[k + 1]) || !snap(&s[2], v[k + 2])) continue;
        anyPoint = true;
        const long long area = edgeFunction(s[0], s[1], s[2]);
        if (!area) continue;
        anyArea = true;
        const ScreenVertex* const corner[3] = {&v[0], &v[k + 1], &v[k + 2]};
        dst->covered += fillTriangle(dst, k, corner, s, area, rule);
    }
    dst->note = dst->covered ? PIXELS_FILLED : !anyPoint ? PIXELS_NO_POINT : !anyArea ? PIXELS_NO_AREA : PIXELS_NO_CENTRE;
}

void drawPipeline(Pixels* dst, ScreenVertex* screen, int* count, const Vec4* clip, const Colour* colours, int n,
                  PixelPipeline pipeline)
{
    static Vec4 polygon[POLYGON_ROOM], divided[POLYGON_ROOM];
    static Colour colour[POLYGON_ROOM], overW[POLYGON_ROOM], q[POLYGON_ROOM];
    constexpr unsigned EVERY_PLANE = 63, ALL_BUT_NEAR = EVERY_PLANE & ~(1u << CLIP_NEAR);
    int m = 0;
    if (pipeline == PIPELINE_DIVIDE_FIRST) {
        // Each vertex divided by its w first, carrying A/w and 1/w; then clipped to the cube, which
        // with w = 1 is the clipper's six planes, those two interpolated at its t.
        int kept = 0;
        for (int i = 0; i < n && kept < POLYGON_ROOM; ++i) {
            ScreenVertex s;
            if (!screenVertexOf(&s, clip[i], colours[i])) continue;
            divided[kept] = Vec4{s.x, s.y, clip[i].z / clip[i].w, 1.0f};
            overW[kept] = s.overW;
            q[kept++] = Colour{s.q, 0, 0};
        }
        m = clipWithColours(polygon, colour, divided, overW, kept, EVERY_PLANE, COLOUR_AT_CLIP_T);
        std::memcpy(overW, colour, static_cast<size_t>(m) * sizeof(Colour));
        clipWithColours(polygon, colour, divided, q, kept, EVERY_PLANE, COLOUR_AT_CLIP_T);
        for (int i = 0; i < m; ++i) {
            const float qi = colour[i].r;
            screen[i] = ScreenVertex{polygon[i].x, polygon[i].y, qi, overW[i], Colour{overW[i].r / qi, overW[i].g / qi, overW[i].b / qi}};
        }
    } else {
        const unsigned planes = pipeline == PIPELINE_NO_NEAR ? ALL_BUT_NEAR : EVERY_PLANE;
        const CrossingColour how = pipeline == PIPELINE_DIVIDED_T ? COLOUR_AT_DIVIDED_T : COLOUR_AT_CLIP_T;
        m = clipWithColours(polygon, colour, clip, colours, n, planes, how);
        for (int i = 0; i < m; ++i) {
            // A vertex at w = 0 (the eye itself, which only the near plane keeps out) lands nowhere.
            if (!screenVertexOf(&screen[i], polygon[i], colour[i]))
                screen[i] = ScreenVertex{NAN, NAN, NAN, {NAN, NAN, NAN}, colour[i]};
        }
    }
    *count = m;
    fillPolygon(dst, screen, m, pipeline == PIPELINE_AFFINE ? FILL_AFFINE : FILL_PERSPECTIVE);
}

int cellsApart(const Pixels* a, const Pixels* b, float most)
{
    auto kept = [](float v) { return v < 0 ? 0.0f : v > 1 ? 1.0f : v; };
    auto apart = [&](const Colour& x, const Colour& y) {
        return std::fabs(kept(x.r) - kept(y.r)) > most || std::fabs(kept(x.g) - kept(y.g)) > most ||
               std::fabs(kept(x.b) - kept(y.b)) > most;
    };
    int count = 0;
    for (int i = 0; i < PIXEL_CELLS; ++i) {
        const Cell &x = a->cells[i], &y = b->cells[i];
        if (x.covered != y.covered) ++count;
        else if (x.covered && (x.noColour || y.noColour || apart(x.colour, y.colour))) ++count;
    }
    return count;
}

void startWorstFrames(WorstFrames* dst)
{
    for (int p = 0; p < PIXEL_PIPELINES; ++p) {
        dst->frame[p] = -1;
        dst->cells[p] = p == PIPELINE_RIGHT ? 0 : -1;
    }
}

void searchWorstFrames(WorstFrames* dst, Timeline* timeline, long long from, long long to)
{
    static Pixels right, other;
    static ScreenVertex screen[POLYGON_ROOM];
    const long long before = timeline->frame;
    for (long long f = from < 1 ? 1 : from; f <= to && f <= WORST_FRAMES_SEARCHED; ++f) {
        goToFrame(timeline, f);
        Vec4 clip[SQUARE_VERTICES];
        const int n = frameClipSpace(clip, &scene);
        int m;
        drawPipeline(&right, screen, &m, clip, VERTEX_COLOURS, n, PIPELINE_RIGHT);
        for (int p = 0; p < PIXEL_PIPELINES; ++p) {
            if (p == PIPELINE_RIGHT) continue;
            drawPipeline(&other, screen, &m, clip, VERTEX_COLOURS, n, static_cast<PixelPipeline>(p));
            const int apart = cellsApart(&right, &other, VISIBLY_APART);
            if (apart > dst->cells[p]) {
                dst->cells[p] = apart;
                dst->frame[p] = f;
            }
        }
    }
    goToFrame(timeline, before);
}
