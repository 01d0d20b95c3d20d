// What the teaching page computes beside the program: the clipper's passes for each frame, the
// frame on the canvas and the way back to any earlier or later one, and the answer a pipeline
// would draw if it divided by w before clipping.
//
// Conventions
//   - A frame number counts the animation steps taken since the start: frame 0 is the compiled-in
//     start, the first frame drawn already shows frame 1, and frames drawn while paused take no
//     step and keep their number.
//   - The timeline follows the program's one scene record, `scene`. Only the motion (position,
//     velocity, spin angles) differs from one frame to the next; the view, the pointer and the
//     paused state are the user's and are never changed here.
//   - A frame is reached by replaying the program's own animateScene from the start or from a
//     snapshot kept on the way, so the scene is, bit for bit, what the running program had there.
//   - Polygons are arrays of Vec4 with an int count, as the clipper's. "Window coordinates" here
//     are normalised device coordinates: x, y and z divided by w, so the window is -1..1.
#pragma once

#include "clip/clip.h"
#include "scene/scene.h"

// The part of the scene that the animation step moves.
struct Motion {
    Vec3 position;
    Vec3 velocity;
    float spinAngle[3];
};

// Frames from 0 to LAST_FRAME can be gone to and linked to: at 60 frames a second, 77 hours.
constexpr long long SNAPSHOT_SPACING = 2048;
constexpr long long LAST_FRAME = 8192 * SNAPSHOT_SPACING;

struct Timeline {
    long long frame;       // the frame the scene holds
    bool onTimeline;       // false after something put the square where the motion never takes it
    bool stepping;         // whether the frame being drawn takes a step (noted as it starts)
    long long kept;        // snapshots[k] holds frame k * SNAPSHOT_SPACING, for k < kept
    Motion snapshots[LAST_FRAME / SNAPSHOT_SPACING + 1];
};

// The timeline of a program that has not drawn a frame: frame 0, with its snapshot.
void startTimeline(Timeline* timeline, const SceneState* start);

// Notes, as a frame starts, whether its animation step will move the scene.
void frameStarting(Timeline* timeline);

// Counts the frame just drawn if it took a step, keeping a snapshot when it lands on one's place
// (and the scene is still on its timeline).
void frameDrawn(Timeline* timeline);

// Says that the scene was put where the motion never takes it (a test placing the square): frames
// go on being counted, but no snapshot is taken from it until goToFrame brings it back.
void leaveTimeline(Timeline* timeline);

// Puts the program's scene at frame n, replaying animateScene from the nearest snapshot at or
// below n, or from the scene itself when it is on its timeline and nearer; snapshots passed are
// kept. Leaves the view, pointer and paused state alone. False, with nothing changed, when n is
// outside 0..LAST_FRAME.
bool goToFrame(Timeline* timeline, long long n);

// The farthest frame that a snapshot makes cheap to reach: going to any frame up to it replays
// fewer than SNAPSHOT_SPACING steps.
long long farthestKept(const Timeline* timeline);

// The scene's frustum matrix, glFrustum of its frustum, as the frame projects with it.
Mat4* frustumMatrixOf(Mat4* dst, const SceneState* state);

// The clip-space polygon of the scene's square this frame, as drawClippedOutline makes it (the
// frustum matrix times each world vertex). dst needs room for SQUARE_VERTICES.
int frameClipSpace(Vec4* dst, const SceneState* state);

// The most vertices a polygon the page clips may have (the learner's own polygon), and room for
// what clipping makes of it, whatever rounding does: each pass writes at most n * 3 / 2 vertices
// (clip.h), and six passes from 12 make at most 135.
constexpr int MOST_VERTICES = 12;
constexpr int POLYGON_ROOM = 144;

// v divided by its w into dst (w = 1): false, with dst untouched, when that gives no point (w is
// 0, or so small that a quotient overflows).
bool divideByW(Vec4* dst, const Vec4* v);

// The right answer in window coordinates: the polygon clipped in clip space by clipPolygon, then
// each vertex divided by its w. Returns the count (at most POLYGON_ROOM are written).
int clipThenDivide(Vec4* dst, const Vec4* clip, int n);

// The answer of a pipeline that divides first: each vertex divided by its own w, then the result
// clipped to the cube -1..1 in x, y and z (clipPolygon with w = 1). A vertex whose w is 0, or
// whose division gives no finite point, is left out. Returns the count (at most POLYGON_ROOM).
int divideThenClip(Vec4* dst, const Vec4* clip, int n);

