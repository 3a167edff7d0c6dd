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
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <gif_lib.h>
#include <string>
#include <unistd.h>
#include <vector>

// Palette: the scene's own colours from the first frame, then an even 5 x 5 x 5 spread
constexpr int SCENE_COLORS = 128;
constexpr int SPREAD_LEVELS = 5;
constexpr int PALETTE_SIZE = 256; // a GIF colour table has a power-of-two size
constexpr int LOOKUP_BITS = 5;    // colours are matched to the palette through a 32 x 32 x 32 table

struct ScreenRecording {
    GifFileType *file;
    std::string fileName;
    int screenWidth, screenHeight; // framebuffer size when the recording started
    int scale;
    int width, height;                     // GIF size
    std::vector<uint8_t> screen;           // one frame read back, RGBA, bottom row first
    std::vector<uint8_t> red, green, blue; // the shrunk frame, top row first
    std::vector<uint8_t> indices;          // the shrunk frame in palette entries
    std::vector<uint8_t> lookup;           // palette entry of every 15-bit colour
    int rowsWritten;                       // rows of the current GIF frame already encoded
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

int NearestPaletteEntry(const Color *palette, int count, Color color)
{
    int best = 0;
    int bestDistance = INT32_MAX;
    for (int i = 0; i < count; i++) {
        const int dr = palette[i].r - color.r, dg = palette[i].g - color.g, db = palette[i].b - color.b;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

// Build the palette from the first frame, write the GIF's header with it, fill the lookup
static bool WriteHeader(ScreenRecording &r)
{
    GifColorType sceneColors[PALETTE_SIZE] = {};
    int sceneCount = SCENE_COLORS;
    std::vector<uint8_t> unused(r.indices.size());
    if (GifQuantizeBuffer(r.width, r.height, &sceneCount, r.red.data(), r.green.data(), r.blue.data(),
                          unused.data(), sceneColors) != GIF_OK)
        sceneCount = 0;

    Color palette[PALETTE_SIZE] = {};
    int count = 0;
    for (int i = 0; i < sceneCount; i++)
        palette[count++] = Color{sceneColors[i].Red, sceneColors[i].Green, sceneColors[i].Blue, 255};
    for (int red = 0; red < SPREAD_LEVELS; red++)
        for (int green = 0; green < SPREAD_LEVELS; green++)
            for (int blue = 0; blue < SPREAD_LEVELS; blue++)
                palette[count++] = Color{static_cast<unsigned char>(red * 255 / (SPREAD_LEVELS - 1)),
                                         static_cast<unsigned char>(green * 255 / (SPREAD_LEVELS - 1)),
                                         static_cast<unsigned char>(blue * 255 / (SPREAD_LEVELS - 1)), 255};

    GifColorType table[PALETTE_SIZE] = {};
    for (int i = 0; i < count; i++)
        table[i] = GifColorType{palette[i].r, palette[i].g, palette[i].b};
    ColorMapObject *map = GifMakeMapObject(PALETTE_SIZE, table);
    const bool written = map != nullptr && EGifPutScreenDesc(r.file, r.width, r.height, 8, 0, map) == GIF_OK;
    GifFreeMapObject(map);

    // Every 15-bit colour, taken at the middle of its cell, to its closest entry
    const int cells = 1 << LOOKUP_BITS;
    const int half = 1 << (7 - LOOKUP_BITS);
    r.lookup.resize(static_cast<size_t>(cells) * cells * cells);
    for (int red = 0; red < cells; red++)
        for (int green = 0; green < cells; green++)
            for (int blue = 0; blue < cells; blue++) {
                const Color c = {static_cast<unsigned char>((red << (8 - LOOKUP_BITS)) + half),
                                 static_cast<unsigned char>((green << (8 - LOOKUP_BITS)) + half),
                                 static_cast<unsigned char>((blue << (8 - LOOKUP_BITS)) + half), 255};
                r.lookup[(red * cells + green) * cells + blue] =
                    static_cast<uint8_t>(NearestPaletteEntry(palette, count, c));
            }
    return written;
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
    const bool framed = recording.frameCounter > 0; // a GIF without a frame is no GIF: drop it
    int error = 0;
    if (EGifCloseFile(recording.file, &error) != GIF_OK)
        TraceLog(LOG_WARNING, "SYSTEM: [%s] GIF recording could not be finished (giflib error %i)",
                 recording.fileName.c_str(), error);
    else if (!framed)
        std::remove(recording.fileName.c_str());
    else
        TraceLog(LOG_INFO, "SYSTEM: [%s] Finish animated GIF recording", recording.fileName.c_str());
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

    // Opened here rather than by giflib, which would make the file readable to its owner only
    int error = 0;
    const int handle = open(fileName, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    r.file = handle >= 0 ? EGifOpenFileHandle(handle, &error) : nullptr;
    if (r.file == nullptr && handle >= 0) close(handle);
    if (r.file == nullptr) {
        TraceLog(LOG_WARNING, "SYSTEM: [%s] GIF recording could not be started (giflib error %i)", fileName,
                 error);
        return;
    }
    EGifSetGifVersion(r.file, true); // the header follows with the first frame's palette

    const size_t pixels = static_cast<size_t>(r.width) * r.height;
    r.screen.resize(static_cast<size_t>(r.screenWidth) * r.screenHeight * 4);
    r.red.resize(pixels);
    r.green.resize(pixels);
    r.blue.resize(pixels);
    r.indices.resize(pixels);
    r.rowsWritten = r.height;                              // nothing pending yet
    r.startTime = GetTime() - RECORDING_FRAME_STEP / 60.0; // the first frame lasts one step
    r.fileName = fileName;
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
            const size_t at = static_cast<size_t>(y) * r.width + x;
            r.red[at] = static_cast<uint8_t>(sum[0] / area);
            r.green[at] = static_cast<uint8_t>(sum[1] / area);
            r.blue[at] = static_cast<uint8_t>(sum[2] / area);
        }
    }

    if (r.frameCounter == 0 && !(WriteHeader(r) && WriteLoopForever(r.file))) {
        TraceLog(LOG_WARNING, "SYSTEM: GIF recording could not be written");
        StopRecording();
        return;
    }
    constexpr int shift = 8 - LOOKUP_BITS;
    for (size_t at = 0; at < r.indices.size(); at++)
        r.indices[at] = r.lookup[((r.red[at] >> shift) << (2 * LOOKUP_BITS)) |
                                 ((r.green[at] >> shift) << LOOKUP_BITS) | (r.blue[at] >> shift)];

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
