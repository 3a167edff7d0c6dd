/**********************************************************************************************
 *  program.cpp - the start-up steps and the body of the frame loop, the same on every platform
 *
 *  What differs lives beside it: program_desktop.cpp (Linux and Windows), program_web.cpp (a
 *  browser page), platform_posix.cpp and platform_windows.cpp.
 **********************************************************************************************/
#include "program/program.h"

#include "interface/interface.h"
#include "interface/widgets.h"
#include "presentation/camera_rig.h"
#include "presentation/lighting.h"
#include "presentation/scene_models.h"
#include "presentation/scene_render.h"
#include "presentation/sound_bank.h"
#include "raylib.h"
#include "towers/game_api.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

int monitorWidth = 0;
int monitorHeight = 0;
float screenDensity = 1.0f;
bool exitRequested = false;

// Direction of the one light; it shines from above, slightly toward the camera's side
constexpr Vector3 MAIN_LIGHT_TARGET = {-0.2f, -0.6f, 0.1f};

static std::string assetRoot;

const char *AssetRoot() { return assetRoot.c_str(); }

// KORVENDAL_LOG=debug shows the debug lines too (each sound played, with its time); anything
// else keeps raylib's usual level
void ChooseLogLevel()
{
    const char *level = std::getenv("KORVENDAL_LOG");
    if (level != nullptr && std::string_view(level) == "debug") SetTraceLogLevel(LOG_DEBUG);
}

// The assets are read from the working folder when it has them. A player who starts the
// program from another folder (a console elsewhere, a desktop menu) gets the ones beside the
// program (an unpacked archive), else the installed ones (../share/games/korvendal beside the
// program's folder, as a system package lays them out). The working folder stays as it is:
// the captures go there.
void FindAssets()
{
    assetRoot.clear();
    if (DirectoryExists("assets")) return;
    const std::string programFolder = GetApplicationDirectory();
    for (const std::string &candidate : {programFolder, programFolder + "../share/games/korvendal/"}) {
        if (!DirectoryExists((candidate + "assets").c_str())) continue;
        assetRoot = candidate;
        TraceLog(LOG_INFO, "SYSTEM: No assets in the working folder: reading them from %sassets",
                 candidate.c_str());
        return;
    }
    // None anywhere: the loaders say what is missing
}

void InitGame()
{
    ResetGame();
    LoadGameSounds();
    FillRouteTables();
    BuildActorModels();
}

void InitSceneLighting()
{
    lightingShader = LoadLightingShader(SHADER_GLSL_VERSION, AssetRoot());
    ApplySceneMaterials(lightingShader);
    mainLight = AddSceneLight(0, Vector3{0.0f, 0.0f, 0.0f}, MAIN_LIGHT_TARGET, WHITE, lightingShader);
    UploadSceneLight(lightingShader, mainLight);
}

void ResetLoopState()
{
    exitRequested = false;
    interfaceState = InterfaceState{};
}

void PrepareFrameLoop()
{
    PrepareSceneRendering(); // instance buffer for drawing crowds
    TuneMemoryForDrawing();
    LoadInterfaceStyle(AssetRoot());
    InitCameraRig();
    BuildSceneryModels();
    InitSceneLighting();
    // raylib 6 has no camera modes to select: the rig steers the camera itself
    SetTargetFPS(TARGET_FPS);
    ResetLoopState();
}

float CapFrameTime(float frameTime) { return std::min(frameTime, MAX_FRAME_TIME); }

// The frame's cues played, or dropped where no one can hear them yet
static void HearCues(bool answersPress)
{
    if (CanHearCues(answersPress))
        PlayCues();
    else
        DropCues();
}

void UpdateFrame(float dt)
{
    UpdateCameraRig(dt, PlatformCameraTouch());
    StepGame(dt);
    HearCues(false); // heard in the frame that decided them, before it is drawn
}

void DrawFrame()
{
    DrawFrameScene();
    FinishFrame();
}

void DrawFrameScene()
{
    BeginDrawing();
    ClearBackground(BACKGROUND_COLOR);
    BeginMode3D(cameraRig.camera);
    DrawScene();
    EndMode3D();
}

bool interfaceFits = true;

// The interface's scale for the screen as it is now; interfaceFits false when the layout does
// not fit it readably (a page shows a note then)
static void ScaleInterface()
{
    const InterfaceScale chosen = ChooseInterfaceScale(monitorWidth, monitorHeight, screenDensity);
    SetInterfaceScale(chosen.scale);
    interfaceFits = chosen.fits;
}

void FinishFrame()
{
    ScaleInterface();
    if (DrawInterface(InterfaceAnchors{monitorWidth, monitorHeight})) exitRequested = true;
    HearCues(true); // the interface's clicks and purchases
    CaptureFrame();
    EndDrawing();
}
