/**********************************************************************************************
 *  capture_keys.h - F12 and Ctrl+F12 taken from raylib: raylib never sees F12 (raylib 6 would
 *  save its own screenshot on any F12, over an earlier one of the same name)
 **********************************************************************************************/
#pragma once

// Puts the capture keys' filter in front of raylib's key callback in the current window; call
// every frame (it does the work once per window)
void InstallCaptureKeys();

// Whether F12 (a screenshot) or Ctrl+F12 (recording on or off) was pressed since the last call
bool TakeScreenshotPress();
bool TakeRecordingPress();
