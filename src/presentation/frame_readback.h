/**********************************************************************************************
 *  frame_readback.h - the frame drawn so far, read back from the screen
 **********************************************************************************************/
#pragma once

#include <cstdint>

// Draws what raylib still holds in its batch, then reads the width x height pixels at the
// bottom left into rgba (4 bytes a pixel, bottom row first, no row padding)
void ReadFrameBack(int width, int height, uint8_t *rgba);
