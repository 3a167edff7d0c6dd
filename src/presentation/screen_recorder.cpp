/**********************************************************************************************
 *  screen_recorder.cpp - GIF recording of the window on Ctrl+F12, written with giflib
 **********************************************************************************************/
#include "presentation/screen_recorder.h"

#include "raylib.h"
#include "rlgl.h"

#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gif_lib.h>
#include <vector>

// Fixed palette: 6 levels of red, 7 of green (the eye's keenest), 6 of blue
constexpr int RED_LEVELS = 6;
constexpr int GREEN_LEVELS = 7;
constexpr int BLUE_LEVELS = 6;
constexpr int PALETTE_SIZE = 256; // 252 used; a GIF colour table has a power-of-two size

struct ScreenRecording {
    GifFileType *file;
    int screenWidth, screenHeight; // framebuffer size when the recording started
    int scale;
    int width, height;            // GIF size
    std::vector<uint8_t> screen;  // one frame read back, RGBA, bottom row first
    std::vector<uint8_t> indices; // the shrunk frame in palette indices, top row first
    int rowsWritten;              // rows of the current GIF frame already encoded
    int frameCounter;
    double startTime;
    int centisecondsWritten;
};

static ScreenRecording recording = {};
static bool toggleRequested = false;
static GLFWwindow *filteredWindow = nullptr;
static GLFWkeyfun raylibKeyCallback = nullptr;
static bool exitHandlerSet = false;

int RecordingScale(int screenWidth)
{
    return std::max(1, (screenWidth + RECORDING_MAX_WIDTH - 1) / RECORDING_MAX_WIDTH);
}

static int Level(uint8_t value, int levels) { return (value * (levels - 1) + 127) / 255; }

uint8_t PaletteIndex(uint8_t r, uint8_t g, uint8_t b)
{
    return static_cast<uint8_t>((Level(r, RED_LEVELS) * GREEN_LEVELS + Level(g, GREEN_LEVELS)) * BLUE_LEVELS +
                                Level(b, BLUE_LEVELS));
}

static ColorMapObject *MakePalette()
{
    GifColorType colors[PALETTE_SIZE] = {};
    for (int r = 0; r < RED_LEVELS; r++)
        for (int g = 0; g < GREEN_LEVELS; g++)
            for (int b = 0; b < BLUE_LEVELS; b++) {
                GifColorType &c = colors[(r * GREEN_LEVELS + g) * BLUE_LEVELS + b];
                c.Red = static_cast<GifByteType>(r * 255 / (RED_LEVELS - 1));
                c.Green = static_cast<GifByteType>(g * 255 / (GREEN_LEVELS - 1));
                c.Blue = static_cast<GifByteType>(b * 255 / (BLUE_LEVELS - 1));
            }
    return GifMakeMapObject(PALETTE_SIZE, colors);
}

int NextRecordingNumber()
{
    for (int n = 0; n < RECORDING_MAX_FILES; n++)
        if (!FileExists(TextFormat("screenrec%03i.gif", n))) return n;
    return -1;
}

//----------------------------------------------------------------------------------
// Capture keys: Ctrl+F12 is ours, a plain F12 stays raylib's screenshot
//----------------------------------------------------------------------------------
static void FilterCaptureKeys(GLFWwindow *window, int key, int scancode, int action, int mods)
{
    const bool control =
        (mods & GLFW_MOD_CONTROL) != 0 || IsKeyDown(KEY_LEFT_CONTROL) || IsKeyDown(KEY_RIGHT_CONTROL);
    if (key == GLFW_KEY_F12 && control && action != GLFW_RELEASE) {
        // raylib 6 would save a screenshot on any F12: it never sees this one
        if (action == GLFW_PRESS) toggleRequested = true;
        return;
    }
    if (raylibKeyCallback != nullptr) raylibKeyCallback(window, key, scancode, action, mods);
}

static void InstallKeyFilter()
{
    GLFWwindow *window = glfwGetCurrentContext();
    if (window == nullptr || window == filteredWindow) return;
    GLFWkeyfun previous = glfwSetKeyCallback(window, FilterCaptureKeys);
    if (previous != FilterCaptureKeys) raylibKeyCallback = previous;
    filteredWindow = window;
}

