// The page's own C++ (web/page/lesson.h): the timeline that counts, replays and revisits frames,
// and the pipeline that divides by w before clipping. Compiled to WebAssembly and run under
// Node.js, as the page runs it.
#include "web/page/lesson.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstring>
#include <memory>
#include <vector>

namespace {

bool sameBits(const void* a, const void* b, size_t size) { return std::memcmp(a, b, size) == 0; }

// The motion and world vertices of the program's scene, to compare bit for bit.
struct Moment {
    Vec3 position, velocity;
    float spinAngle[3];
    Vec4 worldVertices[SQUARE_VERTICES];
};

Moment momentOfScene()
{
    Moment m;
    m.position = scene.position;
    m.velocity = scene.velocity;
    std::memcpy(m.spinAngle, scene.spinAngle, sizeof m.spinAngle);
    std::memcpy(m.worldVertices, scene.worldVertices, sizeof m.worldVertices);
    return m;
}

// n frames of the running program from the start: a display's animation step each.
Moment runFromStart(long long n)
{
    scene = SCENE_INITIAL;
    animateScene(0);
    for (long long i = 0; i < n; ++i) animateScene(1);
    return momentOfScene();
}

class TimelineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene = SCENE_INITIAL;
        startTimeline(timeline.get(), &scene);
    }
    std::unique_ptr<Timeline> timeline = std::make_unique<Timeline>();
};

TEST_F(TimelineTest, GoingToAFrameIsBitForBitTheRunningProgramsFrame)
{
    // Forwards and back, across snapshots and onto them, from the scene or from a snapshot.
    const long long frames[] = {1, 0, 2047, 2048, 2049, 7000, 4096, 4095, 2, 6999, 7001, 20000, 3};
    for (long long n : frames) {
        ASSERT_TRUE(goToFrame(timeline.get(), n));
        const Moment replayed = momentOfScene();
        EXPECT_EQ(timeline->frame, n);
        const Moment ran = runFromStart(n);
        EXPECT_TRUE(sameBits(&replayed, &ran, sizeof ran)) << "frame " << n;
        goToFrame(timeline.get(), n);  // the scene back where the timeline says it is
    }
    EXPECT_EQ(farthestKept(timeline.get()), 18432);  // snapshots at every 2048 up to 20000
}

TEST_F(TimelineTest, GoingLeavesTheViewPointerAndPauseAlone)
{
    scene.clipSpaceView = 1;
    scene.viewPitch = 12.5f;
    scene.viewYaw = -7.25f;
    scene.animating = 0;
    scene.pointerX = 31;
    scene.dragging = 1;
    goToFrame(timeline.get(), 5000);
    goToFrame(timeline.get(), 17);
    EXPECT_EQ(scene.clipSpaceView, 1);
    EXPECT_EQ(scene.viewPitch, 12.5f);
    EXPECT_EQ(scene.viewYaw, -7.25f);
    EXPECT_EQ(scene.animating, 0);
    EXPECT_EQ(scene.pointerX, 31);
    EXPECT_EQ(scene.dragging, 1);
}

TEST_F(TimelineTest, FramesOutsideTheRangeChangeNothing)
{
    goToFrame(timeline.get(), 40);
    const Moment before = momentOfScene();
    for (long long n : {-1LL, LAST_FRAME + 1, -LAST_FRAME}) {
        EXPECT_FALSE(goToFrame(timeline.get(), n)) << n;
        EXPECT_EQ(timeline->frame, 40);
        const Moment after = momentOfScene();
        EXPECT_TRUE(sameBits(&before, &after, sizeof after));
    }
}

TEST_F(TimelineTest, DrawnFramesCountOnlyWhenTheyStepAndKeepSnapshotsOnTheWay)
{
    // The page's frame loop: note the step, draw (display's animateScene), count.
    auto drawFrame = [&] {
        frameStarting(timeline.get());
        animateScene(scene.animating);
        frameDrawn(timeline.get());
    };
    for (int i = 0; i < 2050; ++i) drawFrame();
    EXPECT_EQ(timeline->frame, 2050);
    EXPECT_EQ(farthestKept(timeline.get()), 2048);
    scene.animating = 0;
    for (int i = 0; i < 10; ++i) drawFrame();
    EXPECT_EQ(timeline->frame, 2050);
    const Moment live = momentOfScene();
    const Moment ran = runFromStart(2050);
    EXPECT_TRUE(sameBits(&live, &ran, sizeof ran));
}

