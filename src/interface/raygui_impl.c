/* raygui's implementation, compiled once for the whole game */
#include "raylib.h"

/* raygui reads the pointer the program handed the interface for this frame (pointer_input.h),
   live or replayed, never raylib's devices directly */
Vector2 InterfacePointerPosition(void);
bool InterfacePointerDown(int button);
bool InterfacePointerPressed(int button);
bool InterfacePointerReleased(int button);
float InterfacePointerWheel(void);
bool InterfaceKeyDown(int key);
bool InterfaceKeyPressed(int key);
int InterfaceCharPressed(void);
#define GetMousePosition InterfacePointerPosition
#define IsMouseButtonDown InterfacePointerDown
#define IsMouseButtonPressed InterfacePointerPressed
#define IsMouseButtonReleased InterfacePointerReleased
#define GetMouseWheelMove InterfacePointerWheel
#define IsKeyDown InterfaceKeyDown
#define IsKeyPressed InterfaceKeyPressed
#define GetCharPressed InterfaceCharPressed

#define RAYGUI_IMPLEMENTATION
#include "raygui.h"

/* Limits of raygui's style loader, which only its implementation knows: the style file
   check must judge a file by the same sizes */
const int raygui_style_controls = RAYGUI_MAX_CONTROLS;
const int raygui_style_properties = RAYGUI_MAX_PROPS_BASE + RAYGUI_MAX_PROPS_EXTENDED;
/* the loader's line buffer: defined inside the loader, visible from there to the file's end */
const int raygui_style_line_size = MAX_LINE_BUFFER_SIZE;
