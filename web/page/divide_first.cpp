/*
 * Compares two routes from a clip-space polygon to its window polygon: clipping against the six
 * planes and then dividing by w, or dividing first and clipping against the cube. The two results
 * count as the same when each one's vertices lie on the other's outline within a tolerance scaled
 * to the largest divided coordinate. The frame search walks the timeline, which moves the shared
 * scene.
 */
#include "web/page/page.h"

#include <cfloat>
#include <cmath>

namespace {

// The distance from p to the segment from a to b, in x, y and z.
double distanceToSegment(const Vec4& p, const Vec4& a, const Vec4& b)
{
    const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const double vx = p.x - a.x, vy = p.y - a.y, vz = p.z - a.z;
    const double length2 = ux * ux + uy * uy + uz * uz;
    // The parameter of p's projection onto the segment's line, clamped to its ends; a zero-length
    // segment keeps t at 0, so the distance is to a. Example: a = (0,0,0), b = (2,0,0), p =
    // (3,1,0) gives t = 1.5, clamped to 1, and a distance of √2.
    double t = length2 > 0 ? (ux * vx + uy * vy + uz * vz) / length2 : 0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    const double dx = vx - t * ux, dy = vy - t * uy, dz = vz - t * uz;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Whether every vertex of a lies within tolerance of the outline of b.
bool onOutline(const Vec4* a, int na, const Vec4* b, int nb, float tolerance)
{
    for (int i = 0; i < na; ++i) {
        bool found = false;
        // The modulo joins the last vertex back to the first. With nb = 0 no segment is tried, so
        // any vertex of a fails.
        for (int j = 0; j < nb && !found; ++j) found = distanceToSegment(a[i], b[j], b[(j + 1) % nb]) <= tolerance;
        if (!found) return false;
    }
    return true;
}

}  // namespace

bool divideByW(Vec4* dst, const Vec4* v)
{
    // A zero w, or a quotient that overflows to infinity, gives no point, and dst is left
    // untouched.
    if (v->w == 0) return false;
    const Vec4 d{v->x / v->w, v->y / v->w, v->z / v->w, 1.0f};
    if (!std::isfinite(d.x) || !std::isfinite(d.y) || !std::isfinite(d.z)) return false;
    *dst = d;
    return true;
}

int clipThenDivide(Vec4* dst, const Vec4* clip, int n)
{
    Vec4* clipped = nullptr;
    const int m = clipPolygon(clip, n, &clipped);
    int count = 0;
    for (int i = 0; i < m && count < POLYGON_ROOM; ++i)
        if (divideByW(&dst[count], &clipped[i])) ++count;
    delete[] clipped;
    return count;
}

int divideThenClip(Vec4* dst, const Vec4* clip, int n)
{
    Vec4 divided[POLYGON_ROOM];
    int m = 0;
    for (int i = 0; i < n && m < POLYGON_ROOM; ++i)
        if (divideByW(&divided[m], &clip[i])) ++m;
    // With w = 1 the clipper's planes -w <= x, y, z <= w are the cube's faces.
    Vec4* clipped = nullptr;
    const int count = clipPolygon(divided, m, &clipped);
    const int kept = count < POLYGON_ROOM ? count : POLYGON_ROOM;
    for (int i = 0; i < kept; ++i) dst[i] = clipped[i];
    delete[] clipped;
    return kept;
}

bool samePolygon(const Vec4* a, int na, const Vec4* b, int nb, float tolerance)
{
    // The check runs both ways, so a polygon that lies along only part of the other's outline does
    // not match.
    return onOutline(a, na, b, nb, tolerance) && onOutline(b, nb, a, na, tolerance);
}

float roundingTolerance(const Vec4* clip, int n)
{
    // Starting at 1 keeps the tolerance at least that of a point inside the cube; vertices with no
    // point are skipped.
    float largest = 1.0f;
    for (int i = 0; i < n; ++i) {
        Vec4 d;
        if (!divideByW(&d, &clip[i])) continue;
        largest = std::fmax(largest, std::fmax(std::fabs(d.x), std::fmax(std::fabs(d.y), std::fabs(d.z))));
    }
    return ROUNDING_ULPS * FLT_EPSILON * largest;
}

bool dividingFirstDiffers(const Vec4* clip, int n)
{
    Vec4 right[POLYGON_ROOM], dividedFirst[POLYGON_ROOM];
    const int nr = clipThenDivide(right, clip, n);
    const int nd = divideThenClip(dividedFirst, clip, n);
    return !samePolygon(right, nr, dividedFirst, nd, roundingTolerance(clip, n));
}

long long nextFrameWhereDividingFirstDiffers(Timeline* timeline, long long limit)
{
    const long long start = timeline->frame;
    // The scene stays at the frame found; it goes back to start only when no frame within limit,
    // and no later than LAST_FRAME, differs.
    for (long long f = start + 1; f - start <= limit && f <= LAST_FRAME; ++f) {
        goToFrame(timeline, f);
        Vec4 clip[SQUARE_VERTICES];
        if (dividingFirstDiffers(clip, frameClipSpace(clip, &scene))) return f;
    }
    goToFrame(timeline, start);
    return -1;
}
