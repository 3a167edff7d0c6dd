/**********************************************************************************************
 *  program.h - the values that live beside the frame loop for the whole run
 **********************************************************************************************/
#pragma once

constexpr int WINDOW_WIDTH = 1280;
constexpr int WINDOW_HEIGHT = 720;
constexpr float MAX_FRAME_TIME = 0.0167f;

extern int monitorWidth;   // layout anchors, read once at start-up
extern int monitorHeight;
extern bool exitRequested;  // set by the game-over Exit button

float CapFrameTime(float frameTime);  // a slow frame never advances the game by more than the cap
void UpdateGame(float dt);            // every game update of one frame, in order
