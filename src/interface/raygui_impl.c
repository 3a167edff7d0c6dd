/* raygui's implementation, compiled once for the whole game */
#define RAYGUI_IMPLEMENTATION
#include "raygui.h"

/* Limits of raygui's style loader, which only its implementation knows: the style file
   check must judge a file by the same sizes */
const int raygui_style_controls = RAYGUI_MAX_CONTROLS;
const int raygui_style_properties = RAYGUI_MAX_PROPS_BASE + RAYGUI_MAX_PROPS_EXTENDED;
/* the loader's line buffer: defined inside the loader, visible from there to the file's end */
const int raygui_style_line_size = MAX_LINE_BUFFER_SIZE;
