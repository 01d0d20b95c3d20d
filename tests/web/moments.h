// The program's scene at a moment of its motion, for the page's tests to compare bit for bit with
// the running program's.
#pragma once

#include "web/page/page.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

inline bool sameBits(const void* a, const void* b, size_t size) { return std::memcmp(a, b, size) == 0; }

// The motion and world vertices of the program's scene, to compare bit for bit.
struct Moment {
    Vec3 position, velocity;
    float spinAngle[3];
    Vec4 worldVertices[SQUARE_VERTICES];
};

inline Moment momentOfScene()
{
    Moment m;
    m.position = scene.position;
    m.velocity = scene.velocity;
    std::memcpy(m.spinAngle, scene.spinAngle, sizeof m.spinAngle);
    std::memcpy(m.worldVertices, scene.worldVertices, sizeof m.worldVertices);
    return m;
}

// n frames of the running program from the start: a display's animation step each.
inline Moment runFromStart(long long n)
{
    scene = SCENE_INITIAL;
    animateScene(0);
    for (long long i = 0; i < n; ++i) animateScene(1);
    return momentOfScene();
}

// Each test starts from the program's start, with a timeline of its own.
class TimelineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene = SCENE_INITIAL;
        startTimeline(timeline.get(), &scene);
    }
    std::unique_ptr<Timeline> timeline = std::make_unique<Timeline>();
};
