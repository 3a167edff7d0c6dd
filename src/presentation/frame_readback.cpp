/**********************************************************************************************
 *  frame_readback.cpp - glReadPixels after raylib's batch is drawn
 **********************************************************************************************/
#include "presentation/frame_readback.h"

#include "presentation/system_gl.h"
#include "rlgl.h"

// Flushes raylib's queued draws before reading, as whatever still waits in the batch would be
// missing from rgba.
void ReadFrameBack(int width, int height, uint8_t *rgba)
{
    rlDrawRenderBatchActive();
    // An alignment of 8 would pad odd widths: 3 pixels take 12 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}
