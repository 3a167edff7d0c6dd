// Spawning and levels: the spawn timer, the level quota and pause, the interval and kind tables
#include "game_fixture.h"

#include <array>

namespace {

// The draw seam: hands out a fixed sequence and records the level each draw was made at
std::vector<int> fixedDraws;
size_t nextDraw = 0;
std::vector<int> drawLevels;

// Replays the list in a circle, so a list of one value gives that value at each draw. The list
// must hold at least one value, because its size is the divisor of the index.
int FixedDraw(int min, int max)
{
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 9);
    drawLevels.push_back(game.level);
    int r = fixedDraws[nextDraw % fixedDraws.size()];
    nextDraw++;
    return r;
}

class SpawningTest : public GameTest {
  protected:
    void SetUp() override
    {
        GameTest::SetUp();
        fixedDraws = {0};
        nextDraw = 0;
        drawLevels.clear();
        // The spawning code draws through this pointer. GameTest::TearDown puts GetRandomValue
        // back, so later tests get real draws again.
        spawnRandomValue = FixedDraw;
    }
};

TEST_F(SpawningTest, FirstFrameOfANewGameSpawnsAtOnce)
{
    fixedDraws = {2}; // level 10, r = 2: a medium enemy
    // One frame's time is far below any spawn interval; the spawn comes at once because the table
    // is empty.
    UpdateSpawning(0.0167f);

    ASSERT_EQ(game.enemies.count, 1);
    ExpectVector(game.enemies.position[0], Vector3{12, 1, 12});
    EXPECT_EQ(game.enemies.health[0], 50);
    EXPECT_EQ(game.enemies.kind[0], MediumEnemy);
    EXPECT_EQ(game.spawnInterval, 0.65f);
    EXPECT_EQ(game.spawnedThisLevel, 1);
    EXPECT_EQ(game.spawnTimer, 0.0f);
    EXPECT_EQ(drawLevels, std::vector<int>{10});
}

TEST_F(SpawningTest, TimerMustPassTheIntervalStrictly)
{
    // The enemy already in the table rules out the at-once spawn for an empty table, leaving the
    // timer alone to decide.
    AddEnemy({.position = {0, 1, 12}});
    game.spawnInterval = 0.5f;
    // Quarters and halves are exact in binary floating point, so 0.25 + 0.25 meets the interval
    // exactly and tells "greater than" from "greater or equal".
    game.spawnTimer = 0.25f;

    UpdateSpawning(0.25f); // exactly 0.5: not yet
    EXPECT_EQ(game.enemies.count, 1);
    EXPECT_EQ(game.spawnTimer, 0.5f);

    UpdateSpawning(0.001f);
    EXPECT_EQ(game.enemies.count, 2);
    EXPECT_EQ(game.spawnTimer, 0.0f); // the time past the interval is dropped
}

TEST_F(SpawningTest, AtMostOneSpawnPerCallWhateverTheTimer)
{
    AddEnemy({.position = {0, 1, 12}});
    // The timer goes back to zero instead of losing one interval. The second call therefore
    // compares 0.0167 with 0.65 and spawns nothing, however long the first wait was.
    game.spawnTimer = 100.0f;
    UpdateSpawning(0.0167f);
    EXPECT_EQ(game.enemies.count, 2);
    EXPECT_EQ(game.spawnTimer, 0.0f);
    UpdateSpawning(0.0167f);
    EXPECT_EQ(game.enemies.count, 2);
}

TEST_F(SpawningTest, FullTableSuppressesSpawnsUntilASlotIsFreed)
{
    for (int i = 0; i < MAX_ENEMIES; i++)
        AddEnemy({.position = {0, 1, 12}});
    game.spawnInterval = 0.65f;
    // 0.6 + 0.1 passes the interval of 0.65, so only the full table can hold this spawn back.
    game.spawnTimer = 0.6f;

    UpdateSpawning(0.1f);
    EXPECT_EQ(game.enemies.count, MAX_ENEMIES);
    EXPECT_FLOAT_EQ(game.spawnTimer, 0.7f); // keeps counting

    // The timer already stands past the interval, so the first update with a free slot spawns. The
    // removal moved the last enemy into slot 10, which leaves the end of the table for the new
    // one.
    RemoveEnemy(10);
    ProcessKillQueue();
    UpdateSpawning(0.0167f);
    EXPECT_EQ(game.enemies.count, MAX_ENEMIES);
    ExpectVector(game.enemies.position[MAX_ENEMIES - 1], Vector3{12, 1, 12});
    EXPECT_EQ(game.spawnTimer, 0.0f);
}

TEST_F(SpawningTest, EmptyTableDuringTheLevelPauseSpawnsTheNextLevelsFirstEnemyAtOnce)
{
    // These fields copy the state right after the 26th spawn of a new game: level 11 has begun and
    // 2 of the 10 seconds have passed.
    game.level = 11;
    game.enemiesPerLevel = 26;
    game.spawnedThisLevel = 0;
    game.spawnInterval = 10.0f;
    game.spawnTimer = 2.0f;

    UpdateSpawning(0.0167f);
    EXPECT_EQ(game.enemies.count, 1);
    EXPECT_EQ(game.spawnedThisLevel, 1);
    EXPECT_EQ(game.spawnInterval, 0.65f);
}

