/**********************************************************************************************
 *  screen_recorder.cpp - the capture keys' work in the frame: screenshots, and the GIF
 *  recording's pace (which frames are read back, when their rows are encoded, the mark)
 **********************************************************************************************/
#include "presentation/screen_recorder.h"

#include "presentation/frame_readback.h"
#include "presentation/recording_mark.h"
#include "presentation/screenshot.h"
#include "raylib.h"

#include <cstdlib>
#include <vector>

struct RecordingPace {
    int screenWidth, screenHeight; // framebuffer size when the recording started
    std::vector<uint8_t> screen;   // one frame read back, RGBA, bottom row first
    int frameCounter;              // game frames since the start
};

static RecordingPace pace = {};
static bool exitHandlerSet = false;

void StopScreenRecording()
{
    CloseGifRecording();
    pace = RecordingPace{};
}

// main finishes an open recording before it returns; this catches the exits that skip that
// (raylib ends the program itself on a fatal error), so the GIF is not left cut off
static void FinishRecordingAtExit() { StopScreenRecording(); }

bool StartScreenRecording(int screenWidth, int screenHeight)
{
    if (IsScreenRecording()) return false;
    pace = RecordingPace{};
    // the first frame lasts one step
    if (!OpenGifRecording(screenWidth, screenHeight, RECORDING_FRAME_STEP / 60.0)) return false;
    pace.screenWidth = screenWidth;
    pace.screenHeight = screenHeight;
    pace.screen.resize(static_cast<size_t>(screenWidth) * screenHeight * 4);
    if (!exitHandlerSet) exitHandlerSet = std::atexit(FinishRecordingAtExit) == 0;
    return true;
}

void RecordScreenFrame(const uint8_t *screen) { AddGifFrame(screen); }

void ToggleScreenRecording()
{
    if (IsScreenRecording())
        StopScreenRecording();
    else
        StartScreenRecording(GetRenderWidth(), GetRenderHeight());
}

bool IsScreenRecording() { return IsGifRecording(); }

void UpdateScreenRecording(float markScale, bool screenshot, bool toggleRecording)
{
    if (screenshot) // before the recording mark is drawn, so the picture does not show it
        TakeGameScreenshot();
    if (toggleRecording) ToggleScreenRecording();
    if (!IsScreenRecording()) return;

    // A resized window no longer fits the GIF's fixed size
    if (GetRenderWidth() != pace.screenWidth || GetRenderHeight() != pace.screenHeight) {
        StopScreenRecording();
        return;
    }

    const int step = pace.frameCounter % RECORDING_FRAME_STEP;
    if (step == 0) {
        ReadFrameBack(pace.screenWidth, pace.screenHeight, pace.screen.data());
        RecordScreenFrame(pace.screen.data());
    } else
        EncodeGifFrameShare(step, RECORDING_FRAME_STEP - 1); // spread the encoding
    if (!IsScreenRecording()) return;                        // a failed write ended it: no mark any more
    pace.frameCounter++;

    // Drawn after the read-back, so the GIF does not show it
    DrawRecordingMark(pace.frameCounter, markScale);
}
