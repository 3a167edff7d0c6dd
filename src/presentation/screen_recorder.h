/**********************************************************************************************
 *  screen_recorder.h - the capture keys: F12 saves "screenshot%03i.png", Ctrl+F12 records
 *  the window into "screenrec%03i.gif"
 *
 *  Both keys are the game's own (capture_keys.h). Every capture goes to a new file at the
 *  first free number in the working directory, so an earlier capture is never replaced, and
 *  every write is checked: a capture that cannot be written completely is removed and the log
 *  tells why (capture_file.h, gif_recording.h).
 *
 *  Every RECORDING_FRAME_STEP-th frame is read back (frame_readback.h) and kept; its encoding
 *  is spread over the frames in between, so the game keeps its 60 frames per second while
 *  recording. A blinking mark (recording_mark.h) shows on screen, not in the GIF.
 **********************************************************************************************/
#pragma once

#include "presentation/gif_recording.h"

#include <cstddef>
#include <cstdint>

constexpr int RECORDING_FRAME_STEP = 4; // 15 GIF frames per second at 60 FPS

// Call once per frame after everything is drawn and before EndDrawing, with whether the frame
// asked for a screenshot (F12) or to start or stop recording (Ctrl+F12); markScale: the
// recording mark's size
void UpdateScreenRecording(float markScale, bool screenshot, bool toggleRecording);

// What the capture keys do; also for tests, which cannot press keys
void ToggleScreenRecording();
bool IsScreenRecording();

// A recording of frames of the given size; RecordScreenFrame takes one frame as read back
// from the screen (RGBA, bottom row first). Stopping finishes the GIF with its trailer.
bool StartScreenRecording(int screenWidth, int screenHeight);
void RecordScreenFrame(const uint8_t *screen);
void StopScreenRecording();
