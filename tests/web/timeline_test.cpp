// The page's timeline (web/page/page.h), which counts, replays and revisits frames: every way to a
// frame is bit for bit the running program's. Compiled to WebAssembly and run under Node.js, as the
// page runs it.
#include "tests/web/moments.h"
#include "web/page/page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstring>
#include <memory>
#include <vector>

namespace {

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

}  // namespace
