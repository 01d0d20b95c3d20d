// The pipeline that divides by w before clipping (web/page/page.h), against the right answer, on
// the motion's frames and on polygons with a corner at w = 0. Compiled to WebAssembly and run under
// Node.js, as the page runs it.
#include "tests/web/moments.h"
#include "web/page/page.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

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
