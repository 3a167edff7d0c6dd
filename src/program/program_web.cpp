/**********************************************************************************************
 *  program_web.cpp - the program in a browser page
 *
 *  The canvas fills the page and follows its size; the browser runs the frames, so the loop
 *  and the end of the game are the page's own; sound waits for the player's first press;
 *  F12's screenshot goes to the browser's downloads.
 **********************************************************************************************/
#include "interface/layout.h"
#include "interface/pointer_input.h"
#include "interface/widgets.h"
#include "presentation/camera_rig.h"
#include "presentation/sound_bank.h"
#include "program/program.h"
#include "program/replay.h"
#include "raylib.h"
#include "raymath.h"

#include <algorithm>
#include <cmath>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <stdlib.h>

// WebGL 2's shading language, GLSL ES 3.00
const int SHADER_GLSL_VERSION = 300;
// Ground units within which the eased camera counts as come to rest, for the page's watchers
constexpr float CAMERA_REST_DISTANCE = 0.01f;

// The browser window's device pixels per CSS pixel: the screen's density times the page's zoom
static float PageDensity()
{
    const double ratio = EM_ASM_DOUBLE({ return window.devicePixelRatio || 1; });
    return (ratio > 0.0) ? static_cast<float>(ratio) : 1.0f;
}
// The browser window's size in device pixels, which the canvas draws at, so a high-density
// screen shows it sharp
static int PageWidth(float density)
{
    return static_cast<int>(EM_ASM_DOUBLE({ return Math.round(window.innerWidth * $0); }, density));
}
static int PageHeight(float density)
{
    return static_cast<int>(EM_ASM_DOUBLE({ return Math.round(window.innerHeight * $0); }, density));
}

static void KeepPageTouches();

// Module.offerDownload(PATH, NAME, TYPE): a file of the page's memory handed to the browser's
// downloads as NAME (F12's screenshots, a recording)
static void OfferPageDownloads()
{
    // clang-format off
    EM_ASM({
        Module.offerDownload = function(path, name, type) {
            const blob = new Blob([FS.readFile(path)], {type: type});
            const link = document.createElement('a');
            link.href = URL.createObjectURL(blob);
            link.download = name;
            link.click();
            setTimeout(function() { URL.revokeObjectURL(link.href); }, 1000);
        };
    });
    // clang-format on
}

// In a page the canvas fills the browser window; Escape belongs to the browser
bool OpenGameWindow()
{
    screenDensity = PageDensity();
    monitorWidth = std::max(PageWidth(screenDensity), 1);
    monitorHeight = std::max(PageHeight(screenDensity), 1);
    InitWindow(monitorWidth, monitorHeight, "Korvendal");
    if (!IsWindowReady()) return false; // no WebGL 2 context
    SetExitKey(KEY_NULL);
    KeepPageTouches();
    OfferPageDownloads();
    // The page's Fullscreen button fills the screen with the whole page, and the canvas follows
    // the window's size each frame. raylib's web backend would answer every change of
    // fullscreen by asking for the canvas alone, a request the browser holds until the next
    // click (which then throws the page back into fullscreen): it is not listened for.
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, nullptr);
    return true;
}

// The canvas and the layout anchors follow the browser window and its density (a zoom, a move
// to another monitor); the canvas keeps filling the window, its drawing buffer at the device's
// pixels
static void SizeCanvas(int width, int height)
{
    if (width == GetScreenWidth() && height == GetScreenHeight()) return;
    SetWindowSize(width, height);
    // The web backend resizes the canvas and viewport but not the size the 3D projection
    // reads; leaving a texture mode sets it to the new size
    static RenderTexture2D probe = LoadRenderTexture(1, 1);
    BeginTextureMode(probe);
    EndTextureMode();
}

static void FollowPageSize()
{
    const float density = PageDensity();
    const int width = PageWidth(density), height = PageHeight(density);
    if (width <= 0 || height <= 0) return;
    screenDensity = density;
    monitorWidth = width;
    monitorHeight = height;
    SizeCanvas(width, height);
}

