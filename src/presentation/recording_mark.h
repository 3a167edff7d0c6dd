/**********************************************************************************************
 *  recording_mark.h - the blinking mark in the bottom left corner while a GIF is recorded
 **********************************************************************************************/
#pragma once

// Draws the mark when the frame count (game frames since the recording started) falls in the
// mark's lit half: a quarter of a second on, a quarter off at 60 frames per second; its sizes
// are multiplied by the interface's scale
void DrawRecordingMark(int frameCount, float scale = 1.0f);
