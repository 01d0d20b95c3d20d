// The page's big pixels held to real OpenGL: the same coloured polygon drawn by Mesa with smooth
// shading and GL_PERSPECTIVE_CORRECTION_HINT at GL_NICEST into a 32 x 32 viewport, whose pixel
// centres are the big pixels' centres, and read back. OpenGL clips and interpolates on its own;
// each pixel both fill must agree within 2/255 a channel with the page's perspective-correct
// colour, and the affine fill must not, where the picture is foreshortened.
#include "web/page/page.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr float MOST_APART = 2.0f / 255;

struct Readback {
    float rgb[PIXEL_CELLS][3];  // row by row from the top, as the big pixels count
    bool covered[PIXEL_CELLS];
};

// The polygon drawn as OpenGL draws it: clip-space vertices with an identity projection (OpenGL
// clips them against -w <= x, y, z <= w itself), each with its colour (or all white), into the
// 32 x 32 viewport on black, and read back, bottom row first.
std::vector<float> drawOnce(const Vec4* clip, const Colour* colours, int n)
{
    glViewport(0, 0, PIXEL_GRID, PIXEL_GRID);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_DITHER);
    glDisable(GL_CULL_FACE);
    glShadeModel(GL_SMOOTH);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(GL_POLYGON);
    for (int i = 0; i < n; ++i) {
        if (colours) glColor3f(colours[i].r, colours[i].g, colours[i].b);
        else glColor3f(1.0f, 1.0f, 1.0f);
        glVertex4f(clip[i].x, clip[i].y, clip[i].z, clip[i].w);
    }
    glEnd();
    glFinish();
    std::vector<float> pixels(PIXEL_CELLS * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, PIXEL_GRID, PIXEL_GRID, GL_RGB, GL_FLOAT, pixels.data());
    return pixels;
}

// What OpenGL fills (drawn white on black first: the same polygon rasterizes the same), and in
// what colours, each cell as the big pixels count them, from the top row.
Readback drawWithOpenGL(const Vec4* clip, const Colour* colours, int n)
{
    const std::vector<float> coverage = drawOnce(clip, nullptr, n), colour = drawOnce(clip, colours, n);
    Readback r;
    for (int y = 0; y < PIXEL_GRID; ++y) {
        for (int x = 0; x < PIXEL_GRID; ++x) {
            const int at = (y * PIXEL_GRID + x) * 3, cell = (PIXEL_GRID - 1 - y) * PIXEL_GRID + x;
            r.covered[cell] = coverage[at] > 0.5f;
            for (int c = 0; c < 3; ++c) r.rgb[cell][c] = colour[at + c];
        }
    }
    return r;
}

// How far a cell's centre lies from the nearest edge of the polygon the page filled, in pixels.
double pixelsFromEdge(const Cell& cell, const ScreenVertex* v, int n)
{
    double nearest = INFINITY;
    const double scale = PIXEL_GRID / 2.0;
    for (int i = 0; i < n; ++i) {
        const ScreenVertex &a = v[i], &b = v[(i + 1) % n];
        const double ax = a.x * scale, ay = a.y * scale, bx = b.x * scale, by = b.y * scale;
        const double px = cell.centre[0] * scale, py = cell.centre[1] * scale;
        const double dx = bx - ax, dy = by - ay, length2 = dx * dx + dy * dy;
        double t = length2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / length2 : 0;
        t = t < 0 ? 0 : t > 1 ? 1 : t;
        nearest = std::fmin(nearest, std::hypot(px - (ax + t * dx), py - (ay + t * dy)));
    }
    return nearest;
}

