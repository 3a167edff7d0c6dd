/**********************************************************************************************
 *  towers.h - target selection, fire control and the projectiles of the tower's two weapons,
 *  and the economy that upgrades them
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
int16_t LoweredHealth(int16_t health, int16_t damage); // saturates instead of wrapping

//----------------------------------------------------------------------------------
// Economy: upgrades and prices
//----------------------------------------------------------------------------------
// The seven purchases, in the order of the upgrades panel's buttons
enum class Upgrade : uint8_t {
    SingleDamage,
    SingleAttackSpeed,
    ExtraProjectile,
    SplashUnlock,
    SplashDamage,
    SplashAttackSpeed,
    SplashArea,
};

constexpr int32_t UPGRADE_COST_STEP = 10;
constexpr float SINGLE_STEP_FACTOR = 0.87f;
constexpr float SPLASH_STEP_FACTOR = 0.95f;
constexpr float SPLASH_AREA_STEP = 0.1f;

int32_t ExtraProjectilePrice(int32_t upgradeCost); // 3 × upgradeCost + 120
int32_t SplashUnlockPrice(int32_t upgradeCost);    // 2 × upgradeCost + 150
int32_t SplashAreaPrice(int32_t upgradeCost);      // 2 × upgradeCost
int32_t UpgradePrice(Upgrade upgrade);             // price at the current upgradeCost

// With money at least the price: pay it, raise upgradeCost, apply the effect and ask for the
// upgrade cue; otherwise change nothing. Returns whether the purchase went through.
bool BuyUpgrade(Upgrade upgrade);

// Whether the upgrades panel offers the purchase now: the splash unlock only while the
// weapon is locked, its upgrades only once it is unlocked, nothing once the tower has fallen
bool UpgradeOffered(Upgrade upgrade);
bool TryPurchase(Upgrade upgrade); // BuyUpgrade of an offered purchase