TEST_F(TimelineTest, EveryWayToAFrameIsBitForBitTheLiveRunsFrame)
{
    // The frames gone to below, as the running program had them.
    const long long wanted[] = {100, 2047, 2048, 2049, 4000, 4099, 4100, 4101, 6144, 6200, 9000};
    std::vector<Moment> ran;
    for (long long n : wanted) ran.push_back(runFromStart(n));
    scene = SCENE_INITIAL;
    startTimeline(timeline.get(), &scene);

    // The program runs by itself to frame 4100, keeping snapshots at 2048 and 4096 as it goes,
    // and is paused there.
    for (int i = 0; i < 4100; ++i) {
        frameStarting(timeline.get());
        animateScene(scene.animating);
        frameDrawn(timeline.get());
    }
    scene.animating = 0;
    ASSERT_EQ(farthestKept(timeline.get()), 4096);

    // Each way of reaching a frame, in this order: from the start's snapshot; onto and from the
    // snapshots the run kept; from the scene itself (the frame before); a jump past the farthest
    // snapshot, which keeps 6144 and 8192 on its way; and from a snapshot kept on that jump.
    const struct {
        long long frame;
        const char* way;
    } ways[] = {{100, "from the start"},
                {2048, "onto a snapshot kept while running"},
                {2049, "from a snapshot kept while running"},
                {2047, "from the start, below the first kept snapshot"},
                {4000, "from a snapshot kept while running"},
                {4099, "from the last snapshot kept while running"},
                {4100, "from the scene itself"},
                {4101, "from the scene itself, one on"},
                {9000, "a jump past the snapshots kept"},
                {6200, "from a snapshot kept on the jump"},
                {6144, "onto a snapshot kept on the jump"}};
    for (const auto& w : ways) {
        ASSERT_TRUE(goToFrame(timeline.get(), w.frame));
        EXPECT_EQ(timeline->frame, w.frame);
        const Moment reached = momentOfScene();
        const size_t k = std::find(std::begin(wanted), std::end(wanted), w.frame) - std::begin(wanted);
        ASSERT_LT(k, ran.size());
        EXPECT_TRUE(sameBits(&reached, &ran[k], sizeof reached)) << "frame " << w.frame << ", " << w.way;
    }
    EXPECT_EQ(farthestKept(timeline.get()), 8192);
}

TEST_F(TimelineTest, ASquarePlacedOffTheMotionIsBroughtBackByGoing)
{
    goToFrame(timeline.get(), 300);
    scene.position = Vec3{0, 3, -0.5f};
    leaveTimeline(timeline.get());
    frameStarting(timeline.get());
    animateScene(1);
    frameDrawn(timeline.get());  // counted, but not on the motion's timeline
    ASSERT_TRUE(goToFrame(timeline.get(), 301));
    const Moment back = momentOfScene();
    const Moment ran = runFromStart(301);
    EXPECT_TRUE(sameBits(&back, &ran, sizeof ran));
}

// Window coordinates of a clip-space polygon, both ways, for a frame of the motion.
struct Answers {
    Vec4 clip[SQUARE_VERTICES];
    int n;
    Vec4 right[POLYGON_ROOM], first[POLYGON_ROOM];
    int nr, nd;
    int behind;
};

Answers answersAt(Timeline* timeline, long long frame)
{
    Answers a;
    goToFrame(timeline, frame);
    a.n = frameClipSpace(a.clip, &scene);
    a.nr = clipThenDivide(a.right, a.clip, a.n);
    a.nd = divideThenClip(a.first, a.clip, a.n);
    a.behind = 0;
    for (int i = 0; i < a.n; ++i) a.behind += a.clip[i].w < 0;
    return a;
}

float smallestX(const Vec4* polygon, int n)
{
    float x = INFINITY;
    for (int i = 0; i < n; ++i) x = std::fmin(x, polygon[i].x);
    return x;
}

TEST_F(TimelineTest, WhileEveryCornerIsInFrontDividingFirstAgreesToRounding)
{
    int inFront = 0;
    for (long long f = 1; f <= 100000; ++f) {
        const Answers a = answersAt(timeline.get(), f);
        if (a.behind) continue;
        ++inFront;
        ASSERT_TRUE(samePolygon(a.right, a.nr, a.first, a.nd, roundingTolerance(a.clip, a.n))) << "frame " << f;
        ASSERT_FALSE(dividingFirstDiffers(a.clip, a.n)) << "frame " << f;
    }
    EXPECT_GT(inFront, 20000);  // the property was tried on a fair share of the run
}

