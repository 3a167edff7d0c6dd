/**********************************************************************************************
 *  game_state.h - the one record of a game in progress
 *
 *  Every system reads and writes `game` directly. The record also holds the route and
 *  tower geometry that FillRouteTables sets once at start-up, and the cues a frame decided,
 *  which the layers above play. Nothing here needs a window, GL or an audio device.
 **********************************************************************************************/
#pragma once

#include "raylib.h"

#include <array>
#include <cstdint>
#include <vector>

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
constexpr float ENEMY_SPEED = 3.0f;
constexpr int32_t ENEMY_REWARD_MONEY = 20; // paid for every enemy removed, with one score point

// Steps of an enemy's crowding: each meeting moves it on to the next
enum CrowdState : int8_t { HopForward = 0, HopBack = 1, SideStep = 2, Climb = 3 };

enum ProjectileKind : int { SingleTargetShot = 0, SplashShot = 1 };
constexpr int PROJECTILE_KIND_COUNT = 2;

enum TargetPriority : int { ClosestToTower = 0, HighestHealth = 1, LowestHealth = 2, Strongest = 3 };
constexpr int TARGET_PRIORITY_COUNT = 4;

// What a frame asks to be heard; one sound effect each
enum class Cue : uint8_t {
    SingleTargetShoot,
    SingleTargetHit,
    SplashShoot,
    Splash,
    EnemyDies,
    Upgrade,
    Click,
    GameOver,
    TowerHealthLost,
};
constexpr int CUE_COUNT = 9;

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
    std::array<EnemyKind, MAX_ENEMIES> kind;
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
    std::array<int16_t, MAX_PROJECTILES> target; // enemy slot it homes on
    std::array<int16_t, MAX_PROJECTILES> damage;
    std::array<float, MAX_PROJECTILES> splashRadius; // 0 for a single-target shot
    std::array<float, MAX_PROJECTILES> speed;
    std::array<ProjectileKind, MAX_PROJECTILES> kind;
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
    Vector3 towerPosition; // centre of the tower's top face; start-up only
    Vector3 towerSize;     // start-up only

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
    std::vector<int32_t> volleyTargets; // exactly projectilesPerVolley slots while the game runs

    // Splash weapon
    int32_t splashUnlocked;
    int16_t splashDamage;
    float splashAttackInterval;
    float splashIntervalStep;
    float splashArea;
    float splashFireTimer;
    int32_t splashPriority; // survives a restart
    float projectileSpeed;

    // Tables
    EnemyTable enemies;
    ProjectileTable projectiles;
    KillQueue killQueue; // slots removed in the last frame, readable until the next one starts

    // Cues decided since the list was last played, in the order they were decided
    std::vector<Cue> cues;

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
void ResetGame(); // start a new game: every per-game field back to its start value
// Where each new game's random seed comes from: the clock, unless a replay or its recording
// supplies or keeps it (a replayed game needs the seed the recorded one had)
extern unsigned int (*newGameSeed)();
void FillRouteTables(); // the route and tower geometry, once at program start
void PushCue(Cue cue);  // ask for a sound; the presentation plays the list after the frame's updates
// A new frame: the last frame's removals and cues have been seen, both lists start empty
void StartFrame();

// Removal from the projectile table: the last projectile takes over the slot. Both the
// flight (a hit) and the kill-queue pass (a lost target) remove projectiles.
void RemoveProjectile(int slot);

// The volley buffer holds exactly one entry per projectile of a volley while the game runs
void SizeVolleyTargets();
void ReleaseVolleyTargets(); // at game over: nothing uses it until the next reset
