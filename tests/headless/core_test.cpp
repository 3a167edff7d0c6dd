// New-game reset, start-up geometry and the frame-time cap
#include "game_fixture.h"
#include "program/program.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The bytes of every field a game plays with, but the two buffers (volley targets, cues) and
// the dead storage of the tables, which a reset leaves alone: of the tables only the counts
std::vector<unsigned char> RecordBytes()
{
    std::vector<unsigned char> all(sizeof(GameState));
    std::memcpy(all.data(), static_cast<const void *>(&game), sizeof(GameState));
    const auto at = [](const void *field) {
        return static_cast<size_t>(static_cast<const unsigned char *>(field) -
                                   reinterpret_cast<const unsigned char *>(&game));
    };
    const auto skip = [&](const void *field, size_t size) { std::fill_n(all.begin() + at(field), size, 0); };
    skip(&game.volleyTargets, sizeof game.volleyTargets);
    skip(&game.cues, sizeof game.cues);
    skip(&game.enemies, sizeof game.enemies);
    skip(&game.projectiles, sizeof game.projectiles);
    skip(&game.killQueue, sizeof game.killQueue);
    for (int32_t count : {game.enemies.count, game.projectiles.count, int32_t{game.killQueue.count}})
        for (size_t b = 0; b < sizeof count; b++)
            all.push_back(static_cast<unsigned char>(count >> (8 * b)));
    return all;
}

TEST(ResetGame, RestartAfterAPlayedGameEqualsAFreshGame)
{
    game = GameState{};
    FillRouteTables();
    ResetGame();
    EXPECT_EQ(game.money, 100);
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.towerHealth, 20);
    EXPECT_EQ(game.level, 10);
    const std::vector<unsigned char> fresh = RecordBytes();
    const std::vector<int32_t> freshVolley = game.volleyTargets;
    const int32_t freshSplashPriority = game.splashPriority;

    // A rich late game in which every upgrade is bought and both priorities change, played
    // for a minute and then lost to an enemy at the foot of the tower
    SetRandomSeed(99);
    game.money = 1000000;
    game.level = 45;
    SetTargetPriority(SingleTargetShot, Strongest);
    SetTargetPriority(SplashShot, LowestHealth);
    for (int frame = 0; frame < 60 * 60; frame++) {
        TryPurchase(static_cast<Upgrade>(frame % 7));
        StepGame(0.0167f);
    }
    game.towerHealth = 1;
    SpawnEnemy(HeavyEnemy);
    game.enemies.position[game.enemies.count - 1] = Vector3{0, 4, 0.5f};
    StepGame(0.0167f);
    ASSERT_LE(game.towerHealth, 0);
    ASSERT_GT(game.score, 0);
    ASSERT_GT(game.projectilesPerVolley, 1);

    RestartGame();
    EXPECT_EQ(game.splashPriority, LowestHealth); // the player's splash choice is kept
    game.splashPriority = freshSplashPriority;
    EXPECT_EQ(game.volleyTargets, freshVolley);
    EXPECT_TRUE(RecordBytes() == fresh) << "a field kept a value of the played game";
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
    ExpectVector(game.towerSize, Vector3{4, 6, 4});
    ExpectVector(game.towerPosition, Vector3{0, 10, 0});
    EXPECT_EQ(game.ringSize[3], 0.0f);
}

TEST(ResetGame, RestartAfterGameOverReleasedBufferGivesOneEntry)
{
    game = GameState{};
    ResetGame();
    ReleaseVolleyTargets(); // what game over does
    ResetGame();
    EXPECT_EQ(game.volleyTargets.size(), 1u);
}

TEST(FillRouteTables, RouteAndTowerGeometry)
{
    game = GameState{};
    FillRouteTables();
    EXPECT_EQ(game.ringSize, (std::array<float, 4>{24, 21, 17, 0}));
    EXPECT_EQ(game.ringHeight, (std::array<float, 4>{1, 2, 3, 4}));
    ExpectVector(game.routeCorners[0], Vector3{1, 1, 1});
    ExpectVector(game.routeCorners[1], Vector3{-1, 1, 1});
    ExpectVector(game.routeCorners[2], Vector3{-1, 1, -1});
    ExpectVector(game.routeCorners[3], Vector3{1, 1, -1});
    ExpectVector(game.legDirections[0], Vector3{-1, 0, 0});
    ExpectVector(game.legDirections[1], Vector3{0, 0, -1});
    ExpectVector(game.legDirections[2], Vector3{1, 0, 0});
    ExpectVector(game.legDirections[3], Vector3{0, 0, 1});
    EXPECT_FLOAT_EQ(game.laneSpacing, 0.6f);
    ExpectVector(game.towerSize, Vector3{4, 6, 4});
    ExpectVector(game.towerPosition, Vector3{0, 10, 0});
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
