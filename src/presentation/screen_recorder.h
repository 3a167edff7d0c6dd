/**********************************************************************************************
 *  screen_recorder.h - Ctrl+F12 records the window into "screenrec%03i.gif"
 *
 *  raylib saves "screenshot%03i.png" on F12 by itself. Ctrl+F12 starts or stops a GIF
 *  recording in the working directory instead (and then saves no screenshot). Every
 *  RECORDING_FRAME_STEP-th frame is kept, shrunk to at most RECORDING_MAX_WIDTH pixels wide
 *  and drawn with one palette made from the scene's own colours in the first frame plus an
 *  even spread for colours that appear later; its encoding is spread over the frames in
 *  between, so the game keeps its 60 frames per second while recording.
 **********************************************************************************************/
#pragma once

#include "raylib.h"

#include <cstdint>

constexpr int RECORDING_FRAME_STEP = 4; // 15 GIF frames per second at 60 FPS
constexpr int RECORDING_MAX_WIDTH = 960;
constexpr int RECORDING_MAX_FILES = 1000;

// Call once per frame after everything is drawn and before EndDrawing
void UpdateScreenRecording();

// What the capture keys do; also for tests, which cannot press keys
void ToggleScreenRecording();
bool IsScreenRecording();

// Pure helpers of the recorder
int RecordingScale(int screenWidth); // whole-number shrink factor that fits the GIF width
int NearestPaletteEntry(const Color *palette, int count, Color color); // closest in RGB
int NextRecordingNumber(); // first n with no "screenrec%03i.gif" yet; -1 when all are taken
