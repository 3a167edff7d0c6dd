// The browser's frame time and picture: the game's own start-up, then a seeded busy field.
//   frame_bench.html#shot   the desktop render benchmark's picture (90 enemies, 40 projectiles,
//                           fixed status), drawn on and on for a screenshot to compare
//   frame_bench.html#bench  frames of a typical game (60 enemies, 20 projectiles) and at
//                           capacity, without a frame cap; prints the median frame time
// Each frame is measured from one frame's start to the next, the browser's own presenting
// and the GPU process's drawing included.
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
#include <vector>

namespace {

constexpr int FRAMES = 150;
constexpr int WARM_UP_FRAMES = 15;

void DrawOneFrame()
{
    DrawSceneIntoNewFrame();
    DrawInterface(InterfaceAnchors{monitorWidth, monitorHeight});
    EndDrawing(); // yields to the browser, which presents the frame
    glFinish();   // and waits until the browser's GPU process has drawn it all
}

double MedianFrameMs(int enemies, int projectiles)
{
    FillBusyScene(enemies, projectiles);
    std::vector<double> ms;
    double last = emscripten_get_now();
    for (int frame = 0; frame < WARM_UP_FRAMES + FRAMES; frame++) {
        DrawOneFrame();
        const double now = emscripten_get_now();
        if (frame >= WARM_UP_FRAMES) ms.push_back(now - last);
        last = now;
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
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
        for (int frame = 0;; frame++) {
            DrawOneFrame();
            if (frame == 10) std::printf("KORVENDAL BENCH: shot ready\n");
        }
    }

    std::printf("KORVENDAL BENCH: %d x %d, typical (60 enemies, 20 projectiles): %.1f ms per frame\n",
                monitorWidth, monitorHeight, MedianFrameMs(60, 20));
    std::printf("KORVENDAL BENCH: %d x %d, capacity (%d enemies, %d projectiles): %.1f ms per frame\n",
                monitorWidth, monitorHeight, MAX_ENEMIES, MAX_PROJECTILES,
                MedianFrameMs(MAX_ENEMIES, MAX_PROJECTILES));
    std::printf("KORVENDAL BENCH: done\n");
    CloseWindow();
    return 0;
}