float kept(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

struct Comparison {
    int both = 0;            // cells both filled
    int coverageDiffers = 0; // cells one filled, away from every edge
    int colourDiffers = 0;   // cells both filled, a channel more than MOST_APART apart
    float worst = 0;         // the largest difference of a channel where both filled
    std::string first;       // the first cell that differs, said
};

Comparison compare(const Pixels& page, const ScreenVertex* screen, int m, const Readback& gl)
{
    Comparison c;
    for (int i = 0; i < PIXEL_CELLS; ++i) {
        const Cell& cell = page.cells[i];
        if (cell.covered != gl.covered[i]) {
            // Mesa snaps to its own fixed point: a centre on an edge may fall either way.
            if (pixelsFromEdge(cell, screen, m) > 0.01) {
                ++c.coverageDiffers;
                if (c.first.empty()) c.first = "cell " + std::to_string(i) + (cell.covered ? " filled by the page only" : " filled by OpenGL only");
            }
            continue;
        }
        if (!cell.covered) continue;
        ++c.both;
        const float mine[3] = {kept(cell.colour.r), kept(cell.colour.g), kept(cell.colour.b)};
        float apart = 0;
        for (int k = 0; k < 3; ++k) apart = std::fmax(apart, std::fabs(mine[k] - gl.rgb[i][k]));
        c.worst = std::fmax(c.worst, apart);
        if (apart > MOST_APART) {
            ++c.colourDiffers;
            if (c.first.empty())
                c.first = "cell " + std::to_string(i) + ": the page's " + std::to_string(mine[0]) + ", " + std::to_string(mine[1]) + ", " +
                          std::to_string(mine[2]) + ", OpenGL's " + std::to_string(gl.rgb[i][0]) + ", " + std::to_string(gl.rgb[i][1]) + ", " +
                          std::to_string(gl.rgb[i][2]);
        }
    }
    return c;
}

struct Case {
    std::string name;
    std::vector<Vec4> clip;
};

// The square at frames of the motion (among them corners behind the eye: 19, 731, 1413), and
// learner's triangles: strongly foreshortened, one corner behind the eye, cut by four planes.
std::vector<Case> cases()
{
    static Timeline* timeline = new Timeline;
    startTimeline(timeline, &SCENE_INITIAL);
    std::vector<Case> all;
    for (const long long frame : {19LL, 60LL, 199LL, 551LL, 731LL, 928LL, 1413LL}) {
        goToFrame(timeline, frame);
        Vec4 clip[SQUARE_VERTICES];
        const int n = frameClipSpace(clip, &scene);
        all.push_back({"frame " + std::to_string(frame), std::vector<Vec4>(clip, clip + n)});
    }
    all.push_back({"a foreshortened triangle", {{-0.28f, -0.25f, 0.0f, 0.3f}, {2.5f, -2.2f, 1.0f, 3.0f}, {0.1f, 2.6f, 0.5f, 2.9f}}});
    all.push_back({"a triangle with a corner behind the eye", {{-0.5f, -0.5f, 0.0f, 1.0f}, {0.6f, -0.4f, 0.2f, 1.5f}, {0.1f, 0.8f, 0.3f, -0.4f}}});
    all.push_back({"a triangle cut by four planes", {{-2.0f, -1.5f, 0.5f, 1.0f}, {2.5f, -1.0f, 0.0f, 1.2f}, {0.0f, 3.0f, -0.5f, 0.8f}}});
    return all;
}

TEST(PixelsGlTest, EachBigPixelIsOpenGLsPerspectiveCorrectColour)
{
    for (const Case& c : cases()) {
        static Pixels page;
        static ScreenVertex screen[POLYGON_ROOM];
        int m;
        const int n = static_cast<int>(c.clip.size());
        drawPipeline(&page, screen, &m, c.clip.data(), VERTEX_COLOURS, n, PIPELINE_RIGHT);
        const Readback gl = drawWithOpenGL(c.clip.data(), VERTEX_COLOURS, n);
        const Comparison result = compare(page, screen, m, gl);
        EXPECT_GT(result.both, 10) << c.name;
        EXPECT_EQ(result.coverageDiffers, 0) << c.name << ": " << result.first;
        EXPECT_EQ(result.colourDiffers, 0) << c.name << ": " << result.first << " (worst " << result.worst * 255 << "/255)";
    }
}

// The comparison can fail: the affine fill is not OpenGL's picture where depth varies.
TEST(PixelsGlTest, TheAffineFillIsNotOpenGLs)
{
    for (const Case& c : cases()) {
        if (c.name != "frame 1413" && c.name != "a foreshortened triangle") continue;
        static Pixels page;
        static ScreenVertex screen[POLYGON_ROOM];
        int m;
        const int n = static_cast<int>(c.clip.size());
        drawPipeline(&page, screen, &m, c.clip.data(), VERTEX_COLOURS, n, PIPELINE_AFFINE);
        const Comparison result = compare(page, screen, m, drawWithOpenGL(c.clip.data(), VERTEX_COLOURS, n));
        EXPECT_GT(result.colourDiffers, result.both / 4) << c.name;
        EXPECT_GT(result.worst, 0.05f) << c.name;
    }
}

}  // namespace
