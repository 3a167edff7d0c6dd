// Shared set-up for the enemy tests: a new game on the start-up route tables, a cue recorder,
// and a helper that places one enemy with chosen route and crowding fields
#pragma once

#include "core/game_state.h"
#include "enemies/enemies.h"
#include "presentation/sound_bank.h"
#include "raymath.h"

#include <gtest/gtest.h>
#include <vector>

class EnemyTest : public ::testing::Test {
  protected:
    std::vector<Cue> cues;

    void SetUp() override
    {
        game = GameState{};
        FillRouteTables();
        ResetGame();
        SetRandomSeed(1234);
        cueLog = &cues;
    }

    void TearDown() override
    {
        cueLog = nullptr;
        spawnRandomValue = GetRandomValue;
    }
};

struct EnemySetup {
    Vector3 position;
    Vector3 heading = {1, 0, 0};
    int ring = 0;
    int lane = 0;
    int corner = 0;
    int crowdState = 0;
    int health = 10;
};

// Appends one enemy through SpawnEnemy, then overrides its fields; returns its slot
inline int AddEnemy(const EnemySetup &setup)
{
    int slot = game.enemies.count;
    SpawnEnemy(LightEnemy);
    EnemyTable &e = game.enemies;
    e.position[slot] = setup.position;
    e.heading[slot] = setup.heading;
    e.ring[slot] = static_cast<int8_t>(setup.ring);
    e.lane[slot] = static_cast<int8_t>(setup.lane);
    e.corner[slot] = static_cast<int8_t>(setup.corner);
    e.crowdState[slot] = static_cast<int8_t>(setup.crowdState);
    e.health[slot] = static_cast<int16_t>(setup.health);
    return slot;
}

// The enemy part of one frame, in the frame loop's order (no projectiles, no fire control)
inline void EnemyFrame(float dt, bool spawning)
{
    MoveEnemies(dt);
    UpdateCrowding();
    if (game.towerHealth > 0) {
        if (spawning) UpdateSpawning(dt);
        CheckTowerReached();
        RemoveDeadEnemies();
    }
    ProcessKillQueue();
}

inline void ExpectVector(Vector3 v, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}