TEST_F(SpawningTest, IntervalAfterASpawnFollowsTheLevel)
{
    struct Row {
        int level;
        float interval;
    };
    // The rows take both edges of each level band, so a limit shifted by one level fails.
    for (Row row : {Row{1, 1.0f}, Row{9, 1.0f}, Row{10, 0.65f}, Row{19, 0.65f}, Row{20, 0.4f}, Row{29, 0.4f},
                    Row{30, 0.2f}, Row{45, 0.2f}}) {
        // Emptying the table makes each row spawn in a single call, whatever the timer holds.
        game.enemies.count = 0;
        game.level = static_cast<int16_t>(row.level);
        // With 3 of 25 spawned the quota is far off, so the level stays put and the interval is
        // the band's own, not the ten-second pause.
        game.spawnedThisLevel = 3;
        game.enemiesPerLevel = 25;
        UpdateSpawning(0.0167f);
        EXPECT_EQ(game.spawnInterval, row.interval) << "level " << row.level;
        EXPECT_EQ(game.spawnedThisLevel, 4);
        EXPECT_EQ(game.level, row.level);
    }
}

TEST_F(SpawningTest, KindTableRowByRow)
{
    constexpr EnemyKind L = LightEnemy, M = MediumEnemy, H = HeavyEnemy;
    struct Row {
        int level;
        std::array<EnemyKind, 10> kindForDraw; // index r
    };
    // The last row uses the largest int16_t level to show that the top band has no upper limit.
    const Row rows[] = {
        {5, {M, L, L, L, L, L, L, L, L, L}},  {9, {M, L, L, L, L, L, L, L, L, L}},
        {10, {M, M, M, L, L, L, L, L, L, L}}, {19, {M, M, M, L, L, L, L, L, L, L}},
        {20, {H, M, M, M, M, L, L, L, L, L}}, {29, {H, M, M, M, M, L, L, L, L, L}},
        {30, {H, H, H, M, M, M, M, M, L, L}}, {39, {H, H, H, M, M, M, M, M, L, L}},
        {40, {H, H, H, H, H, M, M, M, M, M}}, {32767, {H, H, H, H, H, M, M, M, M, M}},
    };
    for (const Row &row : rows) {
        game.level = static_cast<int16_t>(row.level);
        for (int r = 0; r < 10; r++) {
            fixedDraws = {r};
            nextDraw = 0;
            drawLevels.clear();
            EXPECT_EQ(ChooseEnemyKind(), row.kindForDraw[r]) << "level " << row.level << ", r = " << r;
            EXPECT_EQ(drawLevels.size(), 1u);
        }
    }
}

TEST_F(SpawningTest, BelowLevelFiveAlwaysLightAndNothingIsDrawn)
{
    // A draw of 0 gives a medium enemy from level 5 on, so taking the level 5 row too early would
    // show here.
    fixedDraws = {0};
    for (int level : {-3, 0, 1, 4}) {
        game.level = static_cast<int16_t>(level);
        EXPECT_EQ(ChooseEnemyKind(), LightEnemy) << "level " << level;
    }
    EXPECT_TRUE(drawLevels.empty());
}

TEST_F(SpawningTest, SpawnedKindsFollowAFixedDrawSequence)
{
    game.level = 20;
    fixedDraws = {0, 5, 1, 9, 4};
    for (int i = 0; i < 5; i++) {
        // One second passes the 0.4 interval of level 20, so each call spawns one enemy and takes
        // one draw. The draws 0, 5, 1, 9, 4 then give heavy, light, medium, light, medium.
        game.spawnTimer = 1.0f;
        UpdateSpawning(0.0167f);
    }
    const int16_t expected[] = {150, 10, 50, 10, 50};
    ASSERT_EQ(game.enemies.count, 5);
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(game.enemies.maxHealth[i], expected[i]) << "spawn " << i;
}

TEST_F(SpawningTest, TwentySixthSpawnEndsTheFirstLevelAndTheNextComesAfterTheTenSecondPause)
{
    const float dt = 0.0167f;
    float now = 0.0f;
    float lastSpawnTime = 0.0f;
    int spawns = 0;
    while (spawns < 26) {
        now += dt;
        int before = game.enemies.count;
        UpdateSpawning(dt);
        if (game.enemies.count > before) {
            spawns++;
            lastSpawnTime = now;
            if (spawns < 26) {
                EXPECT_EQ(game.level, 10);
                EXPECT_EQ(game.spawnedThisLevel, spawns);
            }
        }
        // Stops the loop if spawning stalls; 25 waits of 0.65 seconds need only about 17.
        ASSERT_LT(now, 60.0f);
    }
    EXPECT_EQ(game.level, 11);
    EXPECT_EQ(game.enemiesPerLevel, 26);
    EXPECT_EQ(game.spawnedThisLevel, 0);
    EXPECT_EQ(game.spawnInterval, 10.0f);
    ASSERT_EQ(drawLevels.size(), 26u);
    EXPECT_EQ(drawLevels.back(), 10); // the 26th enemy still belongs to level 10

    // No enemy is removed in this test, so the table never empties and the pause has to run in
    // full.
    while (game.enemies.count == 26) {
        now += dt;
        UpdateSpawning(dt);
        ASSERT_LT(now, 60.0f);
    }
    // The spawn falls in the first frame whose timer exceeds 10 seconds, hence at most one frame
    // late. The extra 1e-3 absorbs rounding from adding up dt.
    EXPECT_GT(now - lastSpawnTime, 10.0f - 1e-3f);
    EXPECT_LE(now - lastSpawnTime, 10.0f + dt + 1e-3f);
    ASSERT_EQ(drawLevels.size(), 27u);
    EXPECT_EQ(drawLevels.back(), 11);
    EXPECT_EQ(game.spawnedThisLevel, 1);
    EXPECT_EQ(game.spawnInterval, 0.65f);
}

} // namespace
