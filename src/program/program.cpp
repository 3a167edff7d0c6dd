/**********************************************************************************************
 *  program.cpp - the start-up steps and the body of the frame loop, the same on every platform
 *
 *  What differs lives beside it: program_desktop.cpp (Linux and Windows), program_web.cpp (a
 *  browser page), platform_posix.cpp and platform_windows.cpp.
 **********************************************************************************************/
#include "program/program.h"

#include "interface/interface.h"
#include "interface/pointer_input.h"
#include "interface/widgets.h"
#include "presentation/camera_rig.h"
#include "presentation/lighting.h"
#include "presentation/scene_models.h"
#include "presentation/scene_render.h"
#include "presentation/sound_bank.h"
#include "program/exit_signals.h"
#include "program/replay.h"
#include "raylib.h"
#include "towers/game_api.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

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

FrameInput ReadCommonDeviceInput()
{
    FrameInput in = {};
    in.frameTime = GetFrameTime();
    in.screenWidth = monitorWidth;
    in.screenHeight = monitorHeight;
    in.density = screenDensity;
    in.pointer = ReadPointerDevices();
    if (IsKeyDown(KEY_A)) in.keys |= KEY_BIT_PAN_LEFT;
    if (IsKeyDown(KEY_D)) in.keys |= KEY_BIT_PAN_RIGHT;
    if (IsKeyDown(KEY_W)) in.keys |= KEY_BIT_PAN_UP;
    if (IsKeyDown(KEY_S)) in.keys |= KEY_BIT_PAN_DOWN;
    in.quit = WindowShouldClose() || ExitSignalReceived();
    return in;
}

CameraControls CameraControlsOf(const FrameInput &input)
{
    CameraControls c = {};
    c.panLeft = (input.keys & KEY_BIT_PAN_LEFT) != 0;
    c.panRight = (input.keys & KEY_BIT_PAN_RIGHT) != 0;
    c.panUp = (input.keys & KEY_BIT_PAN_UP) != 0;
    c.panDown = (input.keys & KEY_BIT_PAN_DOWN) != 0;
    c.wheel = input.pointer.wheel;
    c.touch = input.touch;
    c.screenHeight = input.screenHeight;
    return c;
}

// The cues of a frame a replay shows, both the step's and the interface's, and how often each
// kind was asked for since the replay began
static std::vector<Cue> shownCues;
static std::array<long, CUE_COUNT> replayedCueCounts{};

// The frame's cues played, or dropped where no one can hear them yet
static void HearCues(bool answersPress)
{
    if (IsReplaying())
        for (Cue c : game.cues)
            replayedCueCounts[static_cast<size_t>(c)]++;
    if (FrameIsShown()) shownCues.insert(shownCues.end(), game.cues.begin(), game.cues.end());
    if (CanHearCues(answersPress))
        PlayCues();
    else
        DropCues();
}

// A replay's "show": what the frame drew and asked to be heard, and where the camera stood,
// for whoever watches the replay (a test reads these lines)
static std::vector<std::string> shownTexts;

static void PrintShownFrame()
{
    const long frame = PlayedFrames();
    std::string texts;
    for (const std::string &t : shownTexts)
        texts += (texts.empty() ? "" : "|") + t;
    std::printf("replay: frame %ld text %s\n", frame, texts.c_str());
    std::string cues;
    for (Cue c : shownCues)
        cues += std::string(cues.empty() ? "" : " ") + CueName(c);
    std::printf("replay: frame %ld cues %s\n", frame, cues.c_str());
    std::string heard;
    for (int c = 0; c < CUE_COUNT; c++)
        heard += std::string(heard.empty() ? "" : " ") + CueName(static_cast<Cue>(c)) + " " +
                 std::to_string(replayedCueCounts[static_cast<size_t>(c)]);
    std::printf("replay: frame %ld heard %s\n", frame, heard.c_str());
    std::printf("replay: frame %ld state money %d score %d health %d level %d priorities %d %d enemies %d "
                "projectiles %d scale %.2f fits %d\n",
                frame, game.money, game.score, game.towerHealth, game.level, game.singlePriority,
                game.splashPriority, game.enemies.count, game.projectiles.count,
                static_cast<double>(GetInterfaceScale()), interfaceFits ? 1 : 0);
    const Vector3 eye = cameraRig.camera.position, goal = cameraRig.desiredPosition;
    std::printf("replay: frame %ld camera %.3f %.3f %.3f goal %.3f %.3f %.3f\n", frame,
                static_cast<double>(eye.x), static_cast<double>(eye.y), static_cast<double>(eye.z),
                static_cast<double>(goal.x), static_cast<double>(goal.y), static_cast<double>(goal.z));
    std::fflush(stdout);
}

static void DrawSceneContents();
static RenderTexture2D UnseenTarget();
static void DrawInterfaceContents(bool screenshot, bool toggleRecording);

void RunFrame(const FrameInput &input)
{
    // The screen the frame is laid out on: the devices' own, or the one a replay was made on
    monitorWidth = input.screenWidth;
    monitorHeight = input.screenHeight;
    screenDensity = input.density;
    SetInterfacePointer(input.pointer);
    const bool shown = FrameIsShown();
    if (shown) {
        shownTexts.clear();
        shownCues.clear();
        drawnTextLog = &shownTexts;
    }

    const float dt = CapFrameTime(input.frameTime);
    UpdateCameraRig(dt, CameraControlsOf(input));
    StepGame(dt);
    HearCues(false); // heard in the frame that decided them, before it is drawn
    // A replay played fast puts on the screen only the frames it shows or shoots and one in
    // REPLAY_DRAW_EVERY. The others draw no 3D scene, which changes nothing of the game, and
    // their interface (whose controls take the frame's presses) goes into a target of one pixel,
    // which costs the renderer next to nothing: half the time of a replay drawn whole
    const bool unseen = IsReplaying() && !ReplayAtGamePace() && !shown && !input.screenshot &&
                        !CapturingEveryFrame() && PlayedFrames() % REPLAY_DRAW_EVERY != 0;
    if (unseen) {
        BeginTextureMode(UnseenTarget());
        DrawInterfaceContents(false, false);
        EndTextureMode();
        PollInputEvents(); // as EndDrawing would: the window's close is still heard
    } else {
        DrawFrameScene();
        FinishFrame(input.screenshot, input.toggleRecording);
    }

    if (shown) {
        drawnTextLog = nullptr;
        PrintShownFrame();
    }
    AfterFrame(input);
}

void DrawFrame()
{
    DrawFrameScene();
    FinishFrame();
}

// Cleared to the background, the 3D scene drawn
static void DrawSceneContents()
{
    ClearBackground(BACKGROUND_COLOR);
    BeginMode3D(cameraRig.camera);
    DrawScene();
    EndMode3D();
}

void DrawFrameScene()
{
    BeginDrawing();
    DrawSceneContents();
}

// The target of a replay's frames that are not put on the screen
static RenderTexture2D UnseenTarget()
{
    static RenderTexture2D target = LoadRenderTexture(1, 1);
    return target;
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

// The interface and its cues, the capture
static void DrawInterfaceContents(bool screenshot, bool toggleRecording)
{
    ScaleInterface();
    if (DrawInterface(InterfaceAnchors{monitorWidth, monitorHeight})) exitRequested = true;
    HearCues(true); // the interface's clicks and purchases
    CaptureFrame(screenshot, toggleRecording);
}

void FinishFrame(bool screenshot, bool toggleRecording)
{
    DrawInterfaceContents(screenshot, toggleRecording);
    EndDrawing();
}