// Whether two polygons in window coordinates are the same to within tolerance: every vertex of
// each lies within tolerance (in x, y and z) of the other's outline. Not vertex to vertex: where
// an edge runs almost along a plane, rounding slides its crossing point along the edge by far
// more than the tolerance, and the outline stays the same.
bool samePolygon(const Vec4* a, int na, const Vec4* b, int nb, float tolerance);

// How far rounding can set the two answers apart when every w is positive: ROUNDING_ULPS units of
// FLT_EPSILON times the largest coordinate (at least 1) that dividing the corners by their w
// gives. Dividing first computes its crossings from those coordinates, so its error grows with
// them: a corner just in front of the eye (w a little above 0) divides to tens of thousands.
// (Over two million frames of the motion, the answers with every w positive stayed within 84 of
// those units; those with a corner behind the eye were at least 729 apart.)
constexpr float ROUNDING_ULPS = 256;
float roundingTolerance(const Vec4* clip, int n);

// Whether dividing first draws a different polygon from the right answer for these clip-space
// vertices.
bool dividingFirstDiffers(const Vec4* clip, int n);

// Goes on from the scene's frame, one step at a time, to the first later frame where dividing
// first draws a different polygon, looking at most `limit` frames ahead (and not past
// LAST_FRAME). Returns that frame, with the scene there; or -1, with the scene back where it was.
long long nextFrameWhereDividingFirstDiffers(Timeline* timeline, long long limit);

// The clipper's work on one frame: the polygon entering it, then after each of the six passes,
// with each output vertex marked when the pass made it (a crossing point) rather than kept it.
constexpr int TRACE_STAGES = 7;

struct PassTrace {
    Vec4 polygons[TRACE_STAGES][POLYGON_ROOM];
    int counts[TRACE_STAGES];
    bool crossing[TRACE_STAGES][POLYGON_ROOM];
};

// Runs the six single-plane passes of clipPolygon, in its order, over a clip-space polygon of n
// vertices (at most POLYGON_ROOM are taken). A pass whose output could outgrow POLYGON_ROOM is
// left empty.
void tracePolygon(PassTrace* trace, const Vec4* polygon, int n);

// The same over the scene's clip-space polygon this frame.
void tracePasses(PassTrace* trace, const SceneState* state);

// --- The learner's own polygon

// What takePolygon makes of a polygon offered to it.
enum PolygonVerdict {
    POLYGON_TAKEN = 0,
    POLYGON_TOO_FEW = 1,     // fewer than 3 vertices
    POLYGON_TOO_MANY = 2,    // more than MOST_VERTICES
    POLYGON_NOT_FINITE = 3,  // a value that is NaN or infinite
};

// Copies n vertices, each x, y, z, w as floats, into dst (room for MOST_VERTICES) when there are 3
// to MOST_VERTICES of them and every value is finite, so that the clipper never meets a NaN or an
// infinity from it. Anything else leaves dst as it was and says why.
PolygonVerdict takePolygon(Vec4* dst, const float* values, int n);

// Polygons a teacher reaches for, in clip coordinates, each named by what it shows.
struct Preset {
    const char* name;
    int count;
    Vec4 vertices[MOST_VERTICES];
};

constexpr int PRESET_COUNT = 8;
extern const Preset PRESETS[PRESET_COUNT];

// --- One pass, edge by edge, as the clipper walks it

// The four cases of an edge S -> P, by the sides of its ends.
enum EdgeKind {
    EDGE_BOTH_INSIDE = 0,   // writes P
    EDGE_LEAVING = 1,       // S inside, P outside: writes the crossing point
    EDGE_BOTH_OUTSIDE = 2,  // writes nothing
    EDGE_ENTERING = 3,      // S outside, P inside: writes the crossing point, then P
};

// What a step meets that the clipper's contract names, as bits of EdgeStep::notes.
constexpr unsigned NOTE_START_ON_PLANE = 1;  // d of S is exactly 0: inside, and kept
constexpr unsigned NOTE_END_ON_PLANE = 2;
constexpr unsigned NOTE_START_BEHIND = 4;    // S has w < 0, behind the eye
constexpr unsigned NOTE_END_BEHIND = 8;
constexpr unsigned NOTE_KEPT_ON_EDGE = 16;   // rounding put t past an end (or made it 0/0): kept on the edge

struct EdgeStep {
    float dStart, dEnd;  // the boundary values of S = in[i] and P = in[(i + 1) % n]
    EdgeKind kind;
    int outputStart;     // the index in the pass's output of the first vertex this edge wrote
    int added;           // how many it wrote: 1, 1, 0 or 2 by its kind
    float t;             // for a crossing, the clipper's parameter: the point is S + t (P - S); else NaN
    unsigned notes;
};

