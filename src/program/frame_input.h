/**********************************************************************************************
 *  frame_input.h - everything the player did in one frame, as one value
 *
 *  Each frame begins by reading the devices (or a replay's file) into a FrameInput; the rest of
 *  the frame reads only that value: the camera its keys, wheel and touch, the interface its
 *  pointer, the capture its keys. A replay that hands the frames the same values plays the
 *  same game.
 **********************************************************************************************/
#pragma once

#include "interface/pointer_input.h"
#include "presentation/camera_rig.h"

#include <cstdint>

// The game's own keys, one bit each, as a frame holds them down
enum GameKey : uint32_t {
    KEY_BIT_PAN_LEFT = 1u << 0,  // A
    KEY_BIT_PAN_RIGHT = 1u << 1, // D
    KEY_BIT_PAN_UP = 1u << 2,    // W
    KEY_BIT_PAN_DOWN = 1u << 3,  // S
};

struct FrameInput {
    float frameTime; // seconds since the last frame, before the cap
    // The screen the frame is laid out on: pixels and screen pixels per point
    int screenWidth;
    int screenHeight;
    float density;
    InterfacePointer pointer; // the mouse (a page's first finger); its wheel also moves the camera
    uint32_t keys;            // GameKey bits held down
    CameraTouch touch;        // a touch screen's drag across the field and pinch
    bool screenshot;          // F12
    bool toggleRecording;     // Ctrl+F12
    bool quit;                // Escape, the window's close or a signal: no frame is run
};

// What the camera rig takes from the frame
CameraControls CameraControlsOf(const FrameInput &input);

// The frame's input from the platform's devices: the desktop's window, mouse and keys, or the
// page's (its canvas following the page's size first); each platform's program file has it
FrameInput ReadDeviceInput();
// What every platform reads alike (program.cpp): the frame time, the screen as the program
// knows it, raylib's mouse, the pan keys, and a close or exit signal
FrameInput ReadCommonDeviceInput();
