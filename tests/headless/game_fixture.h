// Shared set-up of the headless tests: a new game on the start-up route tables with a fixed
// seed, the frame's cue list, a helper that places one enemy with chosen fields, and the one
// comparison of vectors
#pragma once

#include "core/game_state.h"
#include "enemies/enemies.h"
#include "raymath.h"
#include "towers/game_api.h"

#include <gtest/gtest.h>
#include <vector>

class GameTest : public ::testing::Test {
  protected:
    // The cues asked for since the test began or last cleared them
    std::vector<Cue> &cues = game.cues;

    void SetUp() override
    {
        game = GameState{};
        FillRouteTables();
        ResetGame();
        SetRandomSeed(1234);
    }

    void TearDown() override { spawnRandomValue = GetRandomValue; }

    int CountCues(Cue cue) const
    {
        int n = 0;
        for (Cue c : cues)
            n += (c == cue) ? 1 : 0;
        return n;
    }
};

struct EnemySetup {
    Vector3 position;
    Vector3 heading = {1, 0, 0};
    int ring = 0;
    int lane = 0;
    int corner = 0;
    int crowdState = HopForward;
    int health = 10;
    int maxHealth = 10;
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
    e.maxHealth[slot] = static_cast<int16_t>(setup.maxHealth);
    return slot;
}

// The short form the tower tests use: the spawn's own heading, health and route fields
inline int AddEnemy(Vector3 position, int health = 10, int maxHealth = 10, int ring = 0, int lane = 0)
{
    return AddEnemy({.position = position,
                     .heading = {1, 1, 1},
                     .ring = ring,
                     .lane = lane,
                     .health = health,
                     .maxHealth = maxHealth});
}

// Component by component: within the tolerance, or equal up to float rounding without one
inline void ExpectVector(Vector3 actual, Vector3 expected, float tolerance = 0.0f)
{
    if (tolerance > 0.0f) {
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
        EXPECT_NEAR(actual.z, expected.z, tolerance);
    } else {
        EXPECT_FLOAT_EQ(actual.x, expected.x);
        EXPECT_FLOAT_EQ(actual.y, expected.y);
        EXPECT_FLOAT_EQ(actual.z, expected.z);
    }
}

// The enemy part of one frame, in the frame's order (no projectiles, no fire control)
inline void EnemyFrame(float dt, bool spawning)
{
    StartFrame();
    MoveEnemies(dt);
    UpdateCrowding();
    if (game.towerHealth > 0) {
        if (spawning) UpdateSpawning(dt);
        CheckTowerReached();
        RemoveDeadEnemies();
    }
    ProcessKillQueue();
}