static int framesDrawn = 0;        // frames the page has drawn
static int layoutFits = -1;        // whether the interface fits the page, as the page was last told
static float layoutBottom = -1.0f; // the interface's lowest point, as the page was last told

// F12's screenshot to the browser's downloads; the frame count
static void FinishPageFrame(const FrameInput &input)
{
    // raylib has written F12's screenshotNNN.png into the page's memory: hand it to the browser
    if (input.screenshot) {
        // clang-format off
        EM_ASM({
            for (const name of FS.readdir('/')) {
                if (!name.startsWith('screenshot') || !name.endsWith('.png')) continue;
                Module.offerDownload('/' + name, name, 'image/png');
                FS.unlink('/' + name);
            }
        });
        // clang-format on
    }
    // A screen too small for the interface, even at its least scale (a phone held upright),
    // gets the page's note to turn the device or widen the window
    const int fits = interfaceFits ? 1 : 0; // as the frame's interface was scaled
    // The interface's lowest point in CSS pixels (the statistics panel's last line), below which
    // the page's line of keys may stand
    const float lowest = static_cast<float>(layout::STATS_SPLASH_Y[3] + INTERFACE_TEXT_SIZE);
    const float bottom = lowest * GetInterfaceScale() / screenDensity;
    if (bottom != layoutBottom) {
        layoutBottom = bottom;
        EM_ASM(
            {
                if (typeof window.korvendalLayout == 'function') window.korvendalLayout($0);
            },
            static_cast<double>(bottom));
    }
    if (fits != layoutFits) {
        layoutFits = fits;
        EM_ASM(
            {
                if (typeof window.korvendalFits == 'function') window.korvendalFits($0 != 0);
            },
            fits);
    }
    // The count of frames drawn, the height the camera eases to, whether it has got there and
    // the interface's scale, for whoever watches the page; the first frame is logged and takes
    // the page's loading bar away
    framesDrawn++;
    const bool cameraAtRest =
        Vector3Distance(cameraRig.camera.position, cameraRig.desiredPosition) < CAMERA_REST_DISTANCE &&
        Vector3Distance(cameraRig.camera.target, cameraRig.desiredTarget) < CAMERA_REST_DISTANCE;
    EM_ASM(
        {
            Module.framesDrawn = $0;
            Module.cameraHeight = $1;
            Module.interfaceScale = $2;
            Module.cameraAtRest = $3 != 0;
            if ($0 == 1) {
                console.log('KORVENDAL: first frame drawn at ' + performance.now().toFixed(0) + ' ms');
                if (typeof window.korvendalStarted == 'function') window.korvendalStarted();
            }
        },
        framesDrawn, static_cast<double>(cameraRig.desiredPosition.y),
        static_cast<double>(GetInterfaceScale()), cameraAtRest);
}

// A page cannot sound before the player's first click or key, so opening the audio device and
// decoding the sounds wait for the next frame: the browser shows the first one sooner.
// The browser holds the page's audio until that first press; the audio backend would open it
// only on a click's release, and every sound played meanwhile would wait and then sound at
// once, over the press's own click. So the page opens the audio on the first press or key
// itself (or at once, when the player has pressed already), and the cues until then are
// dropped unheard.
static void StartPageSound()
{
    InitAudioDevice();
    LoadSoundBank(AssetRoot());
    // clang-format off
    EM_ASM({
        const kinds = 'pointerdown mousedown keydown touchend'.split(' ');
        const open = function() {
            Module.soundOpen = true;
            if (window.miniaudio) window.miniaudio.unlock();
            for (const kind of kinds) document.removeEventListener(kind, open, true);
        };
        Module.soundOpen = false;
        if (navigator.userActivation && navigator.userActivation.hasBeenActive) open();
        else for (const kind of kinds) document.addEventListener(kind, open, true);
    });
    // clang-format on
}

