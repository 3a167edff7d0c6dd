/**********************************************************************************************
 *  program.cpp - the start-up steps and the body of the frame loop
 **********************************************************************************************/
#include "program/program.h"

#include "interface/interface.h"
#include "presentation/camera_rig.h"
#include "presentation/lighting.h"
#include "presentation/scene_models.h"
#include "presentation/scene_render.h"
#include "presentation/screen_recorder.h"
#include "presentation/sound_bank.h"
#include "program/exit_signals.h"
#include "raylib.h"
#include "towers/game_api.h"

#include <algorithm>

int monitorWidth = 0;
int monitorHeight = 0;
bool exitRequested = false;

// Direction of the one light; it shines from above, slightly toward the camera's side
constexpr Vector3 MAIN_LIGHT_TARGET = {-0.2f, -0.6f, 0.1f};

void OpenGameWindow()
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

void InitGame()
{
    ResetGame();
    LoadSoundBank();
    FillRouteTables();
    BuildActorModels();
}

void InitSceneLighting()
{
    lightingShader = LoadLightingShader();
    ApplySceneMaterials(lightingShader);
    mainLight = AddSceneLight(0, Vector3{0.0f, 0.0f, 0.0f}, MAIN_LIGHT_TARGET, WHITE, lightingShader);
    UploadSceneLight(lightingShader, mainLight);
}

void ResetLoopState()
{
    exitRequested = false;
    interfaceState = InterfaceState{};
}

float CapFrameTime(float frameTime) { return std::min(frameTime, MAX_FRAME_TIME); }

void UpdateFrame(float dt)
{
    UpdateCameraRig(dt);
    StepGame(dt);
    PlayCues(); // heard in the frame that decided them, before it is drawn
}

void DrawFrame()
{
    BeginDrawing();
    ClearBackground(BACKGROUND_COLOR);
    BeginMode3D(cameraRig.camera);
    DrawScene();
    EndMode3D();
    if (DrawInterface(InterfaceAnchors{monitorWidth, monitorHeight})) exitRequested = true;
    PlayCues(); // the interface's clicks and purchases
    UpdateScreenRecording();
    EndDrawing();
}

void RunFrameLoop()
{
    if (WindowShouldClose()) return;
    while (!exitRequested) {
        UpdateFrame(CapFrameTime(GetFrameTime()));
        DrawFrame();
        if (WindowShouldClose() || ExitSignalReceived()) break;
    }
}
