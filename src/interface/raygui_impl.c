/* raygui's implementation, compiled once for the whole game */
#define RAYGUI_IMPLEMENTATION
#include "raygui.h"