// Until the browser's audio runs, every sound played waits at its start and all of them would
// sound at once when it opens (a second, in some browsers): the game's own sounds of that
// while are dropped, the answer to the press that opened it is kept. Once it has run, every
// cue is heard and the page is not asked again.
static bool soundRunning = false;

bool CanHearCues(bool answersPress)
{
    if (soundRunning) return true;
    if (EM_ASM_INT({ return Module.soundOpen ? 1 : 0; }) == 0) return false;
    soundRunning =
        EM_ASM_INT({
            const devices = (window.miniaudio && window.miniaudio.devices) || [];
            return devices.some(function(d) { return d && d.webaudio && d.webaudio.state == 'running'; }) ? 1
                                                                                                          : 0;
        }) != 0;
    return soundRunning || answersPress;
}

// Touch on the page. One finger that went down on the field, not on a control, pans the camera
// as it moves; two fingers pinch it lower (spread) or higher, as the wheel does. A finger left
// on the screen after a pinch moves nothing until every finger has been lifted.
constexpr float PINCH_NOTCHES_PER_DOUBLING = 2.0f; // fingers spread twice as far: two notches

static struct {
    int fingers;  // fingers on the screen in the last frame
    bool panning; // the one finger went down on the field
    Vector2 last; // where it was
    float spread; // two fingers' distance apart
} pageTouch = {};

// The fingers on the canvas, as the page keeps them: raylib's web backend turns the first into
// the mouse (so a tap works a control) and reports no others
static void KeepPageTouches()
{
    // clang-format off
    EM_ASM({
        const fingers = new Map();
        const place = function(t) {
            const r = Module.canvas.getBoundingClientRect();
            return ([(t.clientX - r.left) * Module.canvas.width / r.width, (t.clientY - r.top) * Module.canvas.height / r.height]);
        };
        const note = function(e) {
            for (const t of e.changedTouches) {
                if (e.type == 'touchend' || e.type == 'touchcancel') fingers.delete(t.identifier);
                else fingers.set(t.identifier, place(t));
            }
            Module.fingers = Array.from(fingers.values());
        };
        Module.fingers = [];
        for (const kind of ['touchstart', 'touchmove', 'touchend', 'touchcancel'])
            Module.canvas.addEventListener(kind, note, {passive: true});
    });
    // clang-format on
}
static int PageFingers()
{
    return EM_ASM_INT({ return Module.fingers ? Module.fingers.length : 0; });
}
static Vector2 PageFinger(int i)
{
    return Vector2{static_cast<float>(EM_ASM_DOUBLE({ return Module.fingers[$0][0]; }, i)),
                   static_cast<float>(EM_ASM_DOUBLE({ return Module.fingers[$0][1]; }, i))};
}

static CameraTouch PageCameraTouch()
{
    CameraTouch out = {};
    const int fingers = std::min(PageFingers(), 2);
    if (fingers == 1) {
        const Vector2 at = PageFinger(0);
        if (pageTouch.fingers == 0)
            pageTouch.panning = !InterfaceControlAt(at);
        else if (pageTouch.fingers == 1 && pageTouch.panning)
            out.dragPixels = Vector2{at.x - pageTouch.last.x, at.y - pageTouch.last.y};
        pageTouch.last = at;
    } else if (fingers == 2) {
        const Vector2 a = PageFinger(0), b = PageFinger(1);
        const float spread = std::hypot(a.x - b.x, a.y - b.y);
        if (pageTouch.fingers == 2 && pageTouch.spread > 0.0f && spread > 0.0f)
            out.pinchNotches = std::log2(spread / pageTouch.spread) * PINCH_NOTCHES_PER_DOUBLING;
        pageTouch.spread = spread;
        pageTouch.panning = false;
    }
    pageTouch.fingers = fingers;
    return out;
}

