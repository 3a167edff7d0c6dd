// Shared fixture of the tower tests: a fresh game with the start-up geometry, and a cue log
#pragma once

#include "core/game_state.h"
#include "enemies/enemies.h"
#include "presentation/sound_bank.h"
#include "towers/towers.h"

#include <gtest/gtest.h>
#include <vector>

class TowersTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        game = GameState{};
        FillRouteTables();
        ResetGame();
        cueLog = &cues;
    }
    void TearDown() override { cueLog = nullptr; }

    // Appends an enemy through the game's own spawn, then sets the fields a test cares about
    static int AddEnemy(Vector3 position, int16_t health = 10, int16_t maxHealth = 10, int8_t ring = 0,
                        int8_t lane = 0)
    {
        int slot = game.enemies.count;
        SpawnEnemy(LightEnemy);
        game.enemies.position[slot] = position;
        game.enemies.health[slot] = health;
        game.enemies.maxHealth[slot] = maxHealth;
        game.enemies.ring[slot] = ring;
        game.enemies.lane[slot] = lane;
        return slot;
    }

    int CountCues(Cue cue) const
    {
        int n = 0;
        for (Cue c : cues)
            n += (c == cue) ? 1 : 0;
        return n;
    }

    std::vector<Cue> cues;
};

inline void ExpectNear(Vector3 v, Vector3 expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(v.x, expected.x, tolerance);
    EXPECT_NEAR(v.y, expected.y, tolerance);
    EXPECT_NEAR(v.z, expected.z, tolerance);
}
