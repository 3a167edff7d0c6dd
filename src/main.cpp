/**********************************************************************************************
 *  Korvendal - a tower stands on a stepped base; enemies walk its rings and climb it
 *
 *  main opens the window and the audio device, prepares the game and the scene, and runs
 *  the frame loop: camera, game updates, 3D scene, interface, present.
 **********************************************************************************************/
#include "core/game_state.h"
#include "core/program.h"
#include "interface/interface.h"
#include "presentation/camera_rig.h"
#include "presentation/lighting.h"
#include "presentation/scene_models.h"
#include "presentation/scene_render.h"
#include "presentation/screen_recorder.h"
#include "program/exit_signals.h"
#include "raylib.h"

static void OpenGameWindow()
{
    InitWindow(WINDOW_WIDTH, WINDOW_HEIGHT, "Korvendal");
    SetWindowState(FLAG_WINDOW_UNDECORATED);

    int monitor = GetCurrentMonitor();
    monitorWidth = GetMonitorWidth(monitor);
    monitorHeight = GetMonitorHeight(monitor);
    // A monitor that cannot be queried reports 0: keep the window as opened
    if (monitorWidth <= 0 || monitorHeight <= 0) {
        monitorWidth = WINDOW_WIDTH;
        monitorHeight = WINDOW_HEIGHT;
    }
    SetWindowSize(monitorWidth, monitorHeight);
    SetWindowPosition(0, 0);
}

static void DrawFrame()
{
    BeginDrawing();
    ClearBackground(BACKGROUND_COLOR);
    BeginMode3D(cameraRig.camera);
    DrawScene();
    EndMode3D();
    DrawInterface();
    UpdateScreenRecording();
    EndDrawing();
}

int main()
{
    InstallExitSignalHandlers();
    OpenGameWindow();
    InitAudioDevice();
    InitGame();
    LoadInterfaceStyle();
    InitCameraRig();
    BuildSceneryModels();

    lightingShader = LoadLightingShader();
    ApplySceneMaterials(lightingShader);
    mainLight = AddSceneLight(0, Vector3{0.0f, 0.0f, 0.0f}, Vector3{-0.2f, -0.6f, 0.1f}, WHITE, lightingShader);
    UploadSceneLight(lightingShader, mainLight);

    // raylib 6 has no camera modes to select: the rig steers the camera itself
    SetTargetFPS(60);
    exitRequested = false;
    interfaceState = InterfaceState{};

    if (!WindowShouldClose()) {
        while (!exitRequested) {
            float dt = CapFrameTime(GetFrameTime());
            UpdateCameraRig(dt);
            UpdateGame(dt);
            DrawFrame();
            if (WindowShouldClose() || ExitSignalReceived()) break;
        }
    }

    StopScreenRecording(); // an open GIF gets its trailer
    CloseWindow();
    return 0;
}
