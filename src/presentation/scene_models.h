/**********************************************************************************************
 *  scene_models.h - every model the 3D view shows, built once at start-up
 **********************************************************************************************/
#pragma once

#include "core/game_state.h"
#include "raylib.h"

#include <array>

struct SceneModels {
    Model ground;
    Model borderAlongZ;
    Model borderAlongX;
    Model tier1;
    Model tier2;
    Model tier3;
    Model towerColumn;
    std::array<Model, ENEMY_KIND_COUNT> enemyModels; // indexed by EnemyKind
    Model singleShot;
    Model splashShot;
};

// Diffuse colours of the models
constexpr Color GROUND_COLOR = {185, 123, 83, 255};
constexpr Color BORDER_COLOR = {133, 151, 166, 255};
constexpr Color TIER1_COLOR = {211, 218, 96, 255};
constexpr Color TIER2_COLOR = {118, 232, 184, 255};
constexpr Color TIER3_COLOR = {183, 114, 146, 255};
constexpr Color TOWER_COLOR = {133, 151, 166, 255};
constexpr std::array<Color, ENEMY_KIND_COUNT> ENEMY_COLORS = {
    Color{65, 189, 217, 255}, Color{129, 75, 139, 255}, Color{143, 34, 14, 255}};
constexpr Color SINGLE_SHOT_COLOR = {255, 255, 255, 255};
constexpr Color SPLASH_SHOT_COLOR = {29, 26, 153, 255};

extern SceneModels sceneModels;

// The shared model an actor of this kind is drawn with
const Model &EnemyModel(EnemyKind kind);
const Model &ProjectileModel(ProjectileKind kind);

void BuildActorModels();   // enemy and projectile models; needs a window
void BuildSceneryModels(); // field, borders, tiers and tower column; needs a window
void ApplySceneMaterials(Shader shader);
