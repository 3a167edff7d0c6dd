/**********************************************************************************************
 *  screen_recorder.h - Ctrl+F12 records the window into "screenrec%03i.gif"
 **********************************************************************************************/
#pragma once

// Call once per frame after everything is drawn and before EndDrawing
void UpdateScreenRecording();
