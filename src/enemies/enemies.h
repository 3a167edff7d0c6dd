/**********************************************************************************************
 *  enemies.h - the enemy roster and the systems that spawn, move, crowd and end enemies
 **********************************************************************************************/
#pragma once

#include "core/game_state.h"

#include <cstdint>

// Enemy table (enemy_table.cpp)
void SpawnEnemy(EnemyKind kind); // append one enemy at corner 0 of ring 0
void RemoveEnemy(int slot);      // refused, with no reward, while the kill queue is full
void RemoveDeadEnemies();        // the death sweep
void ProcessKillQueue();         // drop projectiles aimed at the slots freed in this frame

// Spawning and levels (spawning.cpp)
void UpdateSpawning(float dt);
EnemyKind ChooseEnemyKind();
// The random draw behind ChooseEnemyKind (raylib's GetRandomValue); tests swap in fixed draws
extern int (*spawnRandomValue)(int min, int max);

// Movement (movement.cpp)
Vector3 EnemyWaypoint(int corner, int ring, int lane);
void MoveEnemies(float dt);

// Crowding (crowding.cpp)
void UpdateCrowding();

// Reaching the tower (tower_reach.cpp)
void CheckTowerReached();
