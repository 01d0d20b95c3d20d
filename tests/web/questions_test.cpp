// The questions the page asks, made from moments of the motion (web/page/page.h, makeQuestion): for
// every kind, over many seeds, a question is found, at a moment with the kind's property, and its
// answer is what the program's own figures give at that moment: the corner journey, the stepper,
// the trace, the clipper with the inverse frustum matrix, the divide-first pipeline. Compiled to
// WebAssembly and run under Node.js, as the page runs it.
#include "tests/web/moments.h"
#include "web/page/page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

namespace {

// What the program's figures say at the question's moment, held to the question: "" when they
// agree, else what differs. `variety` is what the question asked about, to see the seeds vary.
std::string checkQuestion(const Question& q, int* variety)
{
    PassTrace* trace = new PassTrace;
    tracePasses(trace, &scene);
    std::string problem;
    CornerJourney j;
    PassSteps* steps = new PassSteps;
    if (q.pass >= 0) {
        const int n = trace->counts[q.pass], written = trace->counts[q.pass + 1];
        stepPass(steps, trace->polygons[q.pass], n, written, static_cast<ClipPlane>(q.pass));
    }
    switch (q.kind) {
    case QUESTION_CLIP_W:
    case QUESTION_OUTSIDE_PLANES:
    case QUESTION_BEHIND_SIDES: {
        followCorner(&j, &scene, q.corner);
        const float answer = q.kind == QUESTION_CLIP_W ? j.clip.w : q.kind == QUESTION_OUTSIDE_PLANES ? j.outside : (j.outside & 3u);
        if (std::memcmp(&answer, &q.answer, sizeof answer) != 0) problem = "the answer is not the corner journey's";
        if ((q.kind == QUESTION_BEHIND_SIDES) != (j.clip.w < 0)) problem = "the corner is on the wrong side of the eye";
        if (q.kind == QUESTION_OUTSIDE_PLANES && !j.outside) problem = "the corner is outside no plane";
        *variety = q.kind == QUESTION_CLIP_W ? q.corner : static_cast<int>(j.outside);
        break;
    }
    case QUESTION_EDGE_CASE:
    case QUESTION_CROSSING_T:
    case QUESTION_CROSSING_PLACE: {
        const EdgeStep& e = steps->edges[q.edge];
        const float answer = q.kind == QUESTION_EDGE_CASE ? static_cast<float>(e.kind) : e.t;
        if (std::memcmp(&answer, &q.answer, sizeof answer) != 0) problem = "the answer is not the stepper's";
        if (q.kind != QUESTION_EDGE_CASE && e.kind != EDGE_LEAVING && e.kind != EDGE_ENTERING) problem = "the edge crosses nothing";
        if (q.kind == QUESTION_CROSSING_PLACE &&
            std::memcmp(&q.point, &trace->polygons[q.pass + 1][e.outputStart], sizeof(Vec4)) != 0)
            problem = "the point is not the crossing point the pass wrote";
        *variety = q.kind == QUESTION_EDGE_CASE ? e.kind : q.pass;
        break;
    }
    case QUESTION_PASS_COUNT:
        if (q.answer != static_cast<float>(trace->counts[q.pass + 1])) problem = "the count is not the pass's";
        if (steps->outputCount != trace->counts[q.pass + 1]) problem = "the stepper wrote another count";
        *variety = q.pass;
        break;
    case QUESTION_WORLD_Z: {
        Vec4 clip[SQUARE_VERTICES], *clipped = nullptr;
        const int m = clipPolygon(clip, frameClipSpace(clip, &scene), &clipped);
        Mat4 inverse;
        const Frustum& f = scene.frustum;
        matFrustumInverse(&inverse, f.left, f.right, f.bottom, f.top, f.near, f.far);
        Vec4 world{0, 0, 0, 0};
        if (q.vertex < m) matTransform(&world, &inverse, &clipped[q.vertex]);
        else problem = "no such vertex of the clipped polygon";
        if (std::memcmp(&world.z, &q.answer, sizeof world.z) != 0) problem = "the answer is not the vertex mapped back";
        delete[] clipped;
        *variety = q.vertex;
        break;
    }
    case QUESTION_DIVIDE_FIRST:
        if ((q.answer == 1) != dividingFirstDiffers(trace->polygons[0], trace->counts[0])) problem = "dividing first says otherwise";
        *variety = static_cast<int>(q.answer);
        break;
    case QUESTION_GUARD_FATE: {
        // The triangle's fate with the guard band the question names, as the strategy decides it.
        StrategyResult* result = new StrategyResult;
        applyStrategy(result, trace->polygons[0], trace->counts[0], STRATEGY_GUARD_BAND, q.guard);
        if (q.triangle < 0 || q.triangle >= result->triangles) problem = "no such triangle";
        else if (q.answer != static_cast<float>(result->triangle[q.triangle].fate)) problem = "the answer is not the guard band's";
        if (q.guard != 2 && q.guard != 4 && q.guard != 8) problem = "a guard band of another size";
        delete result;
        *variety = static_cast<int>(q.answer) * 10 + static_cast<int>(q.guard);
        break;
    }
    case QUESTION_RIGHT_FILL: {
        // The three pictures, each shown once, the right one where the answer says, and each wrong
        // one plainly apart from it.
        std::set<int> shown(q.shown, q.shown + 3);
        if (shown != std::set<int>{PIPELINE_RIGHT, PIPELINE_AFFINE, PIPELINE_DIVIDED_T}) problem = "the pictures are not the three fills";
        else if (q.shown[static_cast<int>(q.answer)] != PIPELINE_RIGHT) problem = "the answer is not the right picture's place";
        Pixels* right = new Pixels;
        Pixels* other = new Pixels;
        ScreenVertex screen[POLYGON_ROOM];
        int m;
        drawPipeline(right, screen, &m, trace->polygons[0], VERTEX_COLOURS, trace->counts[0], PIPELINE_RIGHT);
        for (const PixelPipeline wrong : {PIPELINE_AFFINE, PIPELINE_DIVIDED_T}) {
            drawPipeline(other, screen, &m, trace->polygons[0], VERTEX_COLOURS, trace->counts[0], wrong);
            if (cellsApart(right, other, VISIBLY_APART) < PIXEL_CELLS / 16) problem = "a wrong picture looks like the right one";
        }
        delete other;
        delete right;
        *variety = static_cast<int>(q.answer);
        break;
    }
    }
    delete steps;
    delete trace;
    return problem;
}

TEST_F(TimelineTest, EveryKindOfQuestionIsFoundWithTheProgramsOwnAnswer)
{
    for (int kind = 0; kind < QUESTION_KINDS; ++kind) {
        std::set<int> asked;
        for (unsigned seed = 0; seed < 400; seed += 1 + seed % 5) {
            Question q;
            ASSERT_TRUE(makeQuestion(&q, timeline.get(), kind, seed)) << "kind " << kind << ", seed " << seed;
            EXPECT_EQ(timeline->frame, q.frame);
            int variety = -1;
            EXPECT_EQ(checkQuestion(q, &variety), "") << "kind " << kind << ", seed " << seed << ", frame " << q.frame;
            asked.insert(variety);
        }
        EXPECT_GT(asked.size(), 1u) << "kind " << kind << " asks the same of every seed";
    }
}

TEST_F(TimelineTest, AQuestionIsTheSameForTheSameSeedAndNoneOutOfRange)
{
    Question a, b;
    ASSERT_TRUE(makeQuestion(&a, timeline.get(), QUESTION_EDGE_CASE, 4711));
    goToFrame(timeline.get(), 3);
    ASSERT_TRUE(makeQuestion(&b, timeline.get(), QUESTION_EDGE_CASE, 4711));
    EXPECT_TRUE(a.frame == b.frame && a.pass == b.pass && a.edge == b.edge && a.answer == b.answer);
    goToFrame(timeline.get(), 7);
    for (const auto& [kind, seed] : {std::pair<int, unsigned>{-1, 1}, {QUESTION_KINDS, 1}, {0, LAST_SEED + 1}}) {
        EXPECT_FALSE(makeQuestion(&a, timeline.get(), kind, seed));
        EXPECT_EQ(timeline->frame, 7);
    }
}

}  // namespace

