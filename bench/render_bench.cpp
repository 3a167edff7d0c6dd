// Full-frame drawing time: the 3D scene through the lighting shader plus the interface, in a
// real window (Xvfb is fine), at capacity (1000 enemies of all kinds, 1000 projectiles) at
// two window sizes, and the cost of a running GIF recording on a typical frame.
// Prints the median milliseconds per frame and the 3D scene's share of it.
//
//   KORVENDAL_BENCH_COUNT=n   enemies and projectiles in the capacity runs (default 1000)
//   KORVENDAL_BENCH_SHOT=file save one frame of a busy field with the interface (PNG)
#include "../tests/window/busy_scene.h"
#include "core/game_state.h"
#include "interface/interface.h"
#include "presentation/camera_rig.h"
#include "presentation/lighting.h"
#include "presentation/scene_models.h"
#include "presentation/scene_render.h"
#include "presentation/screen_recorder.h"
#include "program/program.h"

#include <GL/gl.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <time.h>
#include <vector>

namespace {

constexpr int FRAMES = 150;
constexpr int WARM_UP_FRAMES = 10;

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void ResizeWindow(int width, int height)
{
    SetWindowSize(width, height);
    SetWindowPosition(0, 0);
    monitorWidth = width; // the interface anchors on these
    monitorHeight = height;
    // Let the resize reach the framebuffer before timing
    for (int i = 0; i < 3; i++) {
        BeginDrawing();
        ClearBackground(BACKGROUND_COLOR);
        EndDrawing();
    }
}

struct FrameTimes {
    double frame;
    double scene;
    double cpu; // processor time of all the process's threads per frame: steadier on a busy machine
};

double ProcessCpuMilliseconds()
{
    timespec t = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// The frame loop's drawing, as main runs it, timed
FrameTimes MeasureFrames()
{
    std::vector<double> frameMs, sceneMs, cpuMs;
    for (int frame = 0; frame < WARM_UP_FRAMES + FRAMES; frame++) {
        const double cpuStart = ProcessCpuMilliseconds();
        const Clock::time_point start = Clock::now();
        UpdateCameraRig(0.0f);
        BeginDrawing();
        ClearBackground(BACKGROUND_COLOR);
        BeginMode3D(cameraRig.camera);
        DrawScene();
        EndMode3D();
        glFinish(); // the software renderer works lazily: count its work in the scene
        const Clock::time_point sceneEnd = Clock::now();
        DrawInterface(InterfaceAnchors{monitorWidth, monitorHeight});
        UpdateScreenRecording();
        EndDrawing();
        glFinish();
        const Clock::time_point end = Clock::now();
        if (frame >= WARM_UP_FRAMES) {
            frameMs.push_back(Milliseconds(end - start));
            sceneMs.push_back(Milliseconds(sceneEnd - start));
            cpuMs.push_back(ProcessCpuMilliseconds() - cpuStart);
        }
    }
    return FrameTimes{Median(frameMs), Median(sceneMs), Median(cpuMs)};
}

void ReportCapacity(int width, int height)
{
    ResizeWindow(width, height);
    const FrameTimes t = MeasureFrames();
    std::printf("capacity %4d x %4d, %-11s: %7.2f ms per frame (median of %d), 3D scene %7.2f ms = %3.0f %%, "
                "processor time %7.2f ms\n",
                width, height, sceneInstancing ? "instanced" : "one by one", t.frame, FRAMES, t.scene,
                100.0 * t.scene / t.frame, t.cpu);
}

void ReportRecording(int width, int height)
{
    ResizeWindow(width, height);
    FillBusyScene(60, 20);
    const FrameTimes plain = MeasureFrames();

    const std::filesystem::path home = std::filesystem::current_path();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "korvendal-bench-gif";
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    ToggleScreenRecording();
    const FrameTimes recorded = MeasureFrames();
    ToggleScreenRecording();
    std::filesystem::current_path(home);
    std::filesystem::remove_all(folder);

    std::printf("typical  %4d x %4d (60 enemies, 20 projectiles): %6.2f ms per frame (processor %6.2f ms), "
                "%6.2f ms while recording a GIF (processor %6.2f ms)\n",
                width, height, plain.frame, plain.cpu, recorded.frame, recorded.cpu);
}

} // namespace

// Peak resident set of the whole process: a game at capacity with its window, models and shader
static void ReportPeakMemory()
{
    FILE *status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return;
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::strncmp(line, "VmHWM:", 6) == 0)
            std::printf("peak resident memory at capacity: %s", line + 6);
    std::fclose(status);
}

int main()
{
    SetTraceLogLevel(LOG_WARNING);
    // The game's own start-up, without the audio device
    OpenGameWindow();
    InitGame();
    PrepareSceneRendering();
    LoadInterfaceStyle();
    InitCameraRig();
    BuildSceneryModels();
    InitSceneLighting();

    if (const char *shot = std::getenv("KORVENDAL_BENCH_SHOT")) {
        ResizeWindow(1920, 1080);
        FillBusyScene(90, 40);
        game.money = 1240;
        game.score = 213;
        game.towerHealth = 14;
        game.level = 14;
        BeginDrawing();
        ClearBackground(BACKGROUND_COLOR);
        BeginMode3D(cameraRig.camera);
        DrawScene();
        EndMode3D();
        DrawInterface(InterfaceAnchors{monitorWidth, monitorHeight});
        EndDrawing();
        TakeScreenshot(shot); // of the frame just presented
        CloseWindow();
        return 0;
    }

    // The table sizes can be lowered for comparisons: KORVENDAL_BENCH_COUNT=0 draws the bare field
    const char *count = std::getenv("KORVENDAL_BENCH_COUNT");
    const int actors = count ? std::clamp(std::atoi(count), 0, MAX_ENEMIES) : MAX_ENEMIES;
    FillBusyScene(actors, actors);
    std::printf("%d enemies, %d projectiles, no frame cap, %s\n", game.enemies.count, game.projectiles.count,
                glGetString(GL_RENDERER));
    ReportCapacity(1280, 720);
    ReportCapacity(1920, 1080);
    sceneInstancing = false; // the same picture with one draw per actor, for comparison
    ReportCapacity(1280, 720);
    sceneInstancing = true;
    ReportRecording(1920, 1080);
    ReportPeakMemory();
    CloseWindow();
    return 0;
}
