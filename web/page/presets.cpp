// The learner's presets: each shows one thing the clipper's contract names, or one that dividing
// by w first gets wrong. tests/web/pass_steps_test.cpp holds each to what it is said to show.
#include "web/page/page.h"

const Preset PRESETS[PRESET_COUNT] = {
    // A quad with one vertex behind the eye (w < 0): the left or right test puts it outside.
    {"behind", 4, {{0.5f, 0.5f, 0, 1}, {-0.5f, 0.5f, 0, 1}, {-0.6f, -0.5f, 0, 1}, {0.3f, -0.4f, 0.2f, -0.5f}}},
    // A triangle with a vertex exactly on x = -w: inside, kept, and written twice next to the
    // outside vertex.
    {"onPlane", 3, {{-1, 0, 0, 1}, {-3, 0.5f, 0, 1}, {0, -0.5f, 0, 1}}},
    // A triangle through w = 0: two vertices in front of the eye, one behind.
    {"throughZero", 3, {{0.5f, 0.5f, 0, 1}, {-0.5f, 0.5f, 0, 1}, {0, -0.5f, 0, -1}}},
    // Wholly behind the eye (every w < 0): the clipper leaves nothing, but dividing by w puts
    // every vertex inside the window, so dividing first draws a square.
    {"behindAll", 4, {{-0.5f, -0.5f, -0.5f, -1}, {0.5f, -0.5f, -0.5f, -1}, {0.5f, 0.5f, -0.5f, -1}, {-0.5f, 0.5f, -0.5f, -1}}},
    // A sliver along x = -w, its ends within rounding of the plane: the contract's t for the first
    // edge is 2, past its end, and the clipper keeps the crossing on the edge.
    {"sliver", 3, {{-31.1963177f, 0, 0, 31.1963215f}, {1.85767019f, 1, 0, -1.85767043f}, {-40, -1, 0, 41}}},
    // Wholly inside: every pass gives back the same vertices, rotated by one place.
    {"inside", 4, {{0.5f, 0, 0, 1}, {0, 0.5f, 0, 1}, {-0.5f, 0, 0, 1}, {0, -0.5f, 0, 1}}},
    // Wholly beyond the right plane: the right pass leaves nothing.
    {"outside", 3, {{2, 0, 0, 1}, {3, 1, 0, 1}, {3, -1, 0, 1}}},
    // Non-convex: a C whose two arms reach past x = -w. The left pass cuts both arms and joins the
    // pieces with an edge along the plane: four crossings in one pass.
    {"nonConvex", 8,
     {{0.8f, -0.8f, 0, 1}, {0.8f, 0.8f, 0, 1}, {-1.6f, 0.8f, 0, 1}, {-1.6f, 0.4f, 0, 1}, {0.2f, 0.4f, 0, 1},
      {0.2f, -0.4f, 0, 1}, {-1.6f, -0.4f, 0, 1}, {-1.6f, -0.8f, 0, 1}}},
};
