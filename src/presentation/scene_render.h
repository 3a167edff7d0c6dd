/**********************************************************************************************
 *  scene_render.h - drawing the 3D scene of one frame
 **********************************************************************************************/
#pragma once

#include "raylib.h"

constexpr Color BACKGROUND_COLOR = {124, 218, 166, 255};

// Crowds of enemies and projectiles are drawn gathered into a few instanced draws when the
// models' shader takes per-instance values; otherwise, or with this flag off, one draw per
// actor. Both give the same picture, pixel for pixel.
extern bool sceneInstancing;

void DrawScene();            // scenery, enemies with bars, projectiles, tower with its bar
bool LastSceneWasGathered(); // whether the last DrawScene drew its actors gathered
// A start-up step once the window is open: the instance buffer for drawing crowds
void PrepareSceneRendering();
void DrawOrientedModel(const Model &model, Vector3 position, Vector3 heading, Vector3 scale, Color tint);
