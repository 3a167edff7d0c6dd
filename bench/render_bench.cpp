// Full-frame drawing time at capacity: 1000 enemies of all kinds and 1000 projectiles,
// drawn through the real window and the lighting shader, at two window sizes.
// Run on a display (Xvfb is fine): prints milliseconds per frame and the 3D scene's share.
#include "../tests/window/busy_scene.h"
#include "core/game_state.h"
#include "presentation/camera_rig.h"
#include "presentation/lighting.h"
#include "presentation/scene_models.h"
#include "presentation/scene_render.h"

#include <GL/gl.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

void MeasureSize(int width, int height)
{
    SetWindowSize(width, height);
    SetWindowPosition(0, 0);
    // Let the resize reach the framebuffer before timing
    for (int i = 0; i < 3; i++) {
        BeginDrawing();
        ClearBackground(BACKGROUND_COLOR);
        EndDrawing();
    }

    std::vector<double> frameMs, sceneMs;
    for (int frame = 0; frame < WARM_UP_FRAMES + FRAMES; frame++) {
        const Clock::time_point start = Clock::now();
        UpdateCameraRig(0.0f);
        BeginDrawing();
        ClearBackground(BACKGROUND_COLOR);
        BeginMode3D(cameraRig.camera);
        DrawScene();
        EndMode3D();
        glFinish(); // the software renderer works lazily: count its work in the scene
        const Clock::time_point sceneEnd = Clock::now();
        DrawFPS(10, 10);
        EndDrawing();
        const Clock::time_point end = Clock::now();
        if (frame >= WARM_UP_FRAMES) {
            frameMs.push_back(Milliseconds(end - start));
            sceneMs.push_back(Milliseconds(sceneEnd - start));
        }
    }
    const double frame = Median(frameMs);
    const double scene = Median(sceneMs);
    std::printf("%4d x %4d: %7.2f ms per frame (median of %d), 3D scene %7.2f ms = %3.0f %%, "
                "window %d x %d\n",
                width, height, frame, FRAMES, scene, 100.0 * scene / frame, GetScreenWidth(),
                GetScreenHeight());
}

} // namespace

int main()
{
    SetTraceLogLevel(LOG_WARNING);
    InitWindow(1280, 720, "Korvendal render bench");
    SetWindowState(FLAG_WINDOW_UNDECORATED);
    InitGame();
    InitCameraRig();
    BuildSceneryModels();
    lightingShader = LoadLightingShader();
    ApplySceneMaterials(lightingShader);
    mainLight =
        AddSceneLight(0, Vector3{0.0f, 0.0f, 0.0f}, Vector3{-0.2f, -0.6f, 0.1f}, WHITE, lightingShader);
    UploadSceneLight(lightingShader, mainLight);
    // The table sizes can be lowered for comparisons: KORVENDAL_BENCH_COUNT=0 draws the bare field
    const char *count = std::getenv("KORVENDAL_BENCH_COUNT");
    const int actors = count ? std::clamp(std::atoi(count), 0, MAX_ENEMIES) : MAX_ENEMIES;
    FillBusyScene(actors, actors);

    std::printf("%d enemies, %d projectiles, no frame cap\n", game.enemies.count, game.projectiles.count);
    MeasureSize(1280, 720);
    MeasureSize(1920, 1080);

    if (const char *shot = std::getenv("KORVENDAL_BENCH_SHOT")) {
        BeginDrawing();
        ClearBackground(BACKGROUND_COLOR);
        BeginMode3D(cameraRig.camera);
        DrawScene();
        EndMode3D();
        EndDrawing();
        TakeScreenshot(shot);
    }
    CloseWindow();
    return 0;
}
