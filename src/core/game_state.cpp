/**********************************************************************************************
 *  game_state.cpp - the game record, the new-game reset, the start-up fill and the cue list
 **********************************************************************************************/
#include "core/game_state.h"

#include <ctime>

// Holds the one game record and its bookkeeping between games and frames. FillRouteTables sets the
// fixed geometry and ResetGame the per-game values, while StartFrame empties the kill queue and
// the cues. ResetGame leaves the geometry, splashPriority and pending cues alone.
GameState game;

// The clock's seconds: every game a new one
static unsigned int ClockSeed() { return static_cast<unsigned int>(std::time(nullptr)); }
unsigned int (*newGameSeed)() = ClockSeed;

void ResetGame()
{
    game.money = 100;
    game.score = 0;
    game.upgradeCost = 10;

    game.towerHealth = 20;
    game.towerMaxHealth = 20;

    game.level = 10;
    game.enemiesPerLevel = 25;
    game.spawnedThisLevel = 0;
    game.spawnTimer = 0.0f;
    game.spawnInterval = 0.5f;

    game.singleDamage = 1;
    game.singleAttackInterval = 1.5f;
    game.singleIntervalStep = 0.15f;
    game.projectilesPerVolley = 1;
    game.singleFireTimer = 0.0f;
    game.singlePriority = ClosestToTower;

    game.splashUnlocked = 0;
    game.splashDamage = 10;
    game.splashAttackInterval = 8.0f;
    game.splashIntervalStep = 0.4f;
    game.splashArea = 1.5f;
    game.splashFireTimer = 0.0f;
    game.projectileSpeed = 10.0f;

    // Only the counts: every dead slot is written in full before it is used again
    game.enemies.count = 0;
    game.projectiles.count = 0;
    game.killQueue.count = 0;

    SizeVolleyTargets();
    SetRandomSeed(newGameSeed());
}

void FillRouteTables()
{
    game.ringSize = {24.0f, 21.0f, 17.0f, 0.0f}; // ring 3 collapses onto the tower's axis
    game.legDirections = {Vector3{-1, 0, 0}, Vector3{0, 0, -1}, Vector3{1, 0, 0}, Vector3{0, 0, 1}};
    game.laneSpacing = 0.6f;
    game.borderHeight = 1.5f;
    game.tierHeight = {1.5f, 2.5f, 3.5f};
    // Same order as legDirections: entry 0 points along -x, from corner 0 to corner 1.
    game.routeCorners = {Vector3{1, 1, 1}, Vector3{-1, 1, 1}, Vector3{-1, 1, -1}, Vector3{1, 1, -1}};
    game.ringHeight = {1.0f, 2.0f, 3.0f, 4.0f};
    game.towerSize = {4.0f, 6.0f, 4.0f};
    game.towerPosition = {0.0f, 10.0f, 0.0f};
}

void PushCue(Cue cue) { game.cues.push_back(cue); }

void StartFrame()
{
    game.killQueue.count = 0;
    game.cues.clear();
}

void SizeVolleyTargets() { game.volleyTargets.assign(static_cast<size_t>(game.projectilesPerVolley), 0); }

// Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
void ReleaseVolleyTargets() { std::vector<int32_t>().swap(game.volleyTargets); }

// Every column of one projectile, copied from slot `from` into slot `to`
static void MoveProjectileSlot(ProjectileTable &shots, int from, int to)
{
    // A column added to ProjectileTable needs a line here, or the moved shot inherits the removed
    // one's value.
    shots.position[to] = shots.position[from];
    shots.heading[to] = shots.heading[from];
    shots.target[to] = shots.target[from];
    shots.damage[to] = shots.damage[from];
    shots.splashRadius[to] = shots.splashRadius[from];
    shots.speed[to] = shots.speed[from];
    shots.kind[to] = shots.kind[from];
}

// Needs a live slot. With 5 shots, removing slot 2 copies slot 4 into it, so a forward loop must
// visit slot 2 again; removing the last slot copies it onto itself.
void RemoveProjectile(int slot)
{
    ProjectileTable &shots = game.projectiles;
    shots.count -= 1;
    MoveProjectileSlot(shots, shots.count, slot);
}
