// New-game reset, start-up geometry and the frame-time cap
#include <gtest/gtest.h>

#include "core/game_state.h"
#include "core/program.h"

namespace {

void ExpectVec(Vector3 v, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

TEST(ResetGame, StoresEveryNewGameValue)
{
    game = GameState{};
    game.money = 5;
    game.towerHealth = -3;
    game.enemies.count = 17;
    game.projectiles.count = 4;
    game.killQueue.count = 9;
    game.spawnTimer = 3.0f;
    game.singleFireTimer = 1.0f;
    game.splashFireTimer = 2.0f;
    ResetGame();

    EXPECT_EQ(game.money, 100);
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.upgradeCost, 10);
    EXPECT_EQ(game.towerHealth, 20);
    EXPECT_EQ(game.towerMaxHealth, 20);
    EXPECT_EQ(game.level, 10);
    EXPECT_EQ(game.enemiesPerLevel, 25);
    EXPECT_EQ(game.spawnedThisLevel, 0);
    EXPECT_EQ(game.spawnTimer, 0.0f);
    EXPECT_EQ(game.spawnInterval, 0.5f);
    EXPECT_EQ(game.singleDamage, 1);
    EXPECT_EQ(game.singleAttackInterval, 1.5f);
    EXPECT_EQ(game.singleIntervalStep, 0.15f);
    EXPECT_EQ(game.projectilesPerVolley, 1);
    EXPECT_EQ(game.singleFireTimer, 0.0f);
    EXPECT_EQ(game.singlePriority, ClosestToTower);
    EXPECT_EQ(game.splashUnlocked, 0);
    EXPECT_EQ(game.splashDamage, 10);
    EXPECT_EQ(game.splashAttackInterval, 8.0f);
    EXPECT_EQ(game.splashIntervalStep, 0.4f);
    EXPECT_EQ(game.splashArea, 1.5f);
    EXPECT_EQ(game.splashFireTimer, 0.0f);
    EXPECT_EQ(game.projectileSpeed, 10.0f);
    EXPECT_EQ(game.enemies.count, 0);
    EXPECT_EQ(game.projectiles.count, 0);
    EXPECT_EQ(game.killQueue.count, 0);
    EXPECT_EQ(game.volleyTargets.size(), 1u);
}

TEST(ResetGame, LeavesStartUpFieldsAndSplashPriorityAlone)
{
    game = GameState{};
    FillRouteTables();
    ResetGame();
    game.splashPriority = LowestHealth;
    game.singlePriority = Strongest;
    // A game with upgrades bought, then a restart
    game.projectilesPerVolley = 4;
    game.volleyTargets.assign(4, 7);
    game.singleDamage = 6;
    game.splashUnlocked = 1;
    game.towerHealth = 0;
    ResetGame();

    EXPECT_EQ(game.splashPriority, LowestHealth);
    EXPECT_EQ(game.singlePriority, ClosestToTower);
    EXPECT_EQ(game.projectilesPerVolley, 1);
    ASSERT_EQ(game.volleyTargets.size(), 1u);
    EXPECT_EQ(game.singleDamage, 1);
    EXPECT_EQ(game.splashUnlocked, 0);
    ExpectVec(game.towerSize, 4, 6, 4);
    ExpectVec(game.towerPosition, 0, 10, 0);
    EXPECT_EQ(game.ringSize[3], 0.0f);
}

TEST(ResetGame, RestartAfterGameOverReleasedBufferGivesOneEntry)
{
    game = GameState{};
    ResetGame();
    std::vector<int32_t>().swap(game.volleyTargets);  // what game over does
    ResetGame();
    EXPECT_EQ(game.volleyTargets.size(), 1u);
}

TEST(FillRouteTables, RouteAndTowerGeometry)
{
    game = GameState{};
    FillRouteTables();
    EXPECT_EQ(game.ringSize, (std::array<float, 4>{24, 21, 17, 0}));
    EXPECT_EQ(game.ringHeight, (std::array<float, 4>{1, 2, 3, 4}));
    ExpectVec(game.routeCorners[0], 1, 1, 1);
    ExpectVec(game.routeCorners[1], -1, 1, 1);
    ExpectVec(game.routeCorners[2], -1, 1, -1);
    ExpectVec(game.routeCorners[3], 1, 1, -1);
    ExpectVec(game.legDirections[0], -1, 0, 0);
    ExpectVec(game.legDirections[1], 0, 0, -1);
    ExpectVec(game.legDirections[2], 1, 0, 0);
    ExpectVec(game.legDirections[3], 0, 0, 1);
    EXPECT_FLOAT_EQ(game.laneSpacing, 0.6f);
    ExpectVec(game.towerSize, 4, 6, 4);
    ExpectVec(game.towerPosition, 0, 10, 0);
}

TEST(CapFrameTime, SlowFramesAdvanceTheGameByTheCapOnly)
{
    struct Case {
        float frameTime, expected;
    };
    for (Case c : {Case{0.1f, 0.0167f}, Case{0.0167f, 0.0167f}, Case{0.01f, 0.01f}, Case{0.0f, 0.0f},
                   Case{5.0f, 0.0167f}}) {
        EXPECT_EQ(CapFrameTime(c.frameTime), c.expected) << c.frameTime;
    }
}

} // namespace
