// The page's ways into the program: what its script calls between frames (the panel, the pass
// stepped edge by edge, the corner followed, the lesson's frames and links, the divide-first
// diagram) and what its tests call. Results go to static float blocks that the page's one reader
// of the program's memory (js/program.js) reads from the heap.
//
// Conventions
//   - Each block is one of the records of page.h, written member by member. Its description here,
//     field by field, is checked against its declaration when this file is built.
//   - orlavaneLayout() reports every block's description as JSON; the page checks it against what
//     it reads once, at start-up, and stops with a message when the two differ.
#include "web/page/page.h"

#include <emscripten/emscripten.h>
#include <malloc.h>

#include <cstddef>
#include <cstring>

namespace {

// --- Each block's description for the page, field by field

struct Record;

struct Field {
    const char* name;
    int at;               // floats from the start of its record
    int count;            // how many of its item follow one another there
    const Record* item;   // what each is: a record of its own, or a float (nullptr)
};

struct Record {
    int size;  // floats
    const Field* fields;
    int fieldCount;
};

constexpr int floatsOf(const Record* item) { return item ? item->size : 1; }

template <typename R, size_t N>
constexpr Record record(const Field (&fields)[N])
{
    return {static_cast<int>(sizeof(R) / sizeof(float)), fields, static_cast<int>(N)};
}

// Whether the fields follow one another from the record's start to its end, each where the
// one before it ends: then the description is the record's declaration, field for field.
constexpr bool describes(const Record& r)
{
    int at = 0;
    for (int i = 0; i < r.fieldCount; ++i) {
        const Field& f = r.fields[i];
        if (f.at != at || f.count < 1) return false;
        at += f.count * floatsOf(f.item);
    }
    return at == r.size;
}

// A member of a record, by name: a name that is not the record's member does not build.
#define FIELD(R, member, item)                                                          \
    Field{#member, static_cast<int>(offsetof(R, member) / sizeof(float)),               \
          static_cast<int>(sizeof(R::member) / (sizeof(float) * floatsOf(item))), item}

using TracedPolygon = PolygonBlock<TracedVertex>;
using WindowPolygon = PolygonBlock<WindowPoint>;
using ClipPolygon = PolygonBlock<Vec4>;
using ColourPolygon = PolygonBlock<Colour>;
using ScreenPolygon = PolygonBlock<ScreenVertex>;

constexpr Field VEC4_FIELDS[] = {FIELD(Vec4, x, nullptr), FIELD(Vec4, y, nullptr), FIELD(Vec4, z, nullptr),
                                 FIELD(Vec4, w, nullptr)};
constexpr Record VEC4 = record<Vec4>(VEC4_FIELDS);

constexpr Field COLOUR_FIELDS[] = {FIELD(Colour, r, nullptr), FIELD(Colour, g, nullptr), FIELD(Colour, b, nullptr)};
constexpr Record COLOUR = record<Colour>(COLOUR_FIELDS);

constexpr Field SCREEN_VERTEX_FIELDS[] = {FIELD(ScreenVertex, x, nullptr), FIELD(ScreenVertex, y, nullptr),
                                          FIELD(ScreenVertex, q, nullptr), FIELD(ScreenVertex, overW, &COLOUR),
                                          FIELD(ScreenVertex, colour, &COLOUR)};
constexpr Record SCREEN_VERTEX = record<ScreenVertex>(SCREEN_VERTEX_FIELDS);

constexpr Field TRACED_VERTEX_FIELDS[] = {FIELD(TracedVertex, x, nullptr), FIELD(TracedVertex, y, nullptr),
                                          FIELD(TracedVertex, z, nullptr), FIELD(TracedVertex, w, nullptr),
                                          FIELD(TracedVertex, crossing, nullptr)};
constexpr Record TRACED_VERTEX = record<TracedVertex>(TRACED_VERTEX_FIELDS);

constexpr Field WINDOW_POINT_FIELDS[] = {FIELD(WindowPoint, x, nullptr), FIELD(WindowPoint, y, nullptr),
                                         FIELD(WindowPoint, z, nullptr)};
constexpr Record WINDOW_POINT = record<WindowPoint>(WINDOW_POINT_FIELDS);

constexpr Field TRACED_POLYGON_FIELDS[] = {FIELD(TracedPolygon, count, nullptr),
                                           FIELD(TracedPolygon, vertices, &TRACED_VERTEX)};
constexpr Record TRACED_POLYGON = record<TracedPolygon>(TRACED_POLYGON_FIELDS);

constexpr Field WINDOW_POLYGON_FIELDS[] = {FIELD(WindowPolygon, count, nullptr),
                                           FIELD(WindowPolygon, vertices, &WINDOW_POINT)};
constexpr Record WINDOW_POLYGON = record<WindowPolygon>(WINDOW_POLYGON_FIELDS);

constexpr Field CLIP_POLYGON_FIELDS[] = {FIELD(ClipPolygon, count, nullptr), FIELD(ClipPolygon, vertices, &VEC4)};
constexpr Record CLIP_POLYGON = record<ClipPolygon>(CLIP_POLYGON_FIELDS);

constexpr Field COLOUR_POLYGON_FIELDS[] = {FIELD(ColourPolygon, count, nullptr), FIELD(ColourPolygon, vertices, &COLOUR)};
constexpr Record COLOUR_POLYGON = record<ColourPolygon>(COLOUR_POLYGON_FIELDS);

constexpr Field SCREEN_POLYGON_FIELDS[] = {FIELD(ScreenPolygon, count, nullptr),
                                           FIELD(ScreenPolygon, vertices, &SCREEN_VERTEX)};
constexpr Record SCREEN_POLYGON = record<ScreenPolygon>(SCREEN_POLYGON_FIELDS);

constexpr Field VIEW_FIELDS[] = {
    FIELD(ViewBlock, clipSpaceView, nullptr), FIELD(ViewBlock, viewPitch, nullptr), FIELD(ViewBlock, viewYaw, nullptr),
    FIELD(ViewBlock, animating, nullptr),     FIELD(ViewBlock, dragging, nullptr),  FIELD(ViewBlock, pointerX, nullptr),
    FIELD(ViewBlock, pointerY, nullptr),      FIELD(ViewBlock, sceneRevision, nullptr)};
constexpr Record VIEW = record<ViewBlock>(VIEW_FIELDS);

constexpr Field CORNER_FIELDS[] = {
    FIELD(CornerBlock, corner, nullptr),      FIELD(CornerBlock, position, nullptr), FIELD(CornerBlock, spinAngle, nullptr),
    FIELD(CornerBlock, model, &VEC4),         FIELD(CornerBlock, modelMatrix, nullptr), FIELD(CornerBlock, world, &VEC4),
    FIELD(CornerBlock, frustumMatrix, nullptr), FIELD(CornerBlock, clip, &VEC4),     FIELD(CornerBlock, d, nullptr),
    FIELD(CornerBlock, outside, nullptr),     FIELD(CornerBlock, divided, nullptr),  FIELD(CornerBlock, hasDivided, nullptr),
    FIELD(CornerBlock, drawn, nullptr),       FIELD(CornerBlock, canvas, nullptr)};
constexpr Record CORNER = record<CornerBlock>(CORNER_FIELDS);

constexpr Field TRACE_FIELDS[] = {FIELD(TraceBlock, stageCount, nullptr), FIELD(TraceBlock, stages, &TRACED_POLYGON)};
constexpr Record TRACE = record<TraceBlock>(TRACE_FIELDS);

constexpr Field EDGE_FIELDS[] = {FIELD(EdgeRecord, dStart, nullptr), FIELD(EdgeRecord, dEnd, nullptr),
                                 FIELD(EdgeRecord, kind, nullptr),   FIELD(EdgeRecord, outputStart, nullptr),
                                 FIELD(EdgeRecord, added, nullptr),  FIELD(EdgeRecord, t, nullptr),
                                 FIELD(EdgeRecord, notes, nullptr)};
constexpr Record EDGE = record<EdgeRecord>(EDGE_FIELDS);

constexpr Field STEPS_FIELDS[] = {
    FIELD(StepsBlock, plane, nullptr),       FIELD(StepsBlock, inputCount, nullptr), FIELD(StepsBlock, outputCount, nullptr),
    FIELD(StepsBlock, wholeInside, nullptr), FIELD(StepsBlock, input, &VEC4),        FIELD(StepsBlock, d, nullptr),
    FIELD(StepsBlock, output, &VEC4),        FIELD(StepsBlock, edges, &EDGE)};
constexpr Record STEPS = record<StepsBlock>(STEPS_FIELDS);

constexpr Field DIVIDE_FIRST_FIELDS[] = {
    FIELD(DivideFirstBlock, right, &WINDOW_POLYGON), FIELD(DivideFirstBlock, first, &WINDOW_POLYGON),
    FIELD(DivideFirstBlock, behind, nullptr), FIELD(DivideFirstBlock, noPoint, nullptr),
    FIELD(DivideFirstBlock, differs, nullptr)};
constexpr Record DIVIDE_FIRST = record<DivideFirstBlock>(DIVIDE_FIRST_FIELDS);

constexpr Field QUESTION_FIELDS[] = {
    FIELD(QuestionBlock, made, nullptr),   FIELD(QuestionBlock, kind, nullptr),   FIELD(QuestionBlock, seed, nullptr),
    FIELD(QuestionBlock, frame, nullptr),  FIELD(QuestionBlock, pass, nullptr),   FIELD(QuestionBlock, edge, nullptr),
    FIELD(QuestionBlock, corner, nullptr), FIELD(QuestionBlock, vertex, nullptr), FIELD(QuestionBlock, answer, nullptr),
    FIELD(QuestionBlock, point, &VEC4),    FIELD(QuestionBlock, shown, nullptr), FIELD(QuestionBlock, triangle, nullptr),
    FIELD(QuestionBlock, guard, nullptr)};
constexpr Record QUESTION = record<QuestionBlock>(QUESTION_FIELDS);

constexpr Field CASE_FIELDS[] = {FIELD(CaseBlock, made, nullptr),  FIELD(CaseBlock, source, nullptr),
                                 FIELD(CaseBlock, frame, nullptr), FIELD(CaseBlock, plane, nullptr),
                                 FIELD(CaseBlock, steps, &STEPS)};
constexpr Record CASE = record<CaseBlock>(CASE_FIELDS);

constexpr Field COLOUR_TRACE_FIELDS[] = {FIELD(ColourTraceBlock, stageCount, nullptr),
                                        FIELD(ColourTraceBlock, stages, &COLOUR_POLYGON)};
constexpr Record COLOUR_TRACE = record<ColourTraceBlock>(COLOUR_TRACE_FIELDS);

constexpr Field CELL_FIELDS[] = {FIELD(CellRecord, centre, nullptr),  FIELD(CellRecord, covered, nullptr), FIELD(CellRecord, triangle, nullptr),
                                 FIELD(CellRecord, weights, nullptr), FIELD(CellRecord, q, nullptr),
                                 FIELD(CellRecord, overW, &COLOUR),   FIELD(CellRecord, colour, &COLOUR),
                                 FIELD(CellRecord, noColour, nullptr)};
constexpr Record CELL = record<CellRecord>(CELL_FIELDS);

constexpr Field PIXELS_FIELDS[] = {FIELD(PixelsBlock, pipeline, nullptr), FIELD(PixelsBlock, grid, nullptr),
                                   FIELD(PixelsBlock, note, nullptr),     FIELD(PixelsBlock, covered, nullptr),
                                   FIELD(PixelsBlock, apart, nullptr),    FIELD(PixelsBlock, vertices, &SCREEN_POLYGON), FIELD(PixelsBlock, cells, &CELL)};
constexpr Record PIXELS = record<PixelsBlock>(PIXELS_FIELDS);

constexpr Field WORST_FIELDS[] = {FIELD(WorstBlock, searched, nullptr), FIELD(WorstBlock, last, nullptr),
                                  FIELD(WorstBlock, frame, nullptr),    FIELD(WorstBlock, cells, nullptr)};
constexpr Record WORST = record<WorstBlock>(WORST_FIELDS);

constexpr Field STRATEGY_VERTEX_FIELDS[] = {
    FIELD(StrategyVertex, x, nullptr),       FIELD(StrategyVertex, y, nullptr),       FIELD(StrategyVertex, z, nullptr),
    FIELD(StrategyVertex, w, nullptr),       FIELD(StrategyVertex, windowX, nullptr), FIELD(StrategyVertex, windowY, nullptr),
    FIELD(StrategyVertex, divided, nullptr), FIELD(StrategyVertex, made, nullptr)};
constexpr Record STRATEGY_VERTEX = record<StrategyVertex>(STRATEGY_VERTEX_FIELDS);

constexpr Field TRIANGLE_FIELDS[] = {FIELD(TriangleRecord, fate, nullptr), FIELD(TriangleRecord, planes, nullptr),
                                     FIELD(TriangleRecord, count, nullptr), FIELD(TriangleRecord, made, nullptr),
                                     FIELD(TriangleRecord, vertices, &STRATEGY_VERTEX)};
constexpr Record TRIANGLE = record<TriangleRecord>(TRIANGLE_FIELDS);

constexpr Field STRATEGY_FIELDS[] = {FIELD(StrategyBlock, strategy, nullptr), FIELD(StrategyBlock, guard, nullptr),
                                     FIELD(StrategyBlock, triangleCount, nullptr), FIELD(StrategyBlock, made, nullptr),
                                     FIELD(StrategyBlock, madeBy, nullptr), FIELD(StrategyBlock, triangles, &TRIANGLE)};
constexpr Record STRATEGY = record<StrategyBlock>(STRATEGY_FIELDS);

constexpr Field EDGE_CELL_FIELDS[] = {FIELD(EdgeCellRecord, lambda, nullptr), FIELD(EdgeCellRecord, depth, nullptr),
                                      FIELD(EdgeCellRecord, inside, nullptr), FIELD(EdgeCellRecord, covered, nullptr)};
constexpr Record EDGE_CELL = record<EdgeCellRecord>(EDGE_CELL_FIELDS);

constexpr Field HOMOGENEOUS_FIELDS[] = {FIELD(HomogeneousBlock, triangle, nullptr), FIELD(HomogeneousBlock, det, nullptr),
                                        FIELD(HomogeneousBlock, covered, nullptr),  FIELD(HomogeneousBlock, clipFirst, nullptr),
                                        FIELD(HomogeneousBlock, differ, nullptr),   FIELD(HomogeneousBlock, corners, &VEC4),
                                        FIELD(HomogeneousBlock, cells, &EDGE_CELL)};
constexpr Record HOMOGENEOUS = record<HomogeneousBlock>(HOMOGENEOUS_FIELDS);

constexpr Field SHARED_EDGE_FIELDS[] = {
    FIELD(SharedEdgeRecord, to, nullptr),        FIELD(SharedEdgeRecord, plane, nullptr), FIELD(SharedEdgeRecord, same, nullptr),
    FIELD(SharedEdgeRecord, insideKept, nullptr), FIELD(SharedEdgeRecord, snappedTogether, nullptr),
    FIELD(SharedEdgeRecord, apart, nullptr),     FIELD(SharedEdgeRecord, forward, &VEC4), FIELD(SharedEdgeRecord, backward, &VEC4)};
constexpr Record SHARED_EDGE = record<SharedEdgeRecord>(SHARED_EDGE_FIELDS);

constexpr Field SYMMETRY_FIELDS[] = {
    FIELD(SymmetryBlock, count, nullptr),        FIELD(SymmetryBlock, edges, &SHARED_EDGE),
    FIELD(SymmetryBlock, framesCounted, nullptr), FIELD(SymmetryBlock, crossings, nullptr),
    FIELD(SymmetryBlock, differ, nullptr),       FIELD(SymmetryBlock, snappedApart, nullptr),
    FIELD(SymmetryBlock, firstDiffering, nullptr), FIELD(SymmetryBlock, firstSnappedApart, nullptr)};
constexpr Record SYMMETRY = record<SymmetryBlock>(SYMMETRY_FIELDS);

constexpr Field POLYGON_INPUT_FIELDS[] = {FIELD(PolygonInputBlock, vertices, &VEC4)};
constexpr Record POLYGON_INPUT = record<PolygonInputBlock>(POLYGON_INPUT_FIELDS);

#undef FIELD

// Every block the page reads, by the name the page reads it by.
struct Block {
    const char* name;
    const Record* layout;
};
constexpr Block BLOCKS[] = {{"view", &VIEW},       {"corner", &CORNER},           {"trace", &TRACE},
                            {"steps", &STEPS},     {"clipped", &CLIP_POLYGON},    {"divideFirst", &DIVIDE_FIRST},
                            {"polygonInput", &POLYGON_INPUT}, {"question", &QUESTION},
                            {"clipCase", &CASE},   {"colourTrace", &COLOUR_TRACE}, {"pixels", &PIXELS},
                            {"worstFrames", &WORST}, {"strategy", &STRATEGY}, {"homogeneous", &HOMOGENEOUS},
                            {"symmetry", &SYMMETRY}};

constexpr bool describesEvery(const Block* blocks, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (!describes(*blocks[i].layout)) return false;
    return true;
}
static_assert(describes(STRATEGY_VERTEX) && describes(TRIANGLE) && describes(EDGE_CELL) && describes(SHARED_EDGE) &&
                  describes(COLOUR) && describes(SCREEN_VERTEX) && describes(COLOUR_POLYGON) && describes(SCREEN_POLYGON) &&
                  describes(CELL) && describes(VEC4) && describes(TRACED_VERTEX) && describes(WINDOW_POINT) && describes(TRACED_POLYGON) &&
                  describes(WINDOW_POLYGON) && describes(EDGE) && describesEvery(BLOCKS, sizeof BLOCKS / sizeof *BLOCKS),
              "each block's description is its record's declaration, field for field");

// The names of an edge's kinds by their value (EdgeKind), of its notes by their bits (NOTE_*),
// lowest first, of the presets by their index, of the verdicts on a polygon (PolygonVerdict), and of
// the kinds of question (QuestionKind).
constexpr const char* EDGE_KINDS[] = {"both-inside", "leaving", "both-outside", "entering"};
constexpr const char* EDGE_NOTES[] = {"startOnPlane", "endOnPlane", "startBehind", "endBehind", "keptOnEdge"};
constexpr const char* VERDICTS[] = {"taken", "too-few", "too-many", "not-finite"};
constexpr const char* QUESTION_NAMES[] = {"clip-w",     "outside-planes", "edge-case", "crossing-t",   "crossing-place",
                                          "pass-count", "behind-sides",   "world-z",   "divide-first", "right-fill",
                                          "guard-fate"};
constexpr const char* PIPELINE_NAMES[] = {"right", "affine", "divided-t", "divide-first", "no-near"};
constexpr const char* PIXELS_NOTES[] = {"filled", "nothing-left", "no-point", "no-area", "no-centre"};
constexpr const char* STRATEGY_NAMES[] = {"six-planes", "guard-band", "near-only"};
constexpr const char* TRIANGLE_FATES[] = {"culled", "sent", "clipped"};
static_assert(sizeof STRATEGY_NAMES / sizeof *STRATEGY_NAMES == CLIP_STRATEGIES && STRATEGY_SIX_PLANES == 0 && STRATEGY_GUARD_BAND == 1 &&
                  STRATEGY_NEAR_ONLY == 2 && TRIANGLE_CULLED == 0 && TRIANGLE_SENT == 1 && TRIANGLE_CLIPPED == 2,
              "STRATEGY_NAMES and TRIANGLE_FATES name them by their values");
static_assert(sizeof PIPELINE_NAMES / sizeof *PIPELINE_NAMES == PIXEL_PIPELINES && PIPELINE_RIGHT == 0 && PIPELINE_AFFINE == 1 &&
                  PIPELINE_DIVIDED_T == 2 && PIPELINE_DIVIDE_FIRST == 3 && PIPELINE_NO_NEAR == 4,
              "PIPELINE_NAMES names the pipelines by their values");
static_assert(PIXELS_FILLED == 0 && PIXELS_NOTHING_LEFT == 1 && PIXELS_NO_POINT == 2 && PIXELS_NO_AREA == 3 && PIXELS_NO_CENTRE == 4,
              "PIXELS_NOTES names the notes by their values");
constexpr const char* CLIP_CASE_NAMES[] = {"frameBehind", "frameCrossing", "frameEdgeOutside", "frameFar",    "onPlane",
                                           "wZero",       "inside",        "outside",          "sliver",      "nonConvex",
                                           "triangle",    "twelve",        "onePoint",         "origin",      "random"};
static_assert(sizeof CLIP_CASE_NAMES / sizeof *CLIP_CASE_NAMES == CASE_RANDOM + 1, "CLIP_CASE_NAMES names each source of a case");
static_assert(sizeof QUESTION_NAMES / sizeof *QUESTION_NAMES == QUESTION_KINDS && QUESTION_CLIP_W == 0 &&
                  QUESTION_GUARD_FATE == QUESTION_KINDS - 1,
              "QUESTION_NAMES names the kinds of question by their values");
static_assert(EDGE_BOTH_INSIDE == 0 && EDGE_LEAVING == 1 && EDGE_BOTH_OUTSIDE == 2 && EDGE_ENTERING == 3,
              "EDGE_KINDS names the kinds by their values");
static_assert(NOTE_START_ON_PLANE == 1 && NOTE_END_ON_PLANE == 2 && NOTE_START_BEHIND == 4 && NOTE_END_BEHIND == 8 &&
                  NOTE_KEPT_ON_EDGE == 16,
              "EDGE_NOTES names the notes by their bits");
static_assert(POLYGON_TAKEN == 0 && POLYGON_TOO_FEW == 1 && POLYGON_TOO_MANY == 2 && POLYGON_NOT_FINITE == 3,
              "VERDICTS names the verdicts by their values");

PassTrace trace;
PassSteps steps;
Vec4 learnerPolygon[MOST_VERTICES];  // the learner's polygon taken, while learnerCount > 0
int learnerCount = 0;
PolygonInputBlock polygonInput;      // the learner's polygon, as the page offers it
TraceBlock traceBlock;
ClipPolygon clippedBlock;
DivideFirstBlock divideFirstBlock;
ViewBlock viewBlock;
CornerBlock cornerBlock;
StepsBlock stepsBlock;
QuestionBlock questionBlock;
CaseBlock caseBlock;
ColourTraceBlock colourTraceBlock;
PixelsBlock pixelsBlock;
WorstBlock worstBlock;
StrategyBlock strategyBlock;
HomogeneousBlock homogeneousBlock;
SymmetryBlock symmetryBlock;

// A block as the page reads it: floats from its start.
template <typename B>
const float* floats(const B& block)
{
    return reinterpret_cast<const float*>(&block);
}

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

float flag(bool b) { return b ? 1.0f : 0.0f; }

// A polygon's count and as many of its vertices as there is room for.
void writePolygon(ClipPolygon* dst, const Vec4* polygon, int n)
{
    dst->count = static_cast<float>(n);
    for (int i = 0; i < n && i < POLYGON_ROOM; ++i) dst->vertices[i] = polygon[i];
}

void writePolygon(WindowPolygon* dst, const Vec4* polygon, int n)
{
    dst->count = static_cast<float>(n);
    for (int i = 0; i < n && i < POLYGON_ROOM; ++i) dst->vertices[i] = WindowPoint{polygon[i].x, polygon[i].y, polygon[i].z};
}

void copyFloats(float* dst, const float* src, int n) { std::memcpy(dst, src, static_cast<size_t>(n) * sizeof(float)); }

// A pass stepped edge by edge, written as its block: n vertices in, `written` out (as clipToPlane
// wrote them), each input vertex's d, and an edge record per input vertex.
void writeSteps(StepsBlock* b, const Vec4* in, int n, const Vec4* out, int written, ClipPlane plane)
{
    stepPass(&steps, in, n, written, plane);
    b->plane = static_cast<float>(plane);
    b->inputCount = static_cast<float>(steps.inputCount);
    b->outputCount = static_cast<float>(steps.outputCount);
    b->wholeInside = flag(steps.wholeInside);
    std::memcpy(b->input, in, static_cast<size_t>(steps.inputCount) * sizeof(Vec4));
    copyFloats(b->d, steps.d, steps.inputCount);
    std::memcpy(b->output, out, static_cast<size_t>(steps.outputCount) * sizeof(Vec4));
    for (int i = 0; i < steps.inputCount; ++i) {
        const EdgeStep& e = steps.edges[i];
        b->edges[i] = EdgeRecord{e.dStart, e.dEnd, static_cast<float>(e.kind), static_cast<float>(e.outputStart),
                                 static_cast<float>(e.added), e.t, static_cast<float>(e.notes)};
    }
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
    char text[16384];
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

// A record as JSON: {"size": floats, "fields": [[name, at, count], [name, at, count, item], ...]}.
__attribute__((noinline)) LayoutText& operator<<(LayoutText& json, const Record& r)
{
    json << "{\"size\":" << r.size << ",\"fields\":[";
    for (int i = 0; i < r.fieldCount; ++i) {
        const Field& f = r.fields[i];
        json << (i ? ",[\"" : "[\"") << f.name << "\"," << f.at << "," << f.count;
        if (f.item) json << "," << *f.item;
        json << "]";
    }
    return json << "]}";
}

// Names as a JSON list.
template <size_t N>
LayoutText& operator<<(LayoutText& json, const char* const (&names)[N])
{
    for (size_t i = 0; i < N; ++i) json << (i ? ",\"" : "[\"") << names[i] << "\"";
    return json << "]";
}

}  // namespace

extern "C" {

// Every block's layout, as JSON: {"blocks": {name: record, ...}, "names": {...}}, each record as
// its description writes it. The page reads the blocks by these numbers and names.
EMSCRIPTEN_KEEPALIVE const char* orlavaneLayout()
{
    static LayoutText json;
    if (json.length) return json.text;
    json << "{\"blocks\":{";
    for (size_t i = 0; i < sizeof BLOCKS / sizeof *BLOCKS; ++i)
        json << (i ? ",\"" : "\"") << BLOCKS[i].name << "\":" << *BLOCKS[i].layout;
    json << "},\"names\":{\"edgeKinds\":" << EDGE_KINDS << ",\"edgeNotes\":" << EDGE_NOTES << ",\"verdicts\":" << VERDICTS
         << ",\"questionKinds\":" << QUESTION_NAMES << ",\"caseSources\":" << CLIP_CASE_NAMES
         << ",\"pipelines\":" << PIPELINE_NAMES << ",\"pixelsNotes\":" << PIXELS_NOTES
         << ",\"strategies\":" << STRATEGY_NAMES << ",\"fates\":" << TRIANGLE_FATES << ",\"guardBands\":[";
    for (int i = 0; i < GUARD_BANDS; ++i) json << (i ? "," : "") << static_cast<int>(GUARD_BAND_SIZES[i]);
    json << "]"
         << ",\"presets\":[";
    for (int i = 0; i < PRESET_COUNT; ++i) json << (i ? ",\"" : "\"") << PRESETS[i].name << "\"";
    json << "]}}";
    return json.text;
}

// Where the page writes a polygon of its own for orlavaneSetPolygon: room for MOST_VERTICES
// vertices of x, y, z, w.
EMSCRIPTEN_KEEPALIVE float* orlavanePolygonInput() { return &polygonInput.vertices[0].x; }

// Takes the n vertices written at orlavanePolygonInput() as the polygon the page's figures show,
// instead of the square, when takePolygon takes them; returns its verdict (0: taken), and keeps
// the polygon shown before otherwise.
EMSCRIPTEN_KEEPALIVE int orlavaneSetPolygon(int n)
{
    Vec4 taken[MOST_VERTICES];
    const PolygonVerdict verdict = takePolygon(taken, floats(polygonInput), n);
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
    std::memcpy(polygonInput.vertices, p.vertices, static_cast<size_t>(p.count) * sizeof(Vec4));
    return p.count;
}

// The page's figures show the square again.
EMSCRIPTEN_KEEPALIVE void orlavaneUseSquare() { learnerCount = 0; }

// The polygon entering the clipper (the learner's, or the frame's square) and after each of its
// six passes (TraceBlock).
EMSCRIPTEN_KEEPALIVE const float* orlavaneTracePasses()
{
    Vec4 source[MOST_VERTICES];
    tracePolygon(&trace, source, sourcePolygon(source));
    traceBlock.stageCount = TRACE_STAGES;
    for (int s = 0; s < TRACE_STAGES; ++s) {
        TracedPolygon& stage = traceBlock.stages[s];
        stage.count = static_cast<float>(trace.counts[s]);
        for (int i = 0; i < trace.counts[s]; ++i) {
            const Vec4& v = trace.polygons[s][i];
            stage.vertices[i] = TracedVertex{v.x, v.y, v.z, v.w, flag(trace.crossing[s][i])};
        }
    }
    return floats(traceBlock);
}

// One pass (0 to 5, in the clipper's order) of the polygon shown, edge by edge (StepsBlock). A pass
// outside 0 to 5 gives an empty block.
EMSCRIPTEN_KEEPALIVE const float* orlavaneStepPass(int pass)
{
    std::memset(&stepsBlock, 0, sizeof stepsBlock);
    if (pass < 0 || pass > 5) return floats(stepsBlock);
    Vec4 source[MOST_VERTICES];
    tracePolygon(&trace, source, sourcePolygon(source));
    const int n = trace.counts[pass], written = trace.counts[pass + 1];
    writeSteps(&stepsBlock, trace.polygons[pass], written || n * 3 / 2 <= POLYGON_ROOM ? n : 0, trace.polygons[pass + 1], written,
               static_cast<ClipPlane>(pass));
    return floats(stepsBlock);
}

// Case i of the grading of a learner's clipToPlane (0 to CLIP_CASES - 1), with clipToPlane's work on
// it edge by edge (CaseBlock); made = 0 for no such case. The timeline is left at its frame.
EMSCRIPTEN_KEEPALIVE const float* orlavaneClipCase(int i)
{
    std::memset(&caseBlock, 0, sizeof caseBlock);
    ClipCase c;
    if (!clipCase(&c, &timeline(), i)) return floats(caseBlock);
    Vec4 out[POLYGON_ROOM];
    const int written = clipToPlane(c.vertices, c.count, out, c.plane);
    caseBlock.made = 1;
    caseBlock.source = static_cast<float>(c.source);
    caseBlock.frame = static_cast<float>(c.frame);
    caseBlock.plane = static_cast<float>(c.plane);
    writeSteps(&caseBlock.steps, c.vertices, c.count, out, written, c.plane);
    return floats(caseBlock);
}

// Corner i of the square this frame, followed through every matrix, and where the frame draws it
// on the canvas (CornerBlock). A corner outside 0 to 3 gives corner = -1 and nothing else.
EMSCRIPTEN_KEEPALIVE const float* orlavaneFollowCorner(int corner)
{
    std::memset(&cornerBlock, 0, sizeof cornerBlock);
    CornerJourney j;
    CornerBlock& b = cornerBlock;
    if (!followCorner(&j, &scene, corner)) {
        b.corner = -1;
        return floats(cornerBlock);
    }
    b.corner = static_cast<float>(j.corner);
    copyFloats(b.position, &j.position.x, 3);
    copyFloats(b.spinAngle, j.spinAngle, 3);
    b.model = j.model;
    copyFloats(b.modelMatrix, j.modelMatrix.m, 16);
    b.world = j.world;
    copyFloats(b.frustumMatrix, j.frustumMatrix.m, 16);
    b.clip = j.clip;
    copyFloats(b.d, j.d, 6);
    b.outside = static_cast<float>(j.outside);
    copyFloats(b.divided, &j.divided.x, 3);
    b.hasDivided = flag(j.hasDivided);
    b.drawn = flag(cornerOnCanvas(b.canvas, &scene, corner));
    return floats(cornerBlock);
}

// clipPolygon over the polygon shown: for the square, the polygon the blue outline draws this
// frame, before any mapping back. Its true count, even if more than the room shown.
EMSCRIPTEN_KEEPALIVE const float* orlavaneClipFrame()
{
    Vec4 clipIn[MOST_VERTICES];
    const int n = sourcePolygon(clipIn);
    Vec4* clipped = nullptr;
    const int m = clipPolygon(clipIn, n, &clipped);
    writePolygon(&clippedBlock, clipped, m);
    delete[] clipped;
    return floats(clippedBlock);
}

// The two answers for the polygon shown, in window coordinates (DivideFirstBlock): the right
// answer, then dividing first; the vertices behind the eye (w < 0) and those that give no point
// (w == 0, or a quotient that overflows), a bit each; and 1 when the two polygons differ by more
// than rounding.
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
    DivideFirstBlock& b = divideFirstBlock;
    writePolygon(&b.right, right, nr);
    writePolygon(&b.first, first, nd);
    b.behind = static_cast<float>(behind);
    b.noPoint = static_cast<float>(noPoint);
    b.differs = flag(!samePolygon(right, nr, first, nd, roundingTolerance(clip, n)));
    return floats(divideFirstBlock);
}

// The colour of each vertex of the polygon shown (VERTEX_COLOURS), as it enters the clipper and
// after each of its passes (ColourTraceBlock).
EMSCRIPTEN_KEEPALIVE const float* orlavaneColourTrace()
{
    static ColourTrace colours;
    Vec4 source[MOST_VERTICES];
    tracePolygon(&trace, source, sourcePolygon(source));
    colourTrace(&colours, &trace, VERTEX_COLOURS, COLOUR_AT_CLIP_T);
    colourTraceBlock.stageCount = TRACE_STAGES;
    for (int s = 0; s < TRACE_STAGES; ++s) {
        ColourPolygon& stage = colourTraceBlock.stages[s];
        stage.count = static_cast<float>(trace.counts[s]);
        std::memcpy(stage.vertices, colours.stages[s], static_cast<size_t>(trace.counts[s]) * sizeof(Colour));
    }
    return floats(colourTraceBlock);
}

// What a pipeline (PixelPipeline) draws of the polygon shown on the grid of big pixels
// (PixelsBlock); a pipeline outside them gives pipeline = -1 and nothing else.
EMSCRIPTEN_KEEPALIVE const float* orlavanePixels(int pipeline)
{
    static Pixels pixels, right;
    static ScreenVertex screen[POLYGON_ROOM];
    PixelsBlock& b = pixelsBlock;
    if (pipeline < 0 || pipeline >= PIXEL_PIPELINES) {
        std::memset(&b, 0, sizeof b);
        b.pipeline = -1;
        return floats(b);
    }
    Vec4 source[MOST_VERTICES];
    const int n = sourcePolygon(source);
    int m = 0;
    drawPipeline(&right, screen, &m, source, VERTEX_COLOURS, n, PIPELINE_RIGHT);
    drawPipeline(&pixels, screen, &m, source, VERTEX_COLOURS, n, static_cast<PixelPipeline>(pipeline));
    b.apart = static_cast<float>(cellsApart(&pixels, &right, VISIBLY_APART));
    b.pipeline = static_cast<float>(pipeline);
    b.grid = PIXEL_GRID;
    b.note = static_cast<float>(pixels.note);
    b.covered = static_cast<float>(pixels.covered);
    b.vertices.count = static_cast<float>(m);
    std::memcpy(b.vertices.vertices, screen, static_cast<size_t>(m) * sizeof(ScreenVertex));
    for (int i = 0; i < PIXEL_CELLS; ++i) {
        const Cell& c = pixels.cells[i];
        b.cells[i] = CellRecord{{c.centre[0], c.centre[1]}, flag(c.covered), static_cast<float>(c.triangle), {c.weights[0], c.weights[1], c.weights[2]},
                                c.q, c.overW, c.colour, flag(c.noColour)};
    }
    return floats(b);
}

// Goes on with the search for the frames where each pipeline goes most wrong, `count` frames
// further (WorstBlock); a count of 0 or less starts it again from nothing.
EMSCRIPTEN_KEEPALIVE const float* orlavaneSearchWorstFrames(int count)
{
    static WorstFrames worst;
    static long long searched = -1;
    if (searched < 0 || count <= 0) {
        startWorstFrames(&worst);
        searched = 0;
    }
    if (count > 0 && searched < WORST_FRAMES_SEARCHED) {
        const long long to = searched + count < WORST_FRAMES_SEARCHED ? searched + count : WORST_FRAMES_SEARCHED;
        searchWorstFrames(&worst, &timeline(), searched + 1, to);
        searched = to;
    }
    worstBlock.searched = static_cast<float>(searched);
    worstBlock.last = static_cast<float>(WORST_FRAMES_SEARCHED);
    for (int p = 0; p < PIXEL_PIPELINES; ++p) {
        worstBlock.frame[p] = static_cast<float>(worst.frame[p]);
        worstBlock.cells[p] = static_cast<float>(worst.cells[p]);
    }
    return floats(worstBlock);
}

// What a strategy (ClipStrategy) does with each triangle of the polygon shown, at a guard band
// of half-width `guard` viewports (StrategyBlock); a strategy outside them gives strategy = -1.
EMSCRIPTEN_KEEPALIVE const float* orlavaneStrategy(int strategy, float guard)
{
    StrategyBlock& b = strategyBlock;
    std::memset(&b, 0, sizeof b);
    if (strategy < 0 || strategy >= CLIP_STRATEGIES) {
        b.strategy = -1;
        return floats(b);
    }
    Vec4 source[MOST_VERTICES];
    const int n = sourcePolygon(source);
    static StrategyResult result;
    for (int s = 0; s < CLIP_STRATEGIES; ++s) {
        applyStrategy(&result, source, n, static_cast<ClipStrategy>(s), guard);
        b.madeBy[s] = static_cast<float>(result.made);
    }
    applyStrategy(&result, source, n, static_cast<ClipStrategy>(strategy), guard);
    b.strategy = static_cast<float>(strategy);
    b.guard = result.guard;
    b.triangleCount = static_cast<float>(result.triangles);
    b.made = static_cast<float>(result.made);
    for (int k = 0; k < result.triangles; ++k) {
        const StrategyTriangle& t = result.triangle[k];
        TriangleRecord& r = b.triangles[k];
        r = TriangleRecord{static_cast<float>(t.fate), static_cast<float>(t.planes), static_cast<float>(t.count), static_cast<float>(t.made), {}};
        for (int i = 0; i < t.count; ++i) {
            const Vec4& v = t.vertices[i];
            Vec4 divided{0, 0, 0, 0};
            const bool has = divideByW(&divided, &v);
            r.vertices[i] = StrategyVertex{v.x, v.y, v.z, v.w, divided.x, divided.y, flag(has), flag(t.isMade[i])};
        }
    }
    return floats(b);
}

// Triangle k of the polygon shown (the fan from vertex 0) rasterized in homogeneous coordinates,
// without clipping (HomogeneousBlock); triangle = -1 for no such triangle.
EMSCRIPTEN_KEEPALIVE const float* orlavaneHomogeneous(int k)
{
    static HomogeneousPixels pixels;
    HomogeneousBlock& b = homogeneousBlock;
    Vec4 source[MOST_VERTICES];
    const int n = sourcePolygon(source);
    if (k < 0 || k + 2 >= n) {
        std::memset(&b, 0, sizeof b);
        b.triangle = -1;
        return floats(b);
    }
    const Vec4 corners[3] = {source[0], source[k + 1], source[k + 2]};
    rasterizeHomogeneous(&pixels, corners);
    b.triangle = static_cast<float>(k);
    b.det = pixels.det;
    b.covered = static_cast<float>(pixels.covered);
    b.clipFirst = static_cast<float>(pixels.clipFirst);
    b.differ = static_cast<float>(pixels.differ);
    for (int i = 0; i < 3; ++i) b.corners[i] = corners[i];
    for (int i = 0; i < PIXEL_CELLS; ++i) {
        const EdgeCell& c = pixels.cells[i];
        b.cells[i] = EdgeCellRecord{{c.lambda[0], c.lambda[1], c.lambda[2]}, c.depth,
                                    {flag(c.inside[0]), flag(c.inside[1]), flag(c.inside[2])}, flag(c.covered)};
    }
    return floats(b);
}

// The shared edges of the polygon shown, each walked both ways against each plane it crosses,
// and the square's over frames 1 to `frames` (counted once, the first time it is asked for)
// (SymmetryBlock).
EMSCRIPTEN_KEEPALIVE const float* orlavaneSymmetry(int frames)
{
    static SymmetryCount counted;
    static long long framesCounted = -1;
    if (framesCounted != frames && frames > 0) {
        countSharedEdgeCrossings(&counted, &timeline(), 1, frames);
        framesCounted = frames;
    }
    static SharedEdges edges;
    Vec4 source[MOST_VERTICES];
    checkSharedEdges(&edges, source, sourcePolygon(source));
    SymmetryBlock& b = symmetryBlock;
    b.count = static_cast<float>(edges.count);
    for (int i = 0; i < edges.count; ++i) {
        const SharedEdge& e = edges.edges[i];
        const EdgeSymmetry& s = e.symmetry;
        b.edges[i] = SharedEdgeRecord{static_cast<float>(e.to), static_cast<float>(e.plane), flag(s.same), flag(s.insideKept),
                                      flag(s.snappedTogether), s.apart, s.forward, s.backward};
    }
    b.framesCounted = static_cast<float>(framesCounted < 0 ? 0 : framesCounted);
    b.crossings = static_cast<float>(counted.crossings);
    b.differ = static_cast<float>(counted.differ);
    b.snappedApart = static_cast<float>(counted.snappedApart);
    b.firstDiffering = static_cast<float>(counted.firstDiffering);
    b.firstSnappedApart = static_cast<float>(counted.firstSnappedApart);
    return floats(b);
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

// The question of a kind (QuestionKind) that a seed (0 to LAST_SEED, a whole number) names, with the
// scene put at its frame (QuestionBlock); made = 0, with the scene where it was, when there is none.
EMSCRIPTEN_KEEPALIVE const float* orlavaneMakeQuestion(int kind, double seed)
{
    std::memset(&questionBlock, 0, sizeof questionBlock);
    if (!(seed >= 0 && seed <= LAST_SEED) || seed != static_cast<double>(static_cast<unsigned>(seed))) return floats(questionBlock);
    Question q;
    if (!makeQuestion(&q, &timeline(), kind, static_cast<unsigned>(seed))) return floats(questionBlock);
    questionBlock = QuestionBlock{1, static_cast<float>(q.kind), static_cast<float>(q.seed), static_cast<float>(q.frame),
                                  static_cast<float>(q.pass), static_cast<float>(q.edge), static_cast<float>(q.corner),
                                  static_cast<float>(q.vertex), q.answer, q.point,
                                  {static_cast<float>(q.shown[0]), static_cast<float>(q.shown[1]), static_cast<float>(q.shown[2])},
                                  static_cast<float>(q.triangle), q.guard};
    return floats(questionBlock);
}

// The clipped polygon's vertex i mapped back to the world, as the world view draws it; all zero for
// no such vertex.
EMSCRIPTEN_KEEPALIVE const float* orlavaneWorldVertex(int i)
{
    static Vec4 world;
    if (!worldVertexOfClipped(&world, &scene, i)) world = Vec4{0, 0, 0, 0};
    return &world.x;
}

// The view and the input as the program holds them (ViewBlock).
EMSCRIPTEN_KEEPALIVE const float* orlavaneView()
{
    viewBlock = ViewBlock{static_cast<float>(scene.clipSpaceView), scene.viewPitch, scene.viewYaw,
                          static_cast<float>(scene.animating), static_cast<float>(scene.dragging),
                          static_cast<float>(scene.pointerX), static_cast<float>(scene.pointerY), sceneRevision()};
    return floats(viewBlock);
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
