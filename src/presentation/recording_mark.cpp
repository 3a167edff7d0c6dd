/**********************************************************************************************
 *  recording_mark.cpp - the recording mark
 **********************************************************************************************/
#include "presentation/recording_mark.h"

#include "raylib.h"

#include <cmath>

// Blinks a dot and caption through integer division: frames 0 to 14 give 0 and draw nothing, 15 to
// 29 give 1 and draw. Heights are measured up from the screen's bottom edge.
void DrawRecordingMark(int frameCount, float scale)
{
    const auto scaled = [scale](float v) { return static_cast<int>(std::lround(v * scale)); };
    if ((frameCount / 15) % 2 == 1) {
        DrawCircle(scaled(30), GetScreenHeight() - scaled(20), static_cast<float>(scaled(10)), MAROON);
        DrawText("GIF RECORDING", scaled(50), GetScreenHeight() - scaled(25), scaled(10), RED);
    }
}
