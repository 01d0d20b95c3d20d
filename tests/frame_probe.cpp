// Preloaded (LD_PRELOAD) into the real program by the memory and storm tests and by the screenshot
// script, so that they can watch its frames without the program itself printing or writing
// anything. It wraps glutSwapBuffers and the registration of the display, reshape, keyboard and
// mouse callbacks:
//   - with ORLAVANE_FRAME_COUNT_FILE set, every 250 frames it writes "FRAMES HEAP_BYTES_IN_USE" to
//     that file, replacing it whole so that a reader never sees half a line. Heap in use is malloc's
//     count of allocated bytes, which, unlike the resident size, leaves out memory the allocator
//     keeps after it is freed;
//   - with ORLAVANE_DUMP_DIR set, it saves frames FIRST, FIRST + STEP, ... (COUNT of them, from
//     ORLAVANE_DUMP_FRAMES="FIRST COUNT STEP") as DIR/frame-NNNNN.ppm, read from the back buffer
//     just before it is shown;
//   - with ORLAVANE_START_AFTER_INPUTS=K set, the program's frames do not begin (its display
//     callback is held back) until K key presses and mouse-button events have reached it, and,
//     with ORLAVANE_START_AT_SIZE="W H" set, until its reshape callback has been told that size.
//     A script's keys, drags and resizes then shape the first frame and every one after it,
//     however fast or slowly the machine runs: frame N is the same on every run;
//   - with ORLAVANE_LEAK_BYTES_PER_FRAME set, it loses that many bytes of heap every frame: a leak
//     planted on purpose, which the memory test must catch.
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <dlfcn.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Where the planted leak's blocks go; each new one makes the last unreachable.
void* volatile plantedLeak = nullptr;

void writeCount(const char* path, long frames)
{
    const std::string temporary = std::string(path) + ".new";
    if (FILE* f = std::fopen(temporary.c_str(), "w")) {
        std::fprintf(f, "%ld %zu\n", frames, mallinfo2().uordblks);
        std::fclose(f);
        std::rename(temporary.c_str(), path);
    }
}

void dumpFrame(const char* dir, long frame)
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int width = viewport[2], height = viewport[3];
    if (width <= 0 || height <= 0) return;
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());

    char name[64];
    std::snprintf(name, sizeof name, "/frame-%05ld.ppm", frame);
    if (FILE* f = std::fopen((std::string(dir) + name).c_str(), "wb")) {
        std::fprintf(f, "P6\n%d %d\n255\n", width, height);
        for (int row = height - 1; row >= 0; --row)  // OpenGL's rows run bottom to top
            std::fwrite(&pixels[static_cast<size_t>(row) * width * 3], 3, static_cast<size_t>(width), f);
        std::fclose(f);
    }
}

bool isDumped(long frame)
{
    static long first = 0, count = 0, step = 1;
    static const bool parsed = [] {
        if (const char* spec = std::getenv("ORLAVANE_DUMP_FRAMES"))
            std::sscanf(spec, "%ld %ld %ld", &first, &count, &step);
        if (step < 1) step = 1;
        return true;
    }();
    (void)parsed;
    return frame >= first && frame < first + count * step && (frame - first) % step == 0;
}

template <typename Function>
Function realFunction(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

struct Gate {
    long inputsAwaited = 0;
    int widthAwaited = -1, heightAwaited = -1;
    long inputsSeen = 0;
    int width = -1, height = -1;
    void (*display)() = nullptr;
    void (*reshape)(int, int) = nullptr;
    void (*keyboard)(unsigned char, int, int) = nullptr;
    void (*mouse)(int, int, int, int) = nullptr;
};

Gate& gate()
{
    static Gate g = [] {
        Gate made;
        if (const char* k = std::getenv("ORLAVANE_START_AFTER_INPUTS")) made.inputsAwaited = std::atol(k);
        if (const char* size = std::getenv("ORLAVANE_START_AT_SIZE"))
            std::sscanf(size, "%d %d", &made.widthAwaited, &made.heightAwaited);
        return made;
    }();
    return g;
}

bool gateOpen()
{
    const Gate& g = gate();
    return g.inputsSeen >= g.inputsAwaited &&
           (g.widthAwaited < 0 || (g.width == g.widthAwaited && g.height == g.heightAwaited));
}

void gatedDisplay()
{
    if (gateOpen() && gate().display) gate().display();
}

void gatedReshape(int width, int height)
{
    gate().width = width;
    gate().height = height;
    if (gate().reshape) gate().reshape(width, height);
}

void countedKeyboard(unsigned char key, int x, int y)
{
    ++gate().inputsSeen;
    if (gate().keyboard) gate().keyboard(key, x, y);
}

void countedMouse(int button, int state, int x, int y)
{
    ++gate().inputsSeen;
    if (gate().mouse) gate().mouse(button, state, x, y);
}

}  // namespace

extern "C" void glutDisplayFunc(void (*display)())
{
    gate().display = display;
    realFunction<void (*)(void (*)())>("glutDisplayFunc")(gatedDisplay);
}

extern "C" void glutReshapeFunc(void (*reshape)(int, int))
{
    gate().reshape = reshape;
    realFunction<void (*)(void (*)(int, int))>("glutReshapeFunc")(gatedReshape);
}

extern "C" void glutKeyboardFunc(void (*keyboard)(unsigned char, int, int))
{
    gate().keyboard = keyboard;
    realFunction<void (*)(void (*)(unsigned char, int, int))>("glutKeyboardFunc")(countedKeyboard);
}

extern "C" void glutMouseFunc(void (*mouse)(int, int, int, int))
{
    gate().mouse = mouse;
    realFunction<void (*)(void (*)(int, int, int, int))>("glutMouseFunc")(countedMouse);
}

extern "C" void glutSwapBuffers()
{
    using SwapBuffers = void (*)();
    static const auto real = reinterpret_cast<SwapBuffers>(dlsym(RTLD_NEXT, "glutSwapBuffers"));
    static const char* const countFile = std::getenv("ORLAVANE_FRAME_COUNT_FILE");
    static const char* const dumpDir = std::getenv("ORLAVANE_DUMP_DIR");
    static const char* const leak = std::getenv("ORLAVANE_LEAK_BYTES_PER_FRAME");
    static long frames = 0;

    ++frames;
    if (leak) plantedLeak = std::malloc(static_cast<size_t>(std::atol(leak)));
    if (dumpDir && isDumped(frames)) dumpFrame(dumpDir, frames);
    if (real) real();
    if (countFile && frames % 250 == 0) writeCount(countFile, frames);
}