struct PassSteps {
    ClipPlane plane;
    int inputCount, outputCount;
    float d[POLYGON_ROOM];           // each input vertex's boundary value
    EdgeStep edges[POLYGON_ROOM];    // edge i runs from input vertex i to the next
    bool wholeInside;                // no input vertex is outside: the output is the input rotated by one
};

// The boundary value d of v against a plane: w + x (left), w - x (right), w + y (bottom), w - y
// (top), w + z (near), w - z (far). In float, d < 0 exactly when the clipper finds v outside; d is 0
// exactly when v is on the plane.
float boundaryValue(const Vec4& v, ClipPlane plane);

// True when a pass against plane takes v out: the clipper's own test, on v alone.
bool outsidePlane(const Vec4& v, ClipPlane plane);

// The walk of one pass in which clipToPlane turned in (n vertices) into `written` vertices: edge
// by edge in the clipper's order, each vertex's side taken from the clipper itself, it says for
// each edge its case, which of the output's vertices it wrote, and, for a crossing, the parameter
// t of the clipper's contract (kept to [0, 1], a NaN taking the inside end). It computes no vertex:
// the output's are the clipper's. n and written are taken up to POLYGON_ROOM.
void stepPass(PassSteps* steps, const Vec4* in, int n, int written, ClipPlane plane);

// --- One corner of the square, followed through every matrix

struct CornerJourney {
    int corner;
    Vec3 position;        // the square's centre and spin angles: the model matrix's make
    float spinAngle[3];
    Vec4 model;           // the corner in the square's own space
    Mat4 modelMatrix;     // translation x Rz x Ry x Rx at this frame
    Vec4 world;           // modelMatrix x model: the program's world vertex, bit for bit
    Mat4 frustumMatrix;   // matFrustum of the scene's frustum
    Vec4 clip;            // frustumMatrix x world: the clipper's input vertex
    float d[6];           // the boundary value against each plane, in the clipper's order
    unsigned outside;     // a bit per plane (1 << plane) that the clipper finds the corner outside
    Vec4 divided;         // x, y, z divided by w (w = 1), when that gives a point
    bool hasDivided;
};

// The journey of corner i (0 to 3) of the scene's square this frame; false for no such corner.
bool followCorner(CornerJourney* journey, const SceneState* state, int corner);

// Where the frame draws corner i on the canvas, in the view it shows, in window pixels from the
// top left (through the program's camera and the page's GL: in the program only, not in tests
// without GL). False when it draws no such point there: no such corner, or a point with w <= 0
// after the camera, which OpenGL clips away.
bool cornerOnCanvas(float window[2], const SceneState* state, int corner);

// --- Questions the learner answers, each made from a moment of the motion

// What a question asks, and of what. The chapters of the lesson each ask some of them.
enum QuestionKind {
    QUESTION_CLIP_W = 0,          // a corner's w in clip coordinates, from its world coordinates
    QUESTION_OUTSIDE_PLANES = 1,  // which planes a corner in front of the eye is outside (several may be)
    QUESTION_EDGE_CASE = 2,       // the case of an edge S -> P of a pass
    QUESTION_CROSSING_T = 3,      // t where an edge crosses its pass's plane
    QUESTION_CROSSING_PLACE = 4,  // where an edge crosses its pass's plane, in the pass's (a, w) diagram
    QUESTION_PASS_COUNT = 5,      // how many vertices a pass writes
    QUESTION_BEHIND_SIDES = 6,    // which of the left and right planes a corner behind the eye is outside
    QUESTION_WORLD_Z = 7,         // a clipped vertex's world z, mapped back by the inverse frustum matrix
    QUESTION_DIVIDE_FIRST = 8,    // whether dividing by w first draws another polygon at this frame
    QUESTION_RIGHT_FILL = 9,      // which of three pictures of the frame's pixels is filled the right way
    QUESTION_GUARD_FATE = 10,     // whether a guard band sends one of the square's triangles as it is, clips it, or culls it
};
constexpr int QUESTION_KINDS = 11;

// A question is named by its kind and a seed from 0 to LAST_SEED: the seed picks the frame where
// the search for a moment with the kind's property starts (1 to QUESTION_START_FRAMES), and which
// of the frame's corners, passes or edges it asks about; the search goes at most QUESTION_SEARCH
// frames on. The same kind and seed make the same question.
constexpr unsigned LAST_SEED = 999999;
constexpr long long QUESTION_START_FRAMES = 20000;
constexpr long long QUESTION_SEARCH = 5000;

