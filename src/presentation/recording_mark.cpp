/**********************************************************************************************
 *  recording_mark.cpp - the recording mark
 **********************************************************************************************/
#include "presentation/recording_mark.h"

#include "raylib.h"

void DrawRecordingMark(int frameCount)
{
    if ((frameCount / 15) % 2 == 1) {
        DrawCircle(30, GetScreenHeight() - 20, 10, MAROON);
        DrawText("GIF RECORDING", 50, GetScreenHeight() - 25, 10, RED);
    }
}