//----------------------------------------------------------------------------------
// Recording
//----------------------------------------------------------------------------------
static bool WriteLoopForever(GifFileType *file)
{
    static const GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType loop[] = {1, 0, 0};
    return EGifPutExtensionLeader(file, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(file, sizeof(application), application) == GIF_OK &&
           EGifPutExtensionBlock(file, sizeof(loop), loop) == GIF_OK &&
           EGifPutExtensionTrailer(file) == GIF_OK;
}

// Encode rows of the pending frame up to the given row
static void WriteRows(int untilRow)
{
    for (; recording.rowsWritten < std::min(untilRow, recording.height); recording.rowsWritten++)
        EGifPutLine(recording.file, &recording.indices[recording.rowsWritten * recording.width],
                    recording.width);
}

static void StopRecording()
{
    if (recording.file == nullptr) return;
    WriteRows(recording.height);
    int error = 0;
    if (EGifCloseFile(recording.file, &error) != GIF_OK)
        TraceLog(LOG_WARNING, "SYSTEM: GIF recording could not be finished (giflib error %i)", error);
    else
        TraceLog(LOG_INFO, "SYSTEM: Finish animated GIF recording");
    recording = ScreenRecording{};
}

// A recording still running when the program ends is finished, not left cut off
static void FinishRecordingAtExit() { StopRecording(); }

static void StartRecording()
{
    const int number = NextRecordingNumber();
    if (number < 0) {
        TraceLog(LOG_WARNING, "SYSTEM: No free name left for a GIF recording");
        return;
    }
    const char *fileName = TextFormat("screenrec%03i.gif", number);

    ScreenRecording r = {};
    r.screenWidth = GetRenderWidth();
    r.screenHeight = GetRenderHeight();
    r.scale = RecordingScale(r.screenWidth);
    r.width = r.screenWidth / r.scale;
    r.height = r.screenHeight / r.scale;
    if (r.width < 1 || r.height < 1) return;

    int error = 0;
    r.file = EGifOpenFileName(fileName, false, &error);
    if (r.file == nullptr) {
        TraceLog(LOG_WARNING, "SYSTEM: [%s] GIF recording could not be started (giflib error %i)", fileName,
                 error);
        return;
    }
    EGifSetGifVersion(r.file, true);
    ColorMapObject *palette = MakePalette();
    const bool ready =
        EGifPutScreenDesc(r.file, r.width, r.height, 8, 0, palette) == GIF_OK && WriteLoopForever(r.file);
    GifFreeMapObject(palette);
    if (!ready) {
        EGifCloseFile(r.file, &error);
        TraceLog(LOG_WARNING, "SYSTEM: [%s] GIF recording could not be started", fileName);
        return;
    }

    r.screen.resize(static_cast<size_t>(r.screenWidth) * r.screenHeight * 4);
    r.indices.resize(static_cast<size_t>(r.width) * r.height);
    r.rowsWritten = r.height; // nothing pending yet
    r.startTime = GetTime();
    recording = std::move(r);
    if (!exitHandlerSet) exitHandlerSet = std::atexit(FinishRecordingAtExit) == 0;
    TraceLog(LOG_INFO, "SYSTEM: [%s] Start animated GIF recording", fileName);
}

// Read the finished frame back, shrink it by averaging blocks and map it to the palette
static void CaptureFrame()
{
    ScreenRecording &r = recording;
    WriteRows(r.height); // the previous frame must be complete first

    rlDrawRenderBatchActive();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, r.screenWidth, r.screenHeight, GL_RGBA, GL_UNSIGNED_BYTE, r.screen.data());

    const int scale = r.scale;
    const int area = scale * scale;
    for (int y = 0; y < r.height; y++) {
        const int screenTop = r.screenHeight - 1 - y * scale; // the read-back rows run bottom-up
        for (int x = 0; x < r.width; x++) {
            int sum[3] = {0, 0, 0};
            for (int dy = 0; dy < scale; dy++) {
                const uint8_t *p =
                    &r.screen[(static_cast<size_t>(screenTop - dy) * r.screenWidth + x * scale) * 4];
                for (int dx = 0; dx < scale; dx++, p += 4) {
                    sum[0] += p[0];
                    sum[1] += p[1];
                    sum[2] += p[2];
                }
            }
            r.indices[static_cast<size_t>(y) * r.width + x] =
                PaletteIndex(static_cast<uint8_t>(sum[0] / area), static_cast<uint8_t>(sum[1] / area),
                             static_cast<uint8_t>(sum[2] / area));
        }
    }

    // Frame time in whole centiseconds, following the real clock so slow frames play slow
    const int elapsed = static_cast<int>(std::lround((GetTime() - r.startTime) * 100.0));
    const int delay = std::max(2, elapsed - r.centisecondsWritten);
    r.centisecondsWritten += delay;
    GraphicsControlBlock control = {DISPOSAL_UNSPECIFIED, false, delay, NO_TRANSPARENT_COLOR};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    EGifPutExtension(r.file, GRAPHICS_EXT_FUNC_CODE, sizeof(extension), extension);
    EGifPutImageDesc(r.file, 0, 0, r.width, r.height, false, nullptr);
    r.rowsWritten = 0;
}

void ToggleScreenRecording()
{
    if (IsScreenRecording())
        StopRecording();
    else
        StartRecording();
}

bool IsScreenRecording() { return recording.file != nullptr; }

void UpdateScreenRecording()
{
    InstallKeyFilter();
    if (toggleRequested) {
        toggleRequested = false;
        ToggleScreenRecording();
    }
    if (!IsScreenRecording()) return;

    // A resized window no longer fits the GIF's fixed size
    if (GetRenderWidth() != recording.screenWidth || GetRenderHeight() != recording.screenHeight) {
        StopRecording();
        return;
    }

    const int step = recording.frameCounter % RECORDING_FRAME_STEP;
    if (step == 0)
        CaptureFrame();
    else
        WriteRows(recording.height * step / (RECORDING_FRAME_STEP - 1)); // spread the encoding
    recording.frameCounter++;

    // Blinking mark while recording, drawn after the capture so the GIF does not show it
    if ((recording.frameCounter / 15) % 2 == 1) {
        DrawCircle(30, GetScreenHeight() - 20, 10, MAROON);
        DrawText("GIF RECORDING", 50, GetScreenHeight() - 25, 10, RED);
    }
}