struct Question {
    QuestionKind kind;
    unsigned seed;
    long long frame;  // the frame of the motion it is about
    int pass;         // the pass it is about, 0 to 5 in the clipper's order, or -1
    int edge;         // the edge of that pass, or -1
    int corner;       // the square's corner, 0 to 3, or -1
    int vertex;       // the vertex of the clipped polygon, or -1
    // The right answer, by kind: the corner's clip w (CLIP_W); a bit per plane it is outside,
    // 1 << plane (OUTSIDE_PLANES, BEHIND_SIDES, which asks only of bits 1 and 2); the edge's
    // EdgeKind (EDGE_CASE); the stepper's t (CROSSING_T, CROSSING_PLACE); the pass's output count (PASS_COUNT); the
    // mapped-back vertex's z (WORLD_Z); 1 when dividing first draws another polygon (DIVIDE_FIRST);
    // the place, 0 to 2, of the right picture among those shown (RIGHT_FILL); the triangle's
    // TriangleFate (GUARD_FATE).
    float answer;
    Vec4 point;       // CROSSING_PLACE: the crossing point the pass wrote, in clip coordinates
    int shown[3];     // RIGHT_FILL: the pipelines of the three pictures, in the order shown (right,
                      // affine and divided t, in an order the seed picks); else -1
    int triangle;     // GUARD_FATE: the square's triangle (0 or 1, the fan from corner 0); else -1
    float guard;      // GUARD_FATE: the guard band's half-width, in viewports; else 0
};

// Makes the question of a kind that a seed names, with its answer from the program's own functions
// (the corner journey, the stepper, the trace, the clipper, the divide-first pipeline), and leaves
// the program's scene at the question's frame (through the timeline). False, with the scene where
// it was, for a kind or seed out of range or when the search finds no frame with the property.
bool makeQuestion(Question* q, Timeline* timeline, int kind, unsigned seed);

// The clipped polygon's vertex i mapped back to the world, as the world view draws it: the inverse
// frustum matrix times the clip-space vertex. False for no such vertex.
bool worldVertexOfClipped(Vec4* dst, const SceneState* state, int i);

// --- The cases a learner's own clipToPlane is graded on

// The polygons of the grading, each clipped against all six planes: the square at frames of the
// motion that show a corner behind the eye, three planes cutting (an edge leaving and one entering
// each), two edges wholly outside a plane, and the far plane cutting; a vertex exactly on a plane; a vertex at w = 0; wholly inside and
// wholly outside; a sliver along a plane; a non-convex polygon that a pass crosses four times;
// three and twelve vertices; all vertices one point (and that point the origin); and polygons
// from a fixed seed. Named, in the order of the cases, by CLIP_CASE_NAMES.
enum ClipCaseSource {
    CASE_FRAME_BEHIND, CASE_FRAME_CROSSING, CASE_FRAME_EDGE_OUTSIDE, CASE_FRAME_FAR, CASE_ON_PLANE, CASE_W_ZERO,
    CASE_INSIDE, CASE_OUTSIDE, CASE_SLIVER, CASE_NON_CONVEX, CASE_TRIANGLE, CASE_TWELVE, CASE_ONE_POINT, CASE_ORIGIN,
    CASE_RANDOM,  // the first of CLIP_CASE_RANDOM polygons from a fixed seed
};
constexpr int CLIP_CASE_RANDOM = 6;
constexpr int CLIP_CASE_POLYGONS = CASE_RANDOM + CLIP_CASE_RANDOM;
constexpr int CLIP_CASES = 6 * CLIP_CASE_POLYGONS;

struct ClipCase {
    ClipCaseSource source;
    long long frame;  // the frame of the motion its polygon is the square at, or -1
    ClipPlane plane;
    int count;
    Vec4 vertices[MOST_VERTICES];
};

// Case i (0 to CLIP_CASES - 1): polygon i / 6 against plane i % 6. The frames are found once, by
// the timeline, which is left at the frame it held. False for no such case.
bool clipCase(ClipCase* c, Timeline* timeline, int i);

// --- A colour carried through the clipper, and the pixels it fills
//
// The pixels are those of the picture the frustum's own camera takes: its near rectangle, x and y
// divided by w from -1 to 1, as a grid of PIXEL_GRID x PIXEL_GRID cells, each tested at its centre.
// Cells count from the top left, row by row; cell (column c, row r) has its centre at
// x = -1 + (2c + 1) / PIXEL_GRID, y = 1 - (2r + 1) / PIXEL_GRID.

// Red, green and blue, each 0 to 1.
struct Colour {
    float r, g, b;
};

// The colour each vertex carries: the square's corner i has colour i (red, yellow, cyan, blue, so
// that opposite corners sum alike and the colour is one linear function over the square, whatever
// the triangles it is cut into); the learner's vertex i has colour i too.
extern const Colour VERTEX_COLOURS[MOST_VERTICES];

