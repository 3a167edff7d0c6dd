/**********************************************************************************************
 *  lighting.cpp - loading the lighting shader, creating lights and feeding their uniforms
 **********************************************************************************************/
#include "presentation/lighting.h"

#include "rlgl.h"

#include <cstring>

// Loads the lighting program and keeps its uniforms in step with the light and view values held by
// the program. Loading the shader comes first, because adding a light looks up that slot's uniform
// locations in it and stores them in the returned light. Each later upload reuses those stored
// locations, so changing a light's fields has no effect on the picture until it is uploaded again.
int sceneLightCount = 0;
Shader lightingShader = {};
SceneLight mainLight = {};

Shader LoadLightingShader(int glslVersion, const char *assetRoot)
{
    Shader shader = LoadShader(TextFormat("%sassets/shaders/glsl%i/base_lighting.vs", assetRoot, glslVersion),
                               TextFormat("%sassets/shaders/glsl%i/lighting.fs", assetRoot, glslVersion));
    // raylib falls back to its default shader when a file is missing or the program does not
    // link, but not when a source does not compile: then nothing would be drawn at all
    if (!IsShaderValid(shader)) {
        TraceLog(LOG_WARNING, "SHADER: The lighting shader did not build: drawing with the default shader");
        UnloadShader(shader);
        // This takes raylib's own location table along with its program id, so the write to locs
        // below lands in the table the default shader uses.
        shader = Shader{rlGetShaderIdDefault(), rlGetShaderLocsDefault()};
    }
    // UploadViewPosition reads the location back from this slot of locs, so it has to be filled
    // before the first view upload.
    shader.locs[SHADER_LOC_VECTOR_VIEW] = GetShaderLocation(shader, "viewPos");

    // Set once: nothing changes the ambient term afterwards
    const float ambient[4] = {0.7f, 0.7f, 0.7f, 1.0f};
    SetShaderValue(shader, GetShaderLocation(shader, "ambient"), ambient, SHADER_UNIFORM_VEC4);
    return shader;
}

// "lights[x].field" with the slot digit written over the x at index 7
static void SlotUniformName(char (&name)[32], const char *templateName, int slot)
{
    std::memset(name, 0, sizeof(name));
    // Copying one byte less than the zeroed buffer holds keeps a terminator even when the template
    // is cut short.
    std::strncpy(name, templateName, sizeof(name) - 1);
    // Slot 2 turns "lights[x].type" into "lights[2].type". A single character is written, which
    // holds for slots 0 to 9; MAX_SCENE_LIGHTS keeps them at 0 to 3.
    name[7] = static_cast<char>('0' + slot);
}

SceneLight AddSceneLight(int type, Vector3 position, Vector3 target, Color color, Shader shader)
{
    SceneLight light = {};
    // With all four slots taken, the caller gets a zeroed light with enabled at 0, and neither the
    // shader nor the count changes.
    if (sceneLightCount >= MAX_SCENE_LIGHTS) return light;

    light.type = type;
    light.position = position;
    light.target = target;
    light.color = color;
    light.enabled = 1;

    char enabledName[32], typeName[32], positionName[32], targetName[32], colorName[32];
    SlotUniformName(enabledName, "lights[x].enabled", sceneLightCount);
    SlotUniformName(typeName, "lights[x].type", sceneLightCount);
    SlotUniformName(positionName, "lights[x].position", sceneLightCount);
    SlotUniformName(targetName, "lights[x].target", sceneLightCount);
    SlotUniformName(colorName, "lights[x].color", sceneLightCount);

    light.enabledLoc = GetShaderLocation(shader, enabledName);
    light.typeLoc = GetShaderLocation(shader, typeName);
    light.positionLoc = GetShaderLocation(shader, positionName);
    light.targetLoc = GetShaderLocation(shader, targetName);
    light.colorLoc = GetShaderLocation(shader, colorName);

    UploadSceneLight(shader, light);
    // The count named the slot in the five lookups above, so it may only move on after them.
    sceneLightCount++;
    return light;
}

void UploadSceneLight(Shader shader, SceneLight light)
{
    SetShaderValue(shader, light.enabledLoc, &light.enabled, SHADER_UNIFORM_INT);
    SetShaderValue(shader, light.typeLoc, &light.type, SHADER_UNIFORM_INT);

    const float position[3] = {light.position.x, light.position.y, light.position.z};
    SetShaderValue(shader, light.positionLoc, position, SHADER_UNIFORM_VEC3);

    const float target[3] = {light.target.x, light.target.y, light.target.z};
    SetShaderValue(shader, light.targetLoc, target, SHADER_UNIFORM_VEC3);

    // Colour bytes become fractions of one: a channel of 51 is uploaded as 0.2.
    const float color[4] = {light.color.r / 255.0f, light.color.g / 255.0f, light.color.b / 255.0f,
                            light.color.a / 255.0f};
    SetShaderValue(shader, light.colorLoc, color, SHADER_UNIFORM_VEC4);
}

void UploadViewPosition(Shader shader, Vector3 viewPosition)
{
    const float position[3] = {viewPosition.x, viewPosition.y, viewPosition.z};
    SetShaderValue(shader, shader.locs[SHADER_LOC_VECTOR_VIEW], position, SHADER_UNIFORM_VEC3);
}
