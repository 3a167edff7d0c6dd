/**********************************************************************************************
 *  pointer_input.cpp - the frame's pointer, and the functions raygui reads it through
 **********************************************************************************************/
#include "interface/pointer_input.h"

static InterfacePointer framePointer = {};

void SetInterfacePointer(InterfacePointer pointer) { framePointer = pointer; }

InterfacePointer ReadPointerDevices()
{
    InterfacePointer p = {};
    p.position = GetMousePosition();
    p.down = IsMouseButtonDown(MOUSE_BUTTON_LEFT);
    p.pressed = IsMouseButtonPressed(MOUSE_BUTTON_LEFT);
    p.released = IsMouseButtonReleased(MOUSE_BUTTON_LEFT);
    p.wheel = GetMouseWheelMove();
    return p;
}

// raygui's input, in place of raylib's (raygui_impl.c): only the left button is the game's;
// no control the game draws takes keys or text
extern "C" {
Vector2 InterfacePointerPosition(void) { return framePointer.position; }
bool InterfacePointerDown(int button) { return button == MOUSE_BUTTON_LEFT && framePointer.down; }
bool InterfacePointerPressed(int button) { return button == MOUSE_BUTTON_LEFT && framePointer.pressed; }
bool InterfacePointerReleased(int button) { return button == MOUSE_BUTTON_LEFT && framePointer.released; }
float InterfacePointerWheel(void) { return framePointer.wheel; }
bool InterfaceKeyDown(int) { return false; }
bool InterfaceKeyPressed(int) { return false; }
int InterfaceCharPressed(void) { return 0; }
}