// How a pass gives its crossing point a colour.
enum CrossingColour {
    COLOUR_AT_CLIP_T = 0,     // S + t (P - S) with the pass's own t: the right way
    COLOUR_AT_DIVIDED_T = 1,  // with the t at which x, y, z divided by w cross the plane: measured
                              // after the division (kept to [0, 1], a t that is no number taking the inside end)
};

// The colours of one pass's output from those of its input, as the pass's walk (stepPass over
// `input`) says each output vertex was written: a vertex kept takes its colour bit for bit, a
// crossing point S + t (P - S), channel by channel as the clipper interpolates x, y, z and w.
void colourPass(Colour* dst, const Colour* in, const Vec4* input, const PassSteps* steps, CrossingColour how);

// The colours at every stage of a traced clipping: stage 0's are `colours` (one per vertex entering),
// each later stage's its pass's (colourPass).
struct ColourTrace {
    Colour stages[TRACE_STAGES][POLYGON_ROOM];
};
void colourTrace(ColourTrace* dst, const PassTrace* trace, const Colour* colours, CrossingColour how);

constexpr int PIXEL_GRID = 32;
constexpr int PIXEL_CELLS = PIXEL_GRID * PIXEL_GRID;

// Vertices are snapped to SUBPIXELS steps per cell (the nearest step, ties to even) before they are
// rasterized, as hardware snaps to fixed point, so that every edge function is exact: an edge shared by two triangles then covers
// each cell on it once, never twice or not at all.
constexpr int SUBPIXELS = 256;

// A vertex as the rasterizer takes it: where it lands (x and y divided by w), 1/w, and its colour
// divided by w and not.
struct ScreenVertex {
    float x, y;
    float q;       // 1 / w
    Colour overW;  // the colour times q
    Colour colour;
};

// The screen vertex of a clip-space vertex and its colour; false when w is 0 or the division gives
// no finite point.
bool screenVertexOf(ScreenVertex* dst, const Vec4& v, const Colour& colour);

// How a covered cell's colour is interpolated from the screen weights of its triangle's corners.
enum FillRule {
    FILL_PERSPECTIVE = 0,  // (sum of weight x A/w) / (sum of weight x 1/w): the right way
    FILL_AFFINE = 1,       // sum of weight x A, as if the picture had no depth
};

// Why a polygon filled no cell.
enum PixelsNote {
    PIXELS_FILLED = 0,
    PIXELS_NOTHING_LEFT = 1,  // fewer than three vertices (clipping left nothing)
    PIXELS_NO_POINT = 2,      // every triangle has a vertex at w = 0, which lands nowhere
    PIXELS_NO_AREA = 3,       // every vertex on one line or at one point: no triangle has area
    PIXELS_NO_CENTRE = 4,     // it has area, but covers no cell's centre
};

struct Cell {
    float centre[2];   // x and y of its centre
    bool covered;
    int triangle;      // the fan's triangle (vertices 0, triangle + 1, triangle + 2) covering it, or -1
    float weights[3];  // its centre's screen weights for those three vertices, summing to 1
    float q;           // the sum of weight x 1/w (FILL_PERSPECTIVE)
    Colour overW;      // the sum of weight x A/w (FILL_PERSPECTIVE)
    Colour colour;     // as the rule interpolates it; unclamped
    bool noColour;     // covered, but q is 0 or the colour is no finite number: drawn as no colour
};

struct Pixels {
    Cell cells[PIXEL_CELLS];
    int covered;
    PixelsNote note;
};

// Whether two clip-space points, divided by w, snap to the same step (both giving no point counts as the same).
bool snapTogether(const Vec4& a, const Vec4& b);

// Fills a polygon of n screen vertices as a fan of triangles from vertex 0 (as OpenGL draws a convex
// GL_POLYGON), each cell whose centre a triangle covers taking that triangle's colour by `rule`. A
// centre on an edge is covered only by a triangle for which the edge is a top edge (level, with the
// triangle below it) or a left edge (with the triangle to its right), so that a cell on an edge
// two triangles share is filled once; of overlapping triangles, the first covers it. Triangles
// without area are skipped. Vertices are snapped to SUBPIXELS first and kept to the grid's size
// times 64 either way.
void fillPolygon(Pixels* dst, const ScreenVertex* v, int n, FillRule rule);

