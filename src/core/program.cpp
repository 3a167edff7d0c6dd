/**********************************************************************************************
 *  program.cpp - the values that live beside the frame loop
 **********************************************************************************************/
#include "core/program.h"

#include <algorithm>

int monitorWidth = 0;
int monitorHeight = 0;
bool exitRequested = false;

float CapFrameTime(float frameTime) { return std::min(frameTime, MAX_FRAME_TIME); }
