/**********************************************************************************************
 *  program_desktop.cpp - the program on the Linux and Windows desktops
 *
 *  A borderless window over the whole monitor with the game's icon, the audio device opened
 *  at start-up, the frame loop of our own, and the GIF recording fed each frame.
 **********************************************************************************************/
#include "interface/widgets.h"
#include "presentation/camera_rig.h"
#include "presentation/capture_keys.h"
#include "presentation/screen_recorder.h"
#include "presentation/sound_bank.h"
#include "program/program.h"
#include "program/replay.h"
#include "raylib.h"

#include <GLFW/glfw3.h>

// OpenGL 3.3's shading language
const int SHADER_GLSL_VERSION = 330;

bool OpenGameWindow()
{
    KeepInputLibraryLoaded();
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
    // The window is drawn at the monitor's own pixels; a high-density monitor gets a larger
    // interface. raylib reports the monitor's content scale only to a window it scales itself,
    // so GLFW is asked. A scale that cannot be read leaves density 1.
    screenDensity = 1.0f;
    int monitorCount = 0;
    GLFWmonitor **monitors = glfwGetMonitors(&monitorCount);
    if (monitor >= 0 && monitor < monitorCount) {
        float density = 0.0f, unused = 0.0f;
        glfwGetMonitorContentScale(monitors[monitor], &density, &unused);
        if (density > 0.0f) screenDensity = density;
    }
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

// The environment alone says what to record or replay
void ReadPlatformOptions() {}

FrameInput ReadDeviceInput()
{
    InstallCaptureKeys(); // F12 kept from raylib, once the window is there
    FrameInput in = ReadCommonDeviceInput();
    in.screenshot = TakeScreenshotPress();
    in.toggleRecording = TakeRecordingPress();
    return in;
}

void OpenGameAudio() { InitAudioDevice(); }
void LoadGameSounds() { LoadSoundBank(AssetRoot()); }
bool CanHearCues(bool) { return true; }
void CaptureFrame(bool screenshot, bool toggleRecording)
{
    UpdateScreenRecording(GetInterfaceScale(), screenshot, toggleRecording);
}

bool CapturingEveryFrame() { return IsScreenRecording(); }

void RunFrameLoop()
{
    // A replay runs as fast as the frames can be drawn, unless it is watched
    if (IsReplaying() && !ReplayAtGamePace()) SetTargetFPS(0);
    FrameInput input = {};
    while (!exitRequested && NextFrameInput(input))
        RunFrame(input);
}

int EndGame()
{
    StopScreenRecording(); // an open GIF gets its trailer
    const int status = FinishReplayOrRecording();
    CloseWindow();
    return status;
}