// The pipelines the pixels chapter draws, each from clip-space vertices and their colours.
enum PixelPipeline {
    PIPELINE_RIGHT = 0,         // clipped in clip space, the colour carried with the pass's t, filled in perspective
    PIPELINE_AFFINE = 1,        // the same, filled affinely
    PIPELINE_DIVIDED_T = 2,     // the same, but each crossing's colour taken at a t measured after the division
    PIPELINE_DIVIDE_FIRST = 3,  // divided first, then clipped to the cube, carrying A/w and 1/w; filled in perspective
    PIPELINE_NO_NEAR = 4,       // clipped against every plane but the near one, then filled in perspective
};
constexpr int PIXEL_PIPELINES = 5;

// What a pipeline draws of n clip-space vertices with their colours: dst, and the screen vertices it
// filled from (room for POLYGON_ROOM), their count in *count.
void drawPipeline(Pixels* dst, ScreenVertex* screen, int* count, const Vec4* clip, const Colour* colours, int n,
                  PixelPipeline pipeline);

// How many cells two pictures draw otherwise: covered by one and not the other, or a channel apart
// by more than `most` (each drawn colour kept to 0..1; a cell with no colour is apart from any).
int cellsApart(const Pixels* a, const Pixels* b, float most);

// A difference the eye sees at once: a tenth of a channel's range.
constexpr float VISIBLY_APART = 0.1f;

// The frames where each pipeline draws the square most visibly otherwise than the right one
// (cellsApart by VISIBLY_APART), and how many cells apart it is there; the right pipeline's own
// stays at frame -1, 0 apart.
struct WorstFrames {
    long long frame[PIXEL_PIPELINES];
    int cells[PIXEL_PIPELINES];
};
constexpr long long WORST_FRAMES_SEARCHED = 2048;  // frames 1 to this one

// No frame looked at yet: every frame -1, and -1 cells apart.
void startWorstFrames(WorstFrames* dst);

// Looks at frames `from` to `to` (within 1..WORST_FRAMES_SEARCHED), keeping in dst a frame only
// where a pipeline is further apart than at any frame seen before (so the first of equals), so
// that the search can be made a piece at a time. The timeline is left at the frame it held.
void searchWorstFrames(WorstFrames* dst, Timeline* timeline, long long from, long long to);

// --- What graphics processors do instead of six-plane clipping
//
// The polygon shown goes to the rasterizer as triangles: a fan from vertex 0 (the square makes
// two), each handled on its own, as hardware handles them.

constexpr int MOST_TRIANGLES = MOST_VERTICES - 2;
constexpr int TRIANGLE_ROOM = 16;  // a triangle clipped against six planes keeps at most 9 vertices

// How a triangle reaches the rasterizer.
enum ClipStrategy {
    STRATEGY_SIX_PLANES = 0,  // clipped against all six planes, as the program's clipper does
    STRATEGY_GUARD_BAND = 1,  // clipped only against the planes it must be: near and far where it
                              // crosses them, and the guard band's sides (x = +-g w, y = +-g w)
                              // where a corner lies beyond them; the scissor drops the rest
    STRATEGY_NEAR_ONLY = 2,   // clipped against the near plane alone, where it crosses it
};
constexpr int CLIP_STRATEGIES = 3;

// The guard band's half-widths, in viewports: powers of two, so that its planes are the
// clipper's with x and y scaled exactly.
constexpr int GUARD_BANDS = 5;
constexpr float GUARD_BAND_SIZES[GUARD_BANDS] = {1, 2, 4, 8, 16};

// What a strategy did with one triangle.
enum TriangleFate {
    TRIANGLE_CULLED = 0,   // wholly outside one of the six planes: dropped before any clipping
    TRIANGLE_SENT = 1,     // sent to the rasterizer as it is
    TRIANGLE_CLIPPED = 2,  // clipped, against the planes in `planes`
};

struct StrategyTriangle {
    TriangleFate fate;
    unsigned planes;             // the planes it was clipped against: bits 0 to 5 the clipper's six
                                 // (left to far); for the guard band, bits 0 to 3 mean its sides
    int count;                   // the vertices it sends (0 when culled, or clipped away)
    int made;                    // how many of those are not its own corners
    Vec4 vertices[TRIANGLE_ROOM];
    bool isMade[TRIANGLE_ROOM];  // which
};

struct StrategyResult {
    ClipStrategy strategy;
    float guard;  // the guard band's half-width, in viewports
    int triangles;
    StrategyTriangle triangle[MOST_TRIANGLES];
    int made;     // the new vertices of every triangle together
};

// What a strategy makes of the fan of n clip-space vertices, with a guard band of half-width
// `guard` viewports (GUARD_BAND_SIZES; any other is taken as 1).
void applyStrategy(StrategyResult* dst, const Vec4* clip, int n, ClipStrategy strategy, float guard);

