/**********************************************************************************************
 *  game_state.h - the one record of a game in progress
 *
 *  Every system reads and writes `game` directly. The record also holds the route and
 *  tower geometry that InitGame fills once at start-up.
 **********************************************************************************************/
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "raylib.h"

//----------------------------------------------------------------------------------
// Capacities
//----------------------------------------------------------------------------------
constexpr int MAX_ENEMIES = 1000;
constexpr int MAX_KILL_QUEUE = 50;
constexpr int MAX_PROJECTILES = 1000;
constexpr int RING_COUNT = 4;
constexpr int CORNER_COUNT = 4;

//----------------------------------------------------------------------------------
// Kinds and priorities
//----------------------------------------------------------------------------------
enum EnemyKind : int { LightEnemy = 0, MediumEnemy = 1, HeavyEnemy = 2 };
constexpr int ENEMY_KIND_COUNT = 3;
constexpr std::array<int16_t, ENEMY_KIND_COUNT> ENEMY_KIND_HEALTH = {10, 50, 150};

enum ProjectileKind : int { SingleTargetShot = 0, SplashShot = 1 };

enum TargetPriority : int { ClosestToTower = 0, HighestHealth = 1, LowestHealth = 2, Strongest = 3 };

//----------------------------------------------------------------------------------
// Tables (structure of arrays; slots at or above count are dead storage)
//----------------------------------------------------------------------------------
struct EnemyTable {
    int32_t count;
    std::array<Vector3, MAX_ENEMIES> position;
    std::array<Vector3, MAX_ENEMIES> heading;
    std::array<float, MAX_ENEMIES> speed;
    std::array<int8_t, MAX_ENEMIES> corner;
    std::array<int8_t, MAX_ENEMIES> ring;
    std::array<int8_t, MAX_ENEMIES> lane;
    std::array<int8_t, MAX_ENEMIES> crowdState;
    std::array<int16_t, MAX_ENEMIES> health;
    std::array<int16_t, MAX_ENEMIES> maxHealth;
    std::array<const Model *, MAX_ENEMIES> model;  // one of the shared actor models
};

// Enemy slots freed during the current frame, so projectiles aimed at them can be dropped
struct KillQueue {
    int16_t count;
    std::array<int16_t, MAX_KILL_QUEUE> slots;
};

struct ProjectileTable {
    int32_t count;
    std::array<Vector3, MAX_PROJECTILES> position;
    std::array<Vector3, MAX_PROJECTILES> heading;
    std::array<int16_t, MAX_PROJECTILES> target;  // enemy slot it homes on
    std::array<int16_t, MAX_PROJECTILES> damage;
    std::array<float, MAX_PROJECTILES> splashRadius;  // 0 for a single-target shot
    std::array<float, MAX_PROJECTILES> speed;
    std::array<const Model *, MAX_PROJECTILES> model;
};

//----------------------------------------------------------------------------------
// The game record
//----------------------------------------------------------------------------------
struct GameState {
    // Economy and score
    int32_t money;
    int32_t score;
    int32_t upgradeCost;

    // Tower
    int16_t towerHealth;
    int16_t towerMaxHealth;
    Vector3 towerPosition;  // centre of the tower's top face; start-up only
    Vector3 towerSize;      // start-up only

    // Levels and spawning
    int16_t level;
    int16_t enemiesPerLevel;
    int16_t spawnedThisLevel;
    float spawnTimer;
    float spawnInterval;

    // Single-target weapon
    int16_t singleDamage;
    float singleAttackInterval;
    float singleIntervalStep;
    int16_t projectilesPerVolley;
    float singleFireTimer;
    int32_t singlePriority;
    std::vector<int32_t> volleyTargets;  // exactly projectilesPerVolley slots while the game runs

    // Splash weapon
    int32_t splashUnlocked;
    int16_t splashDamage;
    float splashAttackInterval;
    float splashIntervalStep;
    float splashArea;
    float splashFireTimer;
    int32_t splashPriority;  // survives a restart
    float projectileSpeed;

    // Tables
    EnemyTable enemies;
    ProjectileTable projectiles;
    KillQueue killQueue;

    // Route geometry (start-up only)
    std::array<float, RING_COUNT> ringSize;
    std::array<float, RING_COUNT> ringHeight;
    std::array<Vector3, CORNER_COUNT> routeCorners;
    std::array<Vector3, CORNER_COUNT> legDirections;
    float laneSpacing;

    // Scenery placement heights (start-up only)
    float borderHeight;
    std::array<float, 3> tierHeight;
};

extern GameState game;

//----------------------------------------------------------------------------------
// Operations
//----------------------------------------------------------------------------------
void ResetGame();  // start a new game: every per-game field back to its start value
void InitGame();   // once at program start: reset, sounds, route and tower tables, actor models
void FillRouteTables();  // the start-up geometry alone, for headless use