// The page says the game has ended and offers another
static void ShowGameEndedOnPage()
{
    EM_ASM({
        if (typeof window.korvendalEnded == 'function') window.korvendalEnded();
    });
}

// The page has its own icon; its sounds load after the first frame (StartPageSound)
void SetGameWindowIcon() {}
void OpenGameAudio() {}
void LoadGameSounds() {}
// The page fetched the replay its address names (index.html): it is played from the page's own
// memory
void ReadPlatformOptions()
{
    // clang-format off
    const int named = EM_ASM_INT({
        if (typeof Module.replayText != 'string') return 0;
        FS.writeFile('/page.replay', Module.replayText);
        return 1;
    });
    // clang-format on
    if (named != 0) setenv("KORVENDAL_REPLAY", "/page.replay", 1);
    // A recording the address asks for is written into the page's memory, and handed to the
    // browser's downloads when the game ends (EndGame)
    if (EM_ASM_INT({ return typeof Module.recordName == 'string' ? 1 : 0; }) != 0)
        setenv("KORVENDAL_RECORD", "/page-recording", 1);
}

// The finished recording, if there is one, downloaded under the name the address gave
static void HandOverRecording()
{
    // clang-format off
    EM_ASM({
        if (typeof Module.recordName != 'string' || !FS.analyzePath('/page-recording').exists) return;
        Module.offerDownload('/page-recording', Module.recordName, 'text/plain');
        console.log('KORVENDAL: recording saved as ' + Module.recordName);
    });
    // clang-format on
}

FrameInput ReadDeviceInput()
{
    // A replay keeps the canvas at the size it was recorded at (PageFrame)
    if (!IsReplaying()) FollowPageSize();
    FrameInput in = ReadCommonDeviceInput(); // the first finger is the mouse too
    in.touch = PageCameraTouch();
    in.screenshot = IsKeyPressed(KEY_F12); // raylib itself writes the picture
    return in;
}

// A page records no GIF
void CaptureFrame(bool, bool) {}
bool CapturingEveryFrame() { return false; }

static void EndPageGame()
{
    emscripten_cancel_main_loop();
    EndGame();
}

// The browser's time a replay played fast takes in one of its frames, in milliseconds: as many
// of the game's frames as fit, leaving the page time to show one
constexpr double FAST_REPLAY_SLICE_MS = 40.0;

// One frame as the browser calls it (a fast replay plays many in it). main has returned long
// before the last one, so the game ends here.
static void PageFrame()
{
    // Sound starts with the second frame, leaving the browser free to show the first
    const bool fast = IsReplaying() && !ReplayAtGamePace();
    if (framesDrawn == 1 && !fast) StartPageSound();
    const double start = emscripten_get_now();
    do {
        FrameInput input = {};
        if (!NextFrameInput(input)) return EndPageGame();
        if (IsReplaying()) SizeCanvas(input.screenWidth, input.screenHeight);
        RunFrame(input);
        FinishPageFrame(input);
        if (exitRequested) return EndPageGame();
    } while (fast && emscripten_get_now() - start < FAST_REPLAY_SLICE_MS);
}

void RunFrameLoop()
{
    if (WindowShouldClose()) return;
    // The browser calls the frames at the frame rate, as timers: no wait of raylib's between
    // frames, and the frame time still runs from one frame's start to the next. (Frames tied
    // to the display's refresh wait for the page to be presented, which a software renderer
    // does at a third of the rate.)
    SetTargetFPS(0);
    emscripten_set_main_loop(PageFrame, TARGET_FPS, true); // does not return
}

int EndGame()
{
    const bool replayed = IsReplaying();
    const int status = FinishReplayOrRecording();
    HandOverRecording();
    CloseWindow();
    if (replayed)
        EM_ASM(
            {
                if (typeof window.korvendalReplayed == 'function')
                    window.korvendalReplayed(UTF8ToString($0), $1);
            },
            ReplayVerdict(), status);
    ShowGameEndedOnPage();
    return status;
}
