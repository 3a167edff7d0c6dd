// Whole-frame enemy scenarios: a lap of the outer ring, an enemy lifted into the tower, and a
// long seeded run that checks the table invariants after every frame
#include "../support/table_invariants.h"
#include "game_fixture.h"
#include "towers/towers.h"

#include <cmath>
#include <random>
#include <string>

namespace {

using EnemyScenarioTest = GameTest;

TEST_F(EnemyScenarioTest, UndisturbedEnemyWalksALapOfRingZeroInThirtyTwoSeconds)
{
    const float dt = 0.0167f;
    SpawnEnemy(LightEnemy);
    const Vector3 expectedTurns[] = {{12, 1, 12}, {-12, 1, 12}, {-12, 1, -12}, {12, 1, -12}, {12, 1, 12}};
    std::vector<float> turnTimes;
    float now = 0.0f;
    int corner = game.enemies.corner[0];
    while (turnTimes.size() < 5 && now < 40.0f) {
        Vector3 before = game.enemies.position[0];
        MoveEnemies(dt);
        UpdateCrowding();
        if (game.enemies.corner[0] != corner) {
            size_t k = turnTimes.size();
            EXPECT_LT(Vector3Distance(before, expectedTurns[k]), 0.1f) << "turn " << k;
            EXPECT_EQ(game.enemies.corner[0], (corner + 1) % 4);
            corner = game.enemies.corner[0];
            turnTimes.push_back(now);
        }
        now += dt;
    }
    ASSERT_EQ(turnTimes.size(), 5u);
    EXPECT_EQ(turnTimes[0], 0.0f);                          // the spawn point is its own first waypoint
    EXPECT_NEAR(turnTimes[4] - turnTimes[0], 32.0f, 0.05f); // 96 units at 3 per second
    EXPECT_EQ(game.enemies.corner[0], 1);
    EXPECT_EQ(game.enemies.crowdState[0], 0);
    EXPECT_EQ(game.enemies.ring[0], 0);
}

TEST_F(EnemyScenarioTest, EnemyLiftedToTheTopRingWalksIntoTheTower)
{
    // Two enemies side by side on ring 2; the first is due to climb at its next meeting
    AddEnemy({.position = {0, 3, 8.5f}, .heading = {-1, 0, 0}, .ring = 2, .corner = 1, .crowdState = 3});
    AddEnemy({.position = {0.3f, 3, 8.5f}, .heading = {-1, 0, 0}, .ring = 2, .corner = 1, .crowdState = 3});
    const float dt = 0.0167f;

    EnemyFrame(dt, false);
    ASSERT_EQ(game.enemies.ring[0], 3);
    EXPECT_EQ(game.enemies.position[0].y, 4.0f);
    EXPECT_EQ(game.enemies.ring[1], 2);

    int frames = 0;
    while (game.towerHealth == 20 && frames < 1000) {
        cues.clear();
        EnemyFrame(dt, false);
        frames++;
    }
    // 6.5 units from the climb to the reach radius, at 3 per second
    EXPECT_NEAR(frames * dt, 6.5f / 3.0f, 0.1f);
    EXPECT_EQ(game.towerHealth, 19);
    EXPECT_EQ(game.money, 120);
    EXPECT_EQ(game.score, 1);
    EXPECT_EQ(game.enemies.count, 1);
    EXPECT_EQ(game.enemies.ring[0], 2); // the partner walks on
    EXPECT_EQ(cues, (std::vector<Cue>{Cue::TowerHealthLost, Cue::EnemyDies}));

    for (int frame = 0; frame < 600; frame++)
        EnemyFrame(dt, false);
    EXPECT_EQ(game.towerHealth, 19);
}

// Seeded stand-in for the tower's weapons: hits on random enemies and projectiles aimed at them
struct StandInWeapons {
    std::mt19937 rng{20261215u};

    void Fire()
    {
        if (game.enemies.count == 0) return;
        std::uniform_int_distribution<int> slot(0, game.enemies.count - 1);
        std::uniform_int_distribution<int> chance(0, 9999);
        if (chance(rng) < 300) game.enemies.health[slot(rng)] -= 10;
        if (chance(rng) < 5) {
            // a burst that kills many at once, past the kill queue's capacity
            for (int k = 0; k < 60; k++)
                game.enemies.health[slot(rng)] = 0;
        }
        if (chance(rng) < 300) {
            SpawnProjectile(static_cast<int16_t>(slot(rng)), SingleTargetShot, game.towerPosition);
        }
    }
};

void ExpectInvariants(int frame, int32_t scoreBefore)
{
    const std::string fault = TableFault();
    ASSERT_TRUE(fault.empty()) << "frame " << frame << ": " << fault;
    // The queue holds exactly the frame's removals, each of which scored one point
    ASSERT_EQ(game.killQueue.count, game.score - scoreBefore) << "frame " << frame;
    ASSERT_EQ(game.money, 100 + 20 * game.score) << "every removal pays 20 and 1 point";
}

TEST_F(EnemyScenarioTest, TenMinutesOfSeededPlayKeepTheTablesConsistent)
{
    const float dt = 0.0167f;
    const int frames = static_cast<int>(600.0f / dt) + 1;
    unsigned seed = 42;
    SetRandomSeed(seed);
    StandInWeapons weapons;
    int restarts = 0;
    int maxEnemies = 0;
    int towerHits = 0;
    int16_t maxLevel = 0;

    for (int frame = 0; frame < frames; frame++) {
        int16_t healthBefore = game.towerHealth;
        int32_t scoreBefore = game.score;
        StartFrame();
        MoveEnemies(dt);
        UpdateCrowding();
        if (game.towerHealth > 0) {
            UpdateSpawning(dt);
            weapons.Fire();
            CheckTowerReached();
            RemoveDeadEnemies();
        }
        ProcessKillQueue();

        ExpectInvariants(frame, scoreBefore);
        if (HasFatalFailure()) return;
        towerHits += healthBefore - game.towerHealth;
        if (game.enemies.count > maxEnemies) maxEnemies = game.enemies.count;
        if (game.level > maxLevel) maxLevel = game.level;

        if (game.towerHealth <= 0) {
            ASSERT_EQ(game.projectiles.count, 0);
            ASSERT_TRUE(game.volleyTargets.empty());
            ResetGame();
            SetRandomSeed(++seed); // the reset seeds from the clock; keep the run repeatable
            restarts++;
        }
    }
    // The run must have reached the interesting parts of the game
    EXPECT_GE(restarts, 1);
    EXPECT_GE(towerHits, 20);
    EXPECT_GT(maxEnemies, 50);
    EXPECT_GT(maxLevel, 10);
    std::printf("restarts %d, tower hits %d, most enemies %d, highest level %d\n", restarts, towerHits,
                maxEnemies, maxLevel);
}

} // namespace