// A triangle rasterized without clipping (Olano and Greer, 1997): its corners (x, y, w) are the
// columns of a matrix M, and a cell's centre p = (x, y, 1) has the weights lambda = M^-1 p, each
// an edge function over det M. The triangle covers the centre where all three are >= 0 (a zero
// only on a top or left edge, by its gradient), which puts the point seen on the triangle and in
// front of the eye whatever the signs of the corners' w; and where the depth it sees, sum of
// lambda_i z_i, lies within -1..1, as the near and far planes would keep it.
struct EdgeCell {
    float lambda[3];
    float depth;
    bool inside[3];  // each edge function's side, with the tie rule
    bool covered;
};

struct HomogeneousPixels {
    EdgeCell cells[PIXEL_CELLS];
    float det;         // det M: 0 for a triangle seen edge on, which covers nothing
    int covered;
    int clipFirst;     // the cells clipping first (PIPELINE_RIGHT on the triangle alone) covers
    int differ;        // the cells where the two differ
};

// Rasterizes a clip-space triangle in homogeneous coordinates, and compares the cells with those
// clipping it first and filling it (the big pixels' PIPELINE_RIGHT) covers.
void rasterizeHomogeneous(HomogeneousPixels* dst, const Vec4 triangle[3]);

// Whether the clipper writes the same crossing point for an edge walked A -> B and B -> A: a
// two-vertex polygon [A, B] clipped against one plane is walked both ways at once. Also whether
// the end inside came out bit for bit.
struct EdgeSymmetry {
    bool crosses;      // one end strictly outside the plane, the other not
    Vec4 forward;      // the crossing of A -> B
    Vec4 backward;     // the crossing of B -> A
    bool same;         // the two to the bit
    bool insideKept;   // the end inside written unchanged
    bool snappedTogether;  // the two, divided by w and snapped as the big pixels snap, on the same step
    float apart;       // the largest difference of x, y, z or w between the two
};
void checkEdgeSymmetry(EdgeSymmetry* dst, const Vec4& a, const Vec4& b, ClipPlane plane);

// The fan's diagonals, each an edge two triangles share and walk in opposite directions, checked
// against every plane it crosses.
struct SharedEdge {
    int to;           // the diagonal from vertex 0 to vertex `to`
    ClipPlane plane;
    EdgeSymmetry symmetry;
};
constexpr int SHARED_EDGE_ROOM = (MOST_TRIANGLES - 1) * 6;
struct SharedEdges {
    int count;
    SharedEdge edges[SHARED_EDGE_ROOM];
};
void checkSharedEdges(SharedEdges* dst, const Vec4* clip, int n);

// Over the square's frames from `from` to `to`: how many times its diagonal crosses a plane, how
// many of those crossings differ walked one way and the other, how many snap apart, and the first
// frame of each (-1 for none). The timeline is left at the frame it held.
struct SymmetryCount {
    int crossings, differ, snappedApart;
    long long firstDiffering, firstSnappedApart;
};
void countSharedEdgeCrossings(SymmetryCount* dst, Timeline* timeline, long long from, long long to);

// --- The blocks the page's script reads
//
// Each of the page's entry points (entry_points.cpp) writes one of these records, floats only,
// which the page's one reader of the program's memory (js/program.js) reads from the heap. A
// record's layout is its declaration here; entry_points.cpp describes each field for the page
// (orlavaneLayout), and the build fails when that description is not the record field for field.
// Counts, flags, indices and bit masks are stored as floats; every value they take is exact.

// A vertex of a pass's output, and whether the pass made it (1) or kept it (0).
struct TracedVertex {
    float x, y, z, w, crossing;
};

// A polygon as a block holds it: its count, then room for POLYGON_ROOM vertices, whatever the count.
template <typename Vertex>
struct PolygonBlock {
    float count;
    Vertex vertices[POLYGON_ROOM];
};

// x, y, z after the division by w.
struct WindowPoint {
    float x, y, z;
};

// The view and the input as the program holds them, and a count that changes whenever the
// square's world vertices do.
struct ViewBlock {
    float clipSpaceView, viewPitch, viewYaw, animating, dragging, pointerX, pointerY, sceneRevision;
};

// One corner's journey (CornerJourney), and where the frame draws it on the canvas.
struct CornerBlock {
    float corner;
    float position[3];
    float spinAngle[3];
    Vec4 model;
    float modelMatrix[16];
    Vec4 world;
    float frustumMatrix[16];
    Vec4 clip;
    float d[6];
    float outside;
    float divided[3];
    float hasDivided;
    float drawn;
    float canvas[2];
};

// The polygon entering the clipper, then after each of its six passes.
struct TraceBlock {
    float stageCount;
    PolygonBlock<TracedVertex> stages[TRACE_STAGES];
};

