// The browser's frame time and picture: the game's own start-up, then a seeded busy field.
//   frame_bench.html#shot   the desktop render benchmark's picture (90 enemies, 40 projectiles,
//                           fixed status), drawn on and on for a screenshot to compare
//   frame_bench.html#bench  frames of a typical game (60 enemies, 20 projectiles) and at
//                           capacity, without a frame cap; prints the median frame time
// The frames run in a loop of main's, each measured from one frame's start to the next, a
// pixel read back at its end. Built twice: linked as the page is (frame_bench), and linked as the pages
// were before (frame_bench_before), where raylib's event poll in EndDrawing gives the browser a
// turn through Asyncify. The game's own frames are the browser's (emscripten_set_main_loop).
#include "../tests/window/busy_scene.h"
#include "core/game_state.h"
#include "interface/interface.h"
#include "presentation/camera_rig.h"
#include "presentation/scene_models.h"
#include "presentation/scene_render.h"
#include "program/program.h"

#include <GLES3/gl3.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <emscripten.h>
#include <iterator>
#include <vector>

namespace {

constexpr int FRAMES = 150;
constexpr int WARM_UP_FRAMES = 15;

struct BenchScene {
    const char *what;
    int enemies;
    int projectiles;
};
const BenchScene SCENES[] = {{"typical", 60, 20}, {"capacity", MAX_ENEMIES, MAX_PROJECTILES}};

void DrawOneFrame()
{
    UpdateCameraRig(0.0f); // as the game draws it: the camera rig hands the shader the eye
    DrawFrame();           // the program's own frame
    // Reading a pixel back waits until the browser's GPU process has drawn the whole frame
    // (a glFinish in Chromium does not wait for it)
    unsigned char pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    static bool started = false;
    if (!started) {
        started = true;
        EM_ASM({
            if (typeof window.korvendalStarted == 'function') window.korvendalStarted();
        });
    }
}

bool benchDone = false;

// #bench: the frames of each scene in turn, as fast as the browser runs them
void BenchFrame()
{
    static size_t scene = 0;
    static int frame = 0;
    static double last = 0.0;
    static std::vector<double> ms;
    if (frame == 0) {
        FillBusyScene(SCENES[scene].enemies, SCENES[scene].projectiles);
        last = emscripten_get_now();
    }
    DrawOneFrame();
    const double now = emscripten_get_now();
    if (frame >= WARM_UP_FRAMES) ms.push_back(now - last);
    last = now;
    if (++frame < WARM_UP_FRAMES + FRAMES) return;

    std::sort(ms.begin(), ms.end());
    std::printf("KORVENDAL BENCH: %d x %d, %s (%d enemies, %d projectiles): %.1f ms per frame\n",
                monitorWidth, monitorHeight, SCENES[scene].what, SCENES[scene].enemies,
                SCENES[scene].projectiles, ms[ms.size() / 2]);
    ms.clear();
    frame = 0;
    if (++scene < std::size(SCENES)) return;
    std::printf("KORVENDAL BENCH: done\n");
    benchDone = true;
}

// #shot: the seeded picture, drawn on and on for a screenshot
void ShotFrame()
{
    static int frame = 0;
    DrawOneFrame();
    if (++frame == 10) std::printf("KORVENDAL BENCH: shot ready\n");
}

} // namespace

int main()
{
    SetTraceLogLevel(LOG_WARNING);
    StartGameWithoutSound();
    SetTargetFPS(0);

    char mode[16] = {};
    const char *hash = emscripten_run_script_string("location.hash");
    std::strncpy(mode, hash, sizeof(mode) - 1);

    if (std::strcmp(mode, "#shot") == 0) {
        FillPictureScene();
        emscripten_set_main_loop(ShotFrame, 0, true);
    }
    while (!benchDone)
        BenchFrame();
    CloseWindow();
    return 0;
}
