/**********************************************************************************************
 *  gif_recording.h - a GIF written with giflib, frame by frame, into a new capture file
 *
 *  The file is a new one at the first free number ("screenrec%03i.gif"), so an earlier
 *  capture is never replaced, and every write is checked: a recording that cannot be written
 *  completely is removed at once and the log tells why.
 *
 *  Every frame is shrunk to at most RECORDING_MAX_WIDTH pixels wide and drawn with one palette
 *  made from the scene's own colours in the first frame plus an even spread for colours that
 *  appear later. A frame's rows can be encoded a share at a time, so that the encoding of one
 *  frame spreads over the game frames until the next.
 **********************************************************************************************/
#pragma once

#include "raylib.h"

#include <cstdint>

constexpr int RECORDING_MAX_WIDTH = 960;

// Opens a recording of frames of the given screen size; the first frame will last
// firstFrameSeconds. False (and no file) when none can be started or one is open.
bool OpenGifRecording(int screenWidth, int screenHeight, double firstFrameSeconds);
bool IsGifRecording();
// Takes one frame as read back from the screen (RGBA, bottom row first): finishes encoding
// the frame before, shrinks this one, maps it to the palette and begins its GIF frame
void AddGifFrame(const uint8_t *screen);
// Encodes the pending frame's rows up to part / parts of its height
void EncodeGifFrameShare(int part, int parts);
// Finishes the pending frame and the GIF with its trailer; a GIF without a frame is removed
void CloseGifRecording();

// Pure helpers of the encoder
int RecordingScale(int screenWidth); // whole-number shrink factor that fits the GIF width
int NearestPaletteEntry(const Color *palette, int count, Color color); // closest in RGB
