/**********************************************************************************************
 *  lighting.h - the lighting shader and its lights
 **********************************************************************************************/
#pragma once

#include "raylib.h"

#include <cstdint>

constexpr int MAX_SCENE_LIGHTS = 4;

struct SceneLight {
    int32_t type;
    Vector3 position;
    Vector3 target;
    Color color;
    int32_t enabled;
    int32_t enabledLoc;
    int32_t typeLoc;
    int32_t positionLoc;
    int32_t targetLoc;
    int32_t colorLoc;
};

extern int sceneLightCount; // lights created so far: the slot the next light takes
extern Shader lightingShader;
extern SceneLight mainLight;

// The shaders in "assets/shaders/glsl<version>/", under assetRoot (a folder ending in its
// separator, or "" for the working folder)
Shader LoadLightingShader(int glslVersion = 330, const char *assetRoot = "");
SceneLight AddSceneLight(int type, Vector3 position, Vector3 target, Color color, Shader shader);
void UploadSceneLight(Shader shader, SceneLight light);
void UploadViewPosition(Shader shader, Vector3 viewPosition);
