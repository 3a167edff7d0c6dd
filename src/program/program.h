/**********************************************************************************************
 *  program.h - start-up, the frame loop, and the values that live beside it for the whole run
 *
 *  The top of the house: it opens the window and the audio device, prepares the game and the
 *  scene, and runs each frame: camera, game step, cues, 3D scene, interface, present.
 **********************************************************************************************/
#pragma once

// frame_input.h; not included, so that platform_windows.cpp can include windows.h beside this
struct FrameInput;

constexpr int WINDOW_WIDTH = 1280;
constexpr int WINDOW_HEIGHT = 720;
constexpr int TARGET_FPS = 60;
constexpr float MAX_FRAME_TIME = 0.0167f;
// The lighting shaders' folder, "assets/shaders/glsl%i": GLSL 330 on the desktop, GLSL ES 3.00
// (WebGL 2) in the browser; each platform's file sets it
extern const int SHADER_GLSL_VERSION;

extern int monitorWidth; // layout anchors: the monitor, read once at start-up; in a page, the page
extern int monitorHeight;
// Screen pixels per point: the monitor's content scale on the desktop (X11's Xft.dpi / 96, the
// monitor's DPI on Windows), the browser's devicePixelRatio in a page; the interface's scale
// follows it
extern float screenDensity;
extern bool exitRequested; // set by the game-over Exit button
// The folder holding "assets", ending in its separator; "" for the working folder
const char *AssetRoot();

// Start-up steps, in the order main runs them
void ChooseLogLevel(); // KORVENDAL_LOG=debug: raylib's log shows debug lines too
// What the platform itself asks of the start: a page's address may name a replay, which the
// page has fetched and hands on as KORVENDAL_REPLAY does; nothing on the desktop
void ReadPlatformOptions();
void FindAssets(); // the working folder's "assets", else the one beside the program, else the installed one
// 1280 x 720 "Korvendal", then borderless over the whole monitor; false when the window or its
// GL context could not be made
bool OpenGameWindow();
// Before the window opens: on Windows the XInput library the window system will use is loaded
// and stays loaded until the program ends (see platform_windows.cpp); nothing elsewhere
void KeepInputLibraryLoaded();
// Says why the game cannot start without a window: one line on the error stream, and on Windows,
// where the player has no console, in a message box
constexpr const char NO_WINDOW_TEXT[] =
    "Korvendal cannot start: no window with an OpenGL 3.3 context could be opened. "
    "The game needs a graphical desktop with OpenGL 3.3.";
void ReportNoWindow();
void SetGameWindowIcon();    // the game's icon on the desktop's window, from the assets; a page has its own
void OpenGameAudio();        // the desktop's audio device; a page opens its audio after its first frame
void TuneMemoryForDrawing(); // the allocator kept from returning the renderer's memory each frame
void InitGame();             // new game, sounds, route and tower tables, actor models
void LoadGameSounds();       // the sound effects with the game, where the audio is open already
void InitSceneLighting();    // lighting shader, the models' materials and the one light
void ResetLoopState();       // exit flag and panel flags cleared before the first frame
// The steps after InitGame, up to the first frame: the scene's buffers and models, the
// allocator, the interface style, the camera rig, the lighting, the frame rate, ResetLoopState
void PrepareFrameLoop();

float CapFrameTime(float frameTime); // a slow frame never advances the game by more than the cap
// One frame, in its fixed order: input handed on, camera, the game's step, its cues, the 3D
// scene, the interface, its cues, the capture, present
void RunFrame(const FrameInput &input);
void DrawFrame();      // DrawFrameScene, then FinishFrame: a frame drawn with no input (benchmarks)
void DrawFrameScene(); // begins the frame: cleared to the background, the 3D scene drawn
// The interface and its cues over the scene, the capture (with the frame's capture keys),
// present
void FinishFrame(bool screenshot = false, bool toggleRecording = false);
// Whether the interface fit the screen readably at the scale FinishFrame chose for it
extern bool interfaceFits;
// Frames until the window closes, Exit is pressed, a signal asks to end or a replay is over. In
// a page the browser runs the frames: it does not return, and the last frame ends the game
// itself.
void RunFrameLoop();
// An open GIF gets its trailer, the recording or replay is finished and the window closes; a
// page says the game has ended. Returns the program's exit status.
int EndGame();
// A page cannot sound until the player's first press or key, and its audio takes a while to
// open after it: meanwhile only the answers to the player's presses (clicks, purchases) wait
// to be heard
bool CanHearCues(bool answersPress);
// Before the frame is presented: the desktop's GIF recording takes it, the capture keys work
void CaptureFrame(bool screenshot, bool toggleRecording);
bool CapturingEveryFrame(); // a GIF is being recorded: every frame is put on the screen
