/**********************************************************************************************
 *  gif_recording.cpp - the GIF encoder: palette, shrinking, giflib's checked output
 **********************************************************************************************/
#include "presentation/gif_recording.h"

#include "presentation/capture_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <gif_lib.h>
#include <unistd.h>
#include <vector>

// Palette: the scene's own colours from the first frame, then an even 5 x 5 x 5 spread
constexpr int SCENE_COLORS = 128;
constexpr int SPREAD_LEVELS = 5;
constexpr int PALETTE_SIZE = 256; // a GIF colour table has a power-of-two size
constexpr int LOOKUP_BITS = 5;    // colours are matched to the palette through a 32 x 32 x 32 table

struct GifRecording {
    GifFileType *gif;
    CaptureFile file;
    int screenWidth, screenHeight; // framebuffer size when the recording started
    int scale;
    int width, height;                     // GIF size
    std::vector<uint8_t> red, green, blue; // the shrunk frame, top row first
    std::vector<uint8_t> indices;          // the shrunk frame in palette entries
    std::vector<uint8_t> lookup;           // palette entry of every 15-bit colour
    int rowsWritten;                       // rows of the current GIF frame already encoded
    int framesWritten;                     // GIF frames begun
    double startTime;
    int centisecondsWritten;
};

static GifRecording recording = {};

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

// A giflib call went through and every byte it produced reached the file
static bool Put(int result) { return result == GIF_OK && recording.file.error == 0; }

// Build the palette from the first frame, write the GIF's header with it, fill the lookup
static bool WriteHeader(GifRecording &r)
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
    const bool written = map != nullptr && Put(EGifPutScreenDesc(r.gif, r.width, r.height, 8, 0, map));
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

// giflib's output: every byte through a checked write, the system's error kept for the log
static int WriteGifBytes(GifFileType *gif, const GifByteType *bytes, int length)
{
    if (length <= 0) return length;
    CaptureFile &file = *static_cast<CaptureFile *>(gif->UserData);
    return WriteCaptureBytes(file, bytes, static_cast<size_t>(length)) ? length : 0;
}

// Why a recording failed: the system's reason when a write failed, giflib's own otherwise
static const char *FailureReason(const CaptureFile &file, int gifError)
{
    if (file.error != 0) return std::strerror(file.error);
    const char *reason = GifErrorString(gifError);
    return reason != nullptr ? reason : "unknown giflib error";
}

// A recording that cannot be written completely ends at once and leaves no file
static void FailRecording()
{
    GifRecording &r = recording;
    const char *reason = FailureReason(r.file, r.gif != nullptr ? r.gif->Error : 0);
    TraceLog(LOG_WARNING, "SYSTEM: [%s] GIF recording failed and was removed: %s", r.file.name, reason);
    int ignored = 0;
    if (r.gif != nullptr) EGifCloseFile(r.gif, &ignored); // frees giflib's state; its trailer goes nowhere
    r.gif = nullptr;
    DiscardCaptureFile(r.file);
    r = GifRecording{};
}

static bool WriteLoopForever(GifFileType *gif)
{
    static const GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType loop[] = {1, 0, 0};
    return Put(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE)) &&
           Put(EGifPutExtensionBlock(gif, sizeof(application), application)) &&
           Put(EGifPutExtensionBlock(gif, sizeof(loop), loop)) && Put(EGifPutExtensionTrailer(gif));
}

// Encode rows of the pending frame up to the given row; false when that ended the recording
static bool WriteRows(int untilRow)
{
    for (; recording.rowsWritten < std::min(untilRow, recording.height); recording.rowsWritten++)
        if (!Put(EGifPutLine(recording.gif, &recording.indices[recording.rowsWritten * recording.width],
                             recording.width))) {
            FailRecording();
            return false;
        }
    return true;
}

