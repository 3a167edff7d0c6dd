/**********************************************************************************************
 *  screen_recorder.h - the capture keys: F12 saves "screenshot%03i.png", Ctrl+F12 records
 *  the window into "screenrec%03i.gif"
 *
 *  Both keys are the game's own: raylib never sees F12. Every capture goes to a new file at
 *  the first free number in the working directory, so an earlier capture is never replaced,
 *  and every write is checked: a capture that cannot be written completely is removed and
 *  the log tells why.
 *
 *  Every RECORDING_FRAME_STEP-th frame is kept, shrunk to at most RECORDING_MAX_WIDTH pixels
 *  wide and drawn with one palette made from the scene's own colours in the first frame plus
 *  an even spread for colours that appear later; its encoding is spread over the frames in
 *  between, so the game keeps its 60 frames per second while recording.
 **********************************************************************************************/
#pragma once

#include "raylib.h"

#include <cstddef>
#include <cstdint>

constexpr int RECORDING_FRAME_STEP = 4; // 15 GIF frames per second at 60 FPS
constexpr int RECORDING_MAX_WIDTH = 960;

// Call once per frame after everything is drawn and before EndDrawing
void UpdateScreenRecording();

// What the capture keys do; also for tests, which cannot press keys
void ToggleScreenRecording();
bool IsScreenRecording();

// A recording of frames of the given size; RecordScreenFrame takes one frame as read back
// from the screen (RGBA, bottom row first). Stopping finishes the GIF with its trailer.
bool StartScreenRecording(int screenWidth, int screenHeight);
void RecordScreenFrame(const uint8_t *screen);
void StopScreenRecording();

// Pure helpers of the recorder
int RecordingScale(int screenWidth); // whole-number shrink factor that fits the GIF width
int NearestPaletteEntry(const Color *palette, int count, Color color); // closest in RGB
