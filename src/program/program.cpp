/**********************************************************************************************
 *  program.cpp - the start-up steps and the body of the frame loop
 **********************************************************************************************/
#include "program/program.h"

#include "interface/interface.h"
#include "presentation/camera_rig.h"
#include "presentation/lighting.h"
#include "presentation/scene_models.h"
#include "presentation/scene_render.h"
#if !defined(__EMSCRIPTEN__)
#include "presentation/screen_recorder.h"
#endif
#include "presentation/sound_bank.h"
#include "program/exit_signals.h"
#include "raylib.h"
#include "towers/game_api.h"

#include <algorithm>
#include <string>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

int monitorWidth = 0;
int monitorHeight = 0;
bool exitRequested = false;

// Direction of the one light; it shines from above, slightly toward the camera's side
constexpr Vector3 MAIN_LIGHT_TARGET = {-0.2f, -0.6f, 0.1f};

#if defined(__EMSCRIPTEN__)
static int PageWidth()
{
    return EM_ASM_INT({ return window.innerWidth; });
}
static int PageHeight()
{
    return EM_ASM_INT({ return window.innerHeight; });
}

// In a page the canvas fills the browser window; Escape belongs to the browser
bool OpenGameWindow()
{
    monitorWidth = std::max(PageWidth(), 1);
    monitorHeight = std::max(PageHeight(), 1);
    InitWindow(monitorWidth, monitorHeight, "Korvendal");
    if (!IsWindowReady()) return false; // no WebGL 2 context
    SetExitKey(KEY_NULL);
    return true;
}

void FollowPageSize()
{
    const int width = PageWidth(), height = PageHeight();
    if (width <= 0 || height <= 0 || (width == monitorWidth && height == monitorHeight)) return;
    monitorWidth = width;
    monitorHeight = height;
    SetWindowSize(width, height);
    // The web backend resizes the canvas and viewport but not the size the 3D projection
    // reads; leaving a texture mode sets it to the new size
    static RenderTexture2D probe = LoadRenderTexture(1, 1);
    BeginTextureMode(probe);
    EndTextureMode();
}

static int framesDrawn = 0; // frames the page has drawn

void FinishPageFrame()
{
    // raylib has written F12's screenshotNNN.png into the page's memory: hand it to the browser
    if (IsKeyPressed(KEY_F12)) {
        // clang-format off
        EM_ASM({
            for (const name of FS.readdir('/')) {
                if (!name.startsWith('screenshot') || !name.endsWith('.png')) continue;
                const blob = new Blob([FS.readFile('/' + name)], {type: 'image/png'});
                const link = document.createElement('a');
                link.href = URL.createObjectURL(blob);
                link.download = name;
                link.click();
                setTimeout(function() { URL.revokeObjectURL(link.href); }, 1000);
                FS.unlink('/' + name);
            }
        });
        // clang-format on
    }
    // The count of frames drawn, for whoever watches the page; the first one is logged and
    // takes the page's loading bar away
    framesDrawn++;
    EM_ASM(
        {
            Module.framesDrawn = $0;
            if ($0 == 1) {
                console.log('KORVENDAL: first frame drawn at ' + performance.now().toFixed(0) + ' ms');
                if (typeof window.korvendalStarted == 'function') window.korvendalStarted();
            }
        },
        framesDrawn);
}

// A page cannot sound before the player's first click or key, so opening the audio device and
// decoding the sounds wait for the next frame: the browser shows the first one sooner
void StartPageSound()
{
    InitAudioDevice();
    LoadSoundBank(AssetRoot());
}

void ShowGameEndedOnPage()
{
    EM_ASM({
        if (typeof window.korvendalEnded == 'function') window.korvendalEnded();
    });
}
#else
bool OpenGameWindow()
{
    InitWindow(WINDOW_WIDTH, WINDOW_HEIGHT, "Korvendal");
    // No display to open it on, or no OpenGL 3.3 context to draw with: nothing else can work
    if (!IsWindowReady()) return false;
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
    return true;
}

// A missing or damaged icon file leaves the system's default icon
void SetGameWindowIcon()
{
    Image icon = LoadImage(TextFormat("%sassets/icon.png", AssetRoot()));
    if (icon.data == nullptr) return;
    SetWindowIcon(icon);
    UnloadImage(icon);
}
#endif

static std::string assetRoot;

const char *AssetRoot() { return assetRoot.c_str(); }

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
#if !defined(__EMSCRIPTEN__)
    LoadSoundBank(AssetRoot());
#endif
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

float CapFrameTime(float frameTime) { return std::min(frameTime, MAX_FRAME_TIME); }

void UpdateFrame(float dt)
{
    UpdateCameraRig(dt);
    StepGame(dt);
    PlayCues(); // heard in the frame that decided them, before it is drawn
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

void FinishFrame()
{
    if (DrawInterface(InterfaceAnchors{monitorWidth, monitorHeight})) exitRequested = true;
    PlayCues(); // the interface's clicks and purchases
#if !defined(__EMSCRIPTEN__)
    UpdateScreenRecording(); // a page records no GIF
#endif
    EndDrawing();
}

#if defined(__EMSCRIPTEN__)
// One frame as the browser calls it. main has returned long before the last one, so the game
// ends here.
static void PageFrame()
{
    // Sound starts with the second frame, leaving the browser free to show the first
    if (framesDrawn == 1) StartPageSound();
    FollowPageSize();
    UpdateFrame(CapFrameTime(GetFrameTime()));
    DrawFrame();
    FinishPageFrame();
    if (exitRequested || WindowShouldClose() || ExitSignalReceived()) {
        emscripten_cancel_main_loop();
        EndGame();
    }
}
#endif

void RunFrameLoop()
{
    if (WindowShouldClose()) return;
#if defined(__EMSCRIPTEN__)
    // The browser calls the frames at the frame rate, as timers: no wait of raylib's between
    // frames, and the frame time still runs from one frame's start to the next. (Frames tied
    // to the display's refresh wait for the page to be presented, which a software renderer
    // does at a third of the rate.)
    SetTargetFPS(0);
    emscripten_set_main_loop(PageFrame, TARGET_FPS, true); // does not return
#else
    while (!exitRequested) {
        UpdateFrame(CapFrameTime(GetFrameTime()));
        DrawFrame();
        if (WindowShouldClose() || ExitSignalReceived()) break;
    }
#endif
}

void EndGame()
{
#if defined(__EMSCRIPTEN__)
    CloseWindow();
    ShowGameEndedOnPage();
#else
    StopScreenRecording(); // an open GIF gets its trailer
    CloseWindow();
#endif
}
