/**********************************************************************************************
 *  towers.h - target selection, fire control and the projectiles of the tower's two weapons
 **********************************************************************************************/
#pragma once

#include "core/game_state.h"

#include <cstdint>

constexpr float SINGLE_SHOT_SPEED = 25.0f;

// Target selection (targeting.cpp)
int16_t PickTarget(int priority);
void PickVolleyTargets(int priority, int count); // fills the first `count` entries of volleyTargets

// Fire control (fire_control.cpp)
void UpdateFireControl(float dt);

// Projectiles (projectiles.cpp)
void SpawnProjectile(int16_t target, ProjectileKind kind, Vector3 origin); // ignored when full
void UpdateProjectiles(float dt);
void RemoveProjectile(int slot);