// One edge of a pass stepped (EdgeStep): its kind by its value, its notes by their bits.
struct EdgeRecord {
    float dStart, dEnd, kind, outputStart, added, t, notes;
};

// One pass stepped edge by edge (PassSteps): the pass's input, each input vertex's d, the
// clipper's output, and an edge record per input vertex.
struct StepsBlock {
    float plane, inputCount, outputCount, wholeInside;
    Vec4 input[POLYGON_ROOM];
    float d[POLYGON_ROOM];
    Vec4 output[POLYGON_ROOM];
    EdgeRecord edges[POLYGON_ROOM];
};

// The two answers in window coordinates, then a bit per vertex (1 << i) behind the eye (w < 0), a
// bit per vertex that divides to no point, and 1 when the two polygons differ by more than rounding.
struct DivideFirstBlock {
    PolygonBlock<WindowPoint> right;
    PolygonBlock<WindowPoint> first;
    float behind, noPoint, differs;
};

// A question made (Question), and 1 in `made` when one was.
struct QuestionBlock {
    float made, kind, seed, frame, pass, edge, corner, vertex, answer;
    Vec4 point;
    float shown[3];
    float triangle, guard;
};

// A case of the grading (ClipCase), and 1 in `made` when there is one; with clipToPlane's work on
// it, edge by edge.
struct CaseBlock {
    float made, source, frame, plane;
    StepsBlock steps;
};

// The colour of each vertex of the polygon shown, as it enters the clipper and after each pass (ColourTrace).
struct ColourTraceBlock {
    float stageCount;
    PolygonBlock<Colour> stages[TRACE_STAGES];
};

// One cell of a picture (Cell).
struct CellRecord {
    float centre[2];
    float covered, triangle;
    float weights[3];
    float q;
    Colour overW, colour;
    float noColour;
};

// What a pipeline draws of the polygon shown (Pixels): the grid's cells across, why nothing was
// filled (PixelsNote), the cells covered, the cells visibly apart from the right pipeline's
// (cellsApart by VISIBLY_APART), the screen vertices it filled from, and each cell.
struct PixelsBlock {
    float pipeline, grid, note, covered, apart;
    PolygonBlock<ScreenVertex> vertices;
    CellRecord cells[PIXEL_CELLS];
};

// The search for the frames where each pipeline goes most wrong (WorstFrames), as far as it has got:
// the frames looked at so far, of `last`.
struct WorstBlock {
    float searched, last;
    float frame[PIXEL_PIPELINES];
    float cells[PIXEL_PIPELINES];
};

// A vertex a strategy sends: clip coordinates, x and y divided by w (1 in `divided` when the
// division gives a point), and 1 in `made` when it is not one of the triangle's corners.
struct StrategyVertex {
    float x, y, z, w, windowX, windowY, divided, made;
};

// One triangle of a strategy (StrategyTriangle), its fate by its value and its planes by their bits.
struct TriangleRecord {
    float fate, planes, count, made;
    StrategyVertex vertices[TRIANGLE_ROOM];
};

// What a strategy makes of the polygon shown (StrategyResult), with the new vertices each of the
// three strategies makes of it at the same guard band.
struct StrategyBlock {
    float strategy, guard, triangleCount, made;
    float madeBy[CLIP_STRATEGIES];
    TriangleRecord triangles[MOST_TRIANGLES];
};

// One cell of a triangle rasterized in homogeneous coordinates (EdgeCell).
struct EdgeCellRecord {
    float lambda[3];
    float depth;
    float inside[3];
    float covered;
};

// A triangle of the polygon shown rasterized in homogeneous coordinates (HomogeneousPixels): its
// index in the fan (-1 for none), its corners, and each cell.
struct HomogeneousBlock {
    float triangle, det, covered, clipFirst, differ;
    Vec4 corners[3];
    EdgeCellRecord cells[PIXEL_CELLS];
};

// One shared edge's check (SharedEdge, EdgeSymmetry).
struct SharedEdgeRecord {
    float to, plane, same, insideKept, snappedTogether, apart;
    Vec4 forward, backward;
};

// The polygon shown's shared edges checked (SharedEdges), and the square's over the first frames
// (SymmetryCount: the frames looked at, then its counts and first frames).
struct SymmetryBlock {
    float count;
    SharedEdgeRecord edges[SHARED_EDGE_ROOM];
    float framesCounted, crossings, differ, snappedApart, firstDiffering, firstSnappedApart;
};

// Where the page writes a polygon of its own: x, y, z, w per vertex.
struct PolygonInputBlock {
    Vec4 vertices[MOST_VERTICES];
};
