/**********************************************************************************************
 *  screenshot.cpp - F12 screenshots, encoded in memory and written with checked writes
 **********************************************************************************************/
#include "presentation/screenshot.h"

#include "presentation/capture_file.h"
#include "rlgl.h"

#include <cstring>

// Turns the frame drawn so far into a PNG file: TakeGameScreenshot reads the pixels back and hands
// them to SaveScreenshotImage, which encodes and writes them. The whole PNG is built in memory
// before a file is created, so a failed encoding leaves no file behind. The image stays the
// caller's to unload.
bool SaveScreenshotImage(Image image)
{
    int size = 0;
    unsigned char *png = ExportImageToMemory(image, ".png", &size);
    if (png == nullptr || size <= 0) {
        // Frees a buffer that came back with no usable size; for a null pointer this does nothing.
        MemFree(png);
        TraceLog(LOG_WARNING, "SYSTEM: Screenshot could not be encoded");
        return false;
    }

    CaptureFile file = {};
    bool saved = false;
    if (!CreateCaptureFile("screenshot%03i.png", file))
        TraceLog(LOG_WARNING, "SYSTEM: Screenshot could not be saved: %s", std::strerror(file.error));
    else if (!WriteCaptureBytes(file, png, static_cast<size_t>(size)) || !CloseCaptureFile(file)) {
        // Copied before the discard, which works on the same file record, so the log gives the
        // reason the write or close failed. A failed write skips the close, so the discard can
        // follow either step.
        const int error = file.error;
        DiscardCaptureFile(file);
        TraceLog(LOG_WARNING, "SYSTEM: [%s] Screenshot could not be saved and was removed: %s", file.name,
                 std::strerror(error));
    } else {
        TraceLog(LOG_INFO, "SYSTEM: [%s] Screenshot taken successfully", file.name);
        saved = true;
    }
    MemFree(png);
    return saved;
}

bool TakeGameScreenshot()
{
    rlDrawRenderBatchActive(); // what is drawn so far belongs in the picture
    Image image = LoadImageFromScreen();
    if (image.data == nullptr) {
        TraceLog(LOG_WARNING, "SYSTEM: Screenshot could not be read from the screen");
        return false;
    }
    const bool saved = SaveScreenshotImage(image);
    // Runs whether or not the save succeeded, as the pixels read back belong to this function.
    UnloadImage(image);
    return saved;
}