TEST_F(TimelineTest, ACornerBehindTheEyeSendsDividingFirstElsewhere)
{
    // Frames of the motion with a corner behind the eye, and what each answer is: its vertex
    // count and how far left it reaches in the window.
    struct Case {
        long long frame;
        int behind, rightCount, firstCount;
        float rightLeft, firstLeft;  // smallest x; not looked at for an empty polygon
    };
    const Case cases[] = {
        {19, 1, 6, 3, -1.0f, 0.359f},    // the first: dividing first keeps a sliver on the right
        {30, 1, 7, 7, -1.0f, 0.293f},    // as many vertices, another polygon
        {58, 2, 5, 0, -0.591f, 0},       // two corners behind: dividing first draws nothing at all
        {100, 2, 5, 0, 0.035f, 0},       // nothing again, where a sliver is in view
        {300, 2, 7, 3, -1.0f, -1.0f},    // both reach the left edge, but not the same polygon
    };
    for (const Case& c : cases) {
        const Answers a = answersAt(timeline.get(), c.frame);
        SCOPED_TRACE(c.frame);
        EXPECT_EQ(a.behind, c.behind);
        EXPECT_EQ(a.nr, c.rightCount);
        EXPECT_EQ(a.nd, c.firstCount);
        EXPECT_NEAR(smallestX(a.right, a.nr), c.rightLeft, 0.001f);
        if (c.firstCount) EXPECT_NEAR(smallestX(a.first, a.nd), c.firstLeft, 0.001f);
        EXPECT_TRUE(dividingFirstDiffers(a.clip, a.n));
    }
}

TEST_F(TimelineTest, TheNextFrameWhereDividingFirstDiffersIsFoundByReplay)
{
    EXPECT_EQ(nextFrameWhereDividingFirstDiffers(timeline.get(), 1000), 19);
    EXPECT_EQ(timeline->frame, 19);
    goToFrame(timeline.get(), 2);
    EXPECT_EQ(nextFrameWhereDividingFirstDiffers(timeline.get(), 10), -1);  // none in 3..12
    EXPECT_EQ(timeline->frame, 2);
    const Moment back = momentOfScene();
    const Moment ran = runFromStart(2);
    EXPECT_TRUE(sameBits(&back, &ran, sizeof ran));
}

TEST(DivideFirst, ACornerWithNoPointIsLeftOutAndNothingIsInfinite)
{
    // A square in front of the eye but for one corner, at w = 0 or so near it that x / w
    // overflows.
    for (float w : {0.0f, -0.0f, 1e-39f}) {
        const Vec4 clip[] = {{0.5f, 0.5f, 0, 1}, {-0.5f, 0.5f, 0, 1}, {-0.5f, -0.5f, 0, w}, {0.5f, -0.5f, 0, 1}};
        Vec4 first[POLYGON_ROOM], right[POLYGON_ROOM];
        const int nd = divideThenClip(first, clip, 4);
        const int nr = clipThenDivide(right, clip, 4);
        EXPECT_EQ(nd, 3) << w;
        for (int i = 0; i < nd; ++i) EXPECT_TRUE(std::isfinite(first[i].x) && std::isfinite(first[i].y)) << w;
        for (int i = 0; i < nr; ++i) EXPECT_TRUE(std::isfinite(right[i].x) && std::isfinite(right[i].y)) << w;
        Vec4 none;
        EXPECT_FALSE(divideByW(&none, &clip[2]));
        EXPECT_TRUE(std::isfinite(roundingTolerance(clip, 4)));
    }
}

TEST(DivideFirst, SamePolygonLooksAtTheOutlineNotTheVertexList)
{
    const Vec4 square[] = {{1, 1, 0, 1}, {-1, 1, 0, 1}, {-1, -1, 0, 1}, {1, -1, 0, 1}};
    // The same outline, rotated, with a vertex doubled and one slid along an edge.
    const Vec4 same[] = {{-1, 1, 0, 1}, {-1, 1, 0, 1}, {-1, -1, 0, 1}, {0.3f, -1, 0, 1}, {1, -1, 0, 1}, {1, 1, 0, 1}};
    const Vec4 smaller[] = {{0.9f, 0.9f, 0, 1}, {-1, 1, 0, 1}, {-1, -1, 0, 1}, {1, -1, 0, 1}};
    EXPECT_TRUE(samePolygon(square, 4, same, 6, 1e-6f));
    EXPECT_FALSE(samePolygon(square, 4, smaller, 4, 1e-3f));
    EXPECT_FALSE(samePolygon(square, 4, square, 0, 1e-3f));
    EXPECT_TRUE(samePolygon(square, 0, square, 0, 1e-3f));
}

}  // namespace
