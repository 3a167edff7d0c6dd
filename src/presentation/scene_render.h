/**********************************************************************************************
 *  scene_render.h - drawing the 3D scene of one frame
 **********************************************************************************************/
#pragma once

#include "raylib.h"

constexpr Color BACKGROUND_COLOR = {124, 218, 166, 255};

void DrawScene();  // scenery, enemies with bars, projectiles, tower with its bar
void DrawOrientedModel(const Model &model, Vector3 position, Vector3 heading, Vector3 scale, Color tint);
