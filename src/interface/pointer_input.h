/**********************************************************************************************
 *  pointer_input.h - the pointer as the interface's controls see it in one frame
 *
 *  raygui asks for the mouse through the functions behind this (raygui_impl.c), not raylib's:
 *  the program hands the interface each frame's pointer, read from the mouse (or a page's
 *  first finger) in a live game and from the file in a replay, so a replayed press works the
 *  same control in the same frame.
 **********************************************************************************************/
#pragma once

#include "raylib.h"

struct InterfacePointer {
    Vector2 position; // screen pixels from the top left
    bool down;        // the left button (or the finger) is down
    bool pressed;     // went down in this frame
    bool released;    // went up in this frame
    float wheel;      // wheel notches this frame
};

// The pointer every control of the next interface frames reads
void SetInterfacePointer(InterfacePointer pointer);
// raylib's mouse as it stands now: what a live frame hands the interface
InterfacePointer ReadPointerDevices();