void CloseGifRecording()
{
    GifRecording &r = recording;
    if (r.gif == nullptr) return;
    if (!WriteRows(r.height)) return;
    const bool framed = r.framesWritten > 0; // a GIF without a frame is no GIF: drop it

    // The trailer is written by EGifCloseFile, which does not check it: the file's error does
    int error = 0;
    const bool closed = EGifCloseFile(r.gif, &error) == GIF_OK;
    r.gif = nullptr;
    if (!CloseCaptureFile(r.file) || !closed) {
        TraceLog(LOG_WARNING, "SYSTEM: [%s] GIF recording could not be finished and was removed: %s",
                 r.file.name, FailureReason(r.file, error));
        DiscardCaptureFile(r.file);
    } else if (!framed)
        unlink(r.file.name);
    else
        TraceLog(LOG_INFO, "SYSTEM: [%s] Finish animated GIF recording", r.file.name);
    r = GifRecording{};
}

bool OpenGifRecording(int screenWidth, int screenHeight, double firstFrameSeconds)
{
    if (IsGifRecording()) return false;
    GifRecording &r = recording;
    r = GifRecording{};
    r.screenWidth = screenWidth;
    r.screenHeight = screenHeight;
    r.scale = RecordingScale(screenWidth);
    r.width = screenWidth / r.scale;
    r.height = screenHeight / r.scale;
    if (r.width < 1 || r.height < 1) return false;

    if (!CreateCaptureFile("screenrec%03i.gif", r.file)) {
        TraceLog(LOG_WARNING, "SYSTEM: GIF recording could not be started: %s", std::strerror(r.file.error));
        r = GifRecording{};
        return false;
    }
    int error = 0;
    r.gif = EGifOpen(&r.file, WriteGifBytes, &error);
    if (r.gif == nullptr) {
        TraceLog(LOG_WARNING, "SYSTEM: [%s] GIF recording could not be started: %s", r.file.name,
                 FailureReason(r.file, error));
        DiscardCaptureFile(r.file);
        r = GifRecording{};
        return false;
    }
    EGifSetGifVersion(r.gif, true); // the header follows with the first frame's palette

    const size_t pixels = static_cast<size_t>(r.width) * r.height;
    r.red.resize(pixels);
    r.green.resize(pixels);
    r.blue.resize(pixels);
    r.indices.resize(pixels);
    r.rowsWritten = r.height; // nothing pending yet
    r.startTime = GetTime() - firstFrameSeconds;
    TraceLog(LOG_INFO, "SYSTEM: [%s] Start animated GIF recording", r.file.name);
    return true;
}

bool IsGifRecording() { return recording.gif != nullptr; }

// Shrink a read-back frame by averaging blocks, map it to the palette and begin its GIF frame
void AddGifFrame(const uint8_t *screen)
{
    GifRecording &r = recording;
    if (r.gif == nullptr) return;
    if (!WriteRows(r.height)) return; // the previous frame must be complete first

    const int scale = r.scale;
    const int area = scale * scale;
    for (int y = 0; y < r.height; y++) {
        const int screenTop = r.screenHeight - 1 - y * scale; // the read-back rows run bottom-up
        for (int x = 0; x < r.width; x++) {
            int sum[3] = {0, 0, 0};
            for (int dy = 0; dy < scale; dy++) {
                const uint8_t *p =
                    &screen[(static_cast<size_t>(screenTop - dy) * r.screenWidth + x * scale) * 4];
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

    if (r.framesWritten == 0 && !(WriteHeader(r) && WriteLoopForever(r.gif))) {
        FailRecording();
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
    if (!Put(EGifPutExtension(r.gif, GRAPHICS_EXT_FUNC_CODE, sizeof(extension), extension)) ||
        !Put(EGifPutImageDesc(r.gif, 0, 0, r.width, r.height, false, nullptr))) {
        FailRecording();
        return;
    }
    r.rowsWritten = 0;
    r.framesWritten++;
}

void EncodeGifFrameShare(int part, int parts) { WriteRows(recording.height * part / parts); }
