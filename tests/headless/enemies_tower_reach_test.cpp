// Reaching the tower: the spherical reach test, tower health, the cues and the game-over step
#include "game_fixture.h"
#include "towers/towers.h"

namespace {

using TowerReachTest = GameTest;

struct ReachCase {
    const char *name;
    int towerHealth;
    std::vector<Vector3> positions;
    int expectedTowerHealth;
    std::vector<Cue> expectedCues;
    std::vector<int> expectedEnemyHealth;
};

class TowerReach : public GameTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(TowerReach, SetsHealthToZeroAndCostsTheTowerOnePointEach)
{
    const ReachCase &c = GetParam();
    game.towerHealth = static_cast<int16_t>(c.towerHealth);
    for (Vector3 p : c.positions)
        AddEnemy({.position = p, .ring = 3, .health = 50});
    for (int i = 0; i < 3; i++)
        SpawnProjectile(0, SingleTargetShot, game.towerPosition);
    const int32_t *bufferBefore = game.volleyTargets.data();

    CheckTowerReached();

    EXPECT_EQ(game.towerHealth, c.expectedTowerHealth);
    EXPECT_EQ(cues, c.expectedCues);
    for (size_t i = 0; i < c.positions.size(); i++)
        EXPECT_EQ(game.enemies.health[i], c.expectedEnemyHealth[i]);
    EXPECT_EQ(game.enemies.count, static_cast<int32_t>(c.positions.size())); // removal is the sweep's job

    bool gameOver = c.expectedTowerHealth <= 0;
    EXPECT_EQ(game.projectiles.count, gameOver ? 0 : 3);
    if (gameOver) {
        EXPECT_EQ(game.volleyTargets.capacity(), 0u); // released
    } else {
        EXPECT_EQ(game.volleyTargets.data(), bufferBefore);
        EXPECT_EQ(game.volleyTargets.size(), 1u);
    }
}

const Cue Lost = Cue::TowerHealthLost;
const Cue Over = Cue::GameOver;

INSTANTIATE_TEST_SUITE_P(
    Cases, TowerReach,
    ::testing::Values(
        ReachCase{"WithinReach", 3, {{1.9f, 4, 0}}, 2, {Lost}, {0}},
        ReachCase{"ExactlyAtTheRadius", 3, {{0, 4, 2}}, 3, {}, {50}},
        ReachCase{"StraightBelowIsSpherical", 3, {{0, 2.1f, 0}}, 2, {Lost}, {0}},
        ReachCase{"HighAboveAColumnDoesNotReach", 3, {{0, 6.5f, 0}}, 3, {}, {50}},
        ReachCase{"LastPointEndsTheGame", 1, {{0.5f, 4, -0.5f}}, 0, {Over}, {0}},
        ReachCase{"TwoInOneFrame", 2, {{0, 4, 0}, {1, 4, 1}}, 0, {Lost, Over}, {0, 0}},
        ReachCase{"ThreePastTheEnd", 1, {{0, 4, 0}, {0, 4, 1}, {1, 4, 0}}, -2, {Over, Over, Over}, {0, 0, 0}},
        ReachCase{"OnlyThoseInReach", 5, {{9, 4, 0}, {0, 4, 1.5f}, {12, 1, 12}}, 4, {Lost}, {50, 0, 50}}),
    [](const ::testing::TestParamInfo<ReachCase> &info) { return std::string(info.param.name); });

// Two enemies reach the tower in one frame; the sweep removes the first and moves the second
// into its slot, where it waits for the next frame's sweep. It has cost its point already.
TEST_F(TowerReachTest, EachEnemyCostsOnePointEvenWhenItsSweepWaitsAFrame)
{
    game.towerHealth = 5;
    AddEnemy({.position = {0, 4, 0.5f}, .ring = 3});
    AddEnemy({.position = {0.5f, 4, 0}, .ring = 3});
    EnemyFrame(0.0167f, false);
    EXPECT_EQ(game.towerHealth, 3);
    ASSERT_EQ(game.enemies.count, 1);
    EXPECT_EQ(game.enemies.health[0], 0); // charged, still in reach, not yet swept

    EnemyFrame(0.0167f, false);
    EXPECT_EQ(game.towerHealth, 3);
    EXPECT_EQ(game.enemies.count, 0);
    EXPECT_EQ(game.score, 2);
    EXPECT_EQ(cues, std::vector<Cue>{Cue::EnemyDies});
}

// An enemy killed by a shot at the foot of the tower is out of play: the tower loses nothing
TEST_F(TowerReachTest, DeadEnemyInReachCostsNothing)
{
    game.towerHealth = 5;
    AddEnemy({.position = {0, 4, 0.5f}, .ring = 3, .health = 0});
    AddEnemy({.position = {0.5f, 4, 0}, .ring = 3, .health = -7});
    CheckTowerReached();
    EXPECT_EQ(game.towerHealth, 5);
    EXPECT_TRUE(cues.empty());
}

TEST_F(TowerReachTest, EnemyThatReachedTheTowerIsSweptAndPaidInTheSameFrame)
{
    game.towerHealth = 3;
    AddEnemy({.position = {1.9f, 4, 0}, .ring = 3});
    CheckTowerReached();
    RemoveDeadEnemies();
    EXPECT_EQ(game.towerHealth, 2);
    EXPECT_EQ(game.enemies.count, 0);
    EXPECT_EQ(game.money, 120);
    EXPECT_EQ(game.score, 1);
    EXPECT_EQ(cues, (std::vector<Cue>{Cue::TowerHealthLost, Cue::EnemyDies}));
}

TEST_F(TowerReachTest, GameOverFrameStillSweepsThenTheNextFrameStopsTheSweep)
{
    game.towerHealth = 1;
    AddEnemy({.position = {0, 4, 0.5f}, .ring = 3});
    AddEnemy({.position = {12, 1, 12}, .health = 0}); // died to a shot in the game-over frame
    AddEnemy({.position = {-12, 1, 0}, .corner = 2});
    EnemyFrame(0.0f, false);
    EXPECT_EQ(game.towerHealth, 0);
    EXPECT_EQ(game.enemies.count, 1);
    EXPECT_EQ(game.score, 2);
    EXPECT_EQ(cues, (std::vector<Cue>{Cue::GameOver, Cue::EnemyDies, Cue::EnemyDies}));

    // After game over: the dead stay, nothing spawns, nothing plays
    cues.clear();
    AddEnemy({.position = {-12, 1, 0}, .corner = 2, .health = 0});
    EnemyFrame(0.0167f, true);
    EXPECT_EQ(game.enemies.count, 2);
    EXPECT_TRUE(cues.empty());
    EXPECT_EQ(game.killQueue.count, 0);
}

TEST_F(TowerReachTest, RestartAfterGameOverGetsAFreshOneEntryBuffer)
{
    game.towerHealth = 1;
    AddEnemy({.position = {0, 4, 0}, .ring = 3});
    CheckTowerReached();
    ASSERT_TRUE(game.volleyTargets.empty());
    ResetGame();
    EXPECT_EQ(game.volleyTargets.size(), 1u);
    EXPECT_EQ(game.towerHealth, 20);
}

} // namespace