namespace {

TEST_F(TimelineTest, TheGradingsCasesAreMadeAndTheirFramesShowWhatTheyAreFor)
{
    const long long start = timeline->frame;
    int made = 0, behind = 0, outside = 0;
    for (int i = 0; i < CLIP_CASES; ++i) {
        ClipCase c;
        ASSERT_TRUE(clipCase(&c, timeline.get(), i)) << "case " << i;
        ++made;
        EXPECT_EQ(c.plane, i % 6);
        EXPECT_TRUE(c.count >= 3 && c.count <= MOST_VERTICES) << "case " << i;
        for (int k = 0; k < c.count; ++k) EXPECT_TRUE(std::isfinite(c.vertices[k].x + c.vertices[k].y + c.vertices[k].z + c.vertices[k].w));
        if (c.source == CASE_FRAME_BEHIND) {
            for (int k = 0; k < c.count; ++k) behind += c.vertices[k].w < 0;
            // The frame's own square, as the running program has it there.
            goToFrame(timeline.get(), c.frame);
            Vec4 square[SQUARE_VERTICES];
            ASSERT_EQ(frameClipSpace(square, &scene), c.count);
            EXPECT_TRUE(sameBits(square, c.vertices, sizeof square));
            goToFrame(timeline.get(), start);
        }
        Vec4 out[POLYGON_ROOM];
        if (c.source == CASE_OUTSIDE && clipToPlane(c.vertices, c.count, out, c.plane) == 0) ++outside;
    }
    EXPECT_EQ(made, CLIP_CASES);
    EXPECT_GT(behind, 0);
    EXPECT_EQ(outside, 1);  // wholly outside one plane, the right
    EXPECT_EQ(timeline->frame, start);
    ClipCase none;
    EXPECT_FALSE(clipCase(&none, timeline.get(), CLIP_CASES));
    EXPECT_FALSE(clipCase(&none, timeline.get(), -1));
}

}  // namespace
