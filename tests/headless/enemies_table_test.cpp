// Enemy table: removal by moving the last enemy, the death sweep and the kill-queue pass
#include "game_fixture.h"
#include "towers/towers.h"

namespace {

using EnemyTableTest = GameTest;

// Five enemies whose every field differs from slot to slot
void AddFiveDistinctEnemies()
{
    // The health values 7 to 11 are all above zero, so the death sweep leaves these enemies alone
    // until a test sets a health itself.
    for (int i = 0; i < 5; i++) {
        float f = static_cast<float>(i);
        int slot = AddEnemy({.position = {f, 1 + f, 2 + f},
                             .heading = {0, f, 1},
                             .ring = i % 4,
                             .lane = i % 2,
                             .corner = (i + 1) % 4,
                             .crowdState = (i + 2) % 4,
                             .health = 7 + i});
        // EnemySetup has no speed or kind, so those are written straight into the table. The
        // maximum health replaces the default of 10 that all five would otherwise share.
        game.enemies.speed[slot] = 3.0f + f;
        game.enemies.maxHealth[slot] = static_cast<int16_t>(100 + i);
        game.enemies.kind[slot] = static_cast<EnemyKind>(i % 3);
    }
}

// Compares a slot of the live table with a slot of a copy taken before the removal. A field added
// to EnemyTable needs a line here as well, or a removal that forgets to move it would still pass.
void ExpectSameEnemy(int slot, const EnemyTable &before, int beforeSlot)
{
    const EnemyTable &e = game.enemies;
    ExpectVector(e.position[slot], before.position[beforeSlot]);
    ExpectVector(e.heading[slot], before.heading[beforeSlot]);
    EXPECT_EQ(e.speed[slot], before.speed[beforeSlot]);
    EXPECT_EQ(e.corner[slot], before.corner[beforeSlot]);
    EXPECT_EQ(e.ring[slot], before.ring[beforeSlot]);
    EXPECT_EQ(e.lane[slot], before.lane[beforeSlot]);
    EXPECT_EQ(e.crowdState[slot], before.crowdState[beforeSlot]);
    EXPECT_EQ(e.health[slot], before.health[beforeSlot]);
    EXPECT_EQ(e.maxHealth[slot], before.maxHealth[beforeSlot]);
    EXPECT_EQ(e.kind[slot], before.kind[beforeSlot]);
}

TEST_F(EnemyTableTest, SpawnEnemyStartsAtCornerZeroOfRingZeroWithTheKindsHealth)
{
    for (EnemyKind kind : {LightEnemy, MediumEnemy, HeavyEnemy}) {
        // A spawn appends at the end, so the count before the call is the new enemy's slot.
        int slot = game.enemies.count;
        SpawnEnemy(kind);
        ExpectVector(game.enemies.position[slot], Vector3{12, 1, 12});
        ExpectVector(game.enemies.heading[slot], Vector3{1, 1, 1});
        EXPECT_EQ(game.enemies.speed[slot], 3.0f);
        EXPECT_EQ(game.enemies.health[slot], ENEMY_KIND_HEALTH[kind]);
        EXPECT_EQ(game.enemies.maxHealth[slot], ENEMY_KIND_HEALTH[kind]);
        EXPECT_EQ(game.enemies.kind[slot], kind);
    }
    EXPECT_EQ(game.enemies.count, 3);
}

TEST_F(EnemyTableTest, RemovingTheOnlyEnemyPaysAndQueuesSlotZero)
{
    AddEnemy({.position = {12, 1, 12}});
    // Slot 0 is also the last slot here, so there is no other enemy to move into it.
    RemoveEnemy(0);
    EXPECT_EQ(game.enemies.count, 0);
    EXPECT_EQ(game.money, 120);
    EXPECT_EQ(game.score, 1);
    ASSERT_EQ(game.killQueue.count, 1);
    EXPECT_EQ(game.killQueue.slots[0], 0);
}

TEST_F(EnemyTableTest, RemovalMovesTheLastEnemyWithAllItsFieldsIntoTheFreedSlot)
{
    AddFiveDistinctEnemies();
    // This has to be a full copy, since the removal changes the live table in place.
    EnemyTable before = game.enemies;
    RemoveEnemy(2);

    EXPECT_EQ(game.enemies.count, 4);
    ExpectSameEnemy(2, before, 4);
    for (int untouched : {0, 1, 3})
        ExpectSameEnemy(untouched, before, untouched);
    ASSERT_EQ(game.killQueue.count, 1);
    // The queue records the slot that was freed, not slot 4 where the moved enemy came from.
    EXPECT_EQ(game.killQueue.slots[0], 2);
}

TEST_F(EnemyTableTest, RemovalIsRefusedWhileTheKillQueueIsFull)
{
    AddFiveDistinctEnemies();
    // Setting the count is enough, because the refusal depends on how full the queue is and not on
    // the slots it holds.
    game.killQueue.count = MAX_KILL_QUEUE;
    EnemyTable before = game.enemies;
    RemoveEnemy(1);

    EXPECT_EQ(game.enemies.count, 5);
    EXPECT_EQ(game.money, 100);
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.killQueue.count, MAX_KILL_QUEUE);
    for (int slot = 0; slot < 5; slot++)
        ExpectSameEnemy(slot, before, slot);
}

TEST_F(EnemyTableTest, SweepGoesOnWithTheNextSlotSoAMovedDeadEnemyWaitsOneFrame)
{
    AddFiveDistinctEnemies();
    game.enemies.health[1] = 0;
    game.enemies.health[4] = -3;

    // The sweep frees slot 1, and the enemy with health -3 moves there from slot 4. The sweep then
    // goes on to slots 2 and 3, which are alive, and ends at the new count of 4.
    RemoveDeadEnemies();
    EXPECT_EQ(game.enemies.count, 4);
    EXPECT_EQ(game.enemies.health[1], -3); // the dead enemy from slot 4 now waits in slot 1
    EXPECT_EQ(cues, std::vector<Cue>{Cue::EnemyDies});
    ProcessKillQueue();
    // Clears the queue and the cue list, which is why a single cue is expected after the second
    // sweep although two enemies have died.
    StartFrame();

    RemoveDeadEnemies();
    EXPECT_EQ(game.enemies.count, 3);
    EXPECT_EQ(cues, (std::vector<Cue>{Cue::EnemyDies}));
    EXPECT_EQ(game.money, 140);
    EXPECT_EQ(game.score, 2);
    for (int slot = 0; slot < game.enemies.count; slot++)
        EXPECT_GT(game.enemies.health[slot], 0);
}

TEST_F(EnemyTableTest, RemovalsPastFiftyInOneFrameAreRefusedAndRetriedNextFrame)
{
    for (int i = 0; i < 120; i++)
        AddEnemy({.position = {0, 1, 0}, .health = 0});

    // Each removal pulls a dead enemy from the end into slot i, so the pass reaches i = 69
    RemoveDeadEnemies();
    EXPECT_EQ(game.killQueue.count, MAX_KILL_QUEUE);
    EXPECT_EQ(game.enemies.count, 70);
    EXPECT_EQ(game.money, 100 + 50 * 20);
    EXPECT_EQ(game.score, 50);
    EXPECT_EQ(cues.size(), 70u); // the cue plays for the 20 refused removals too
    ProcessKillQueue();
    EXPECT_EQ(game.killQueue.count, MAX_KILL_QUEUE); // the frame's removals stay readable
    StartFrame();
    EXPECT_EQ(game.killQueue.count, 0);

    // With an empty queue each step removes one enemy and advances one slot. The index meets the
    // shrinking count at 35, so 35 of the 70 go, and the queue limit of 50 plays no part.
    RemoveDeadEnemies();
    EXPECT_EQ(game.enemies.count, 35);
    EXPECT_EQ(game.score, 85);
    EXPECT_EQ(cues.size(), 35u);
}

TEST_F(EnemyTableTest, SweepPlaysNothingWithoutDeadEnemies)
{
    AddFiveDistinctEnemies();
    RemoveDeadEnemies();
    EXPECT_EQ(game.enemies.count, 5);
    EXPECT_TRUE(cues.empty());
    EXPECT_EQ(game.killQueue.count, 0);
}

struct KillQueueCase {
    const char *name;
    std::vector<int16_t> projectileTargets; // by projectile slot
    std::vector<int16_t> queuedSlots;
    std::vector<int16_t> survivingTargets; // by projectile slot after the pass
    // Projectiles with equal targets can't be told apart by target. The origin's x is set to the
    // first slot and moves along with the projectile, so it shows which one survived.
    std::vector<float> survivingOrigins;   // x of each survivor's origin = its first slot
};

class KillQueuePass : public GameTest, public ::testing::WithParamInterface<KillQueueCase> {};

TEST_P(KillQueuePass, DropsProjectilesAimedAtFreedSlotsWithTheSlotOrderScan)
{
    const KillQueueCase &c = GetParam();
    // No enemies are added; the pass compares only slot numbers, so the targets need not refer to
    // living enemies.
    for (size_t p = 0; p < c.projectileTargets.size(); p++) {
        SpawnProjectile(c.projectileTargets[p], SingleTargetShot, Vector3{static_cast<float>(p), 10, 0});
    }
    for (int16_t slot : c.queuedSlots)
        game.killQueue.slots[game.killQueue.count++] = slot;

    // Take TwoQueuedSlots, with targets 1, 7, 1, 3. For queued slot 1 the last projectile (3)
    // moves to the front, then the other 1 is dropped, leaving 3, 7. For queued slot 3 the 7 moves
    // to the front and stays, with origin 1.
    ProcessKillQueue();

    // The pass reads the queue without emptying it; StartFrame does that.
    EXPECT_EQ(game.killQueue.count, static_cast<int16_t>(c.queuedSlots.size()));
    ASSERT_EQ(game.projectiles.count, static_cast<int32_t>(c.survivingTargets.size()));
    for (size_t p = 0; p < c.survivingTargets.size(); p++) {
        EXPECT_EQ(game.projectiles.target[p], c.survivingTargets[p]) << "projectile slot " << p;
        EXPECT_EQ(game.projectiles.position[p].x, c.survivingOrigins[p]) << "projectile slot " << p;
    }
}

// SlotQueuedTwice shows that the scan runs once per queue entry: the first leaves the projectile
// that was moved, and the second drops it.
INSTANTIATE_TEST_SUITE_P(Cases, KillQueuePass,
                         ::testing::Values(
                             // The one moved from slot 2 into slot 0 is not compared again and survives
                             KillQueueCase{"ThreeAtTheSameSlot", {4, 4, 4}, {4}, {4}, {2}},
                             KillQueueCase{"OthersUntouched", {3, 4, 5}, {4}, {3, 5}, {0, 2}},
                             KillQueueCase{"TwoQueuedSlots", {1, 7, 1, 3}, {1, 3}, {7}, {1}},
                             KillQueueCase{"EmptyQueue", {1, 2}, {}, {1, 2}, {0, 1}},
                             KillQueueCase{"SlotQueuedTwice", {2, 2, 2}, {2, 2}, {}, {}},
                             KillQueueCase{"NoProjectiles", {}, {0, 5}, {}, {}}),
                         [](const ::testing::TestParamInfo<KillQueueCase> &info) {
                             // The case name becomes part of the test's name, so it must be unique
                             // and use only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST_F(EnemyTableTest, ProjectileAimedAtASweptEnemyIsGoneAtTheEndOfTheFrame)
{
    AddFiveDistinctEnemies();
    game.enemies.health[1] = 0;
    SpawnProjectile(1, SingleTargetShot, game.towerPosition);
    SpawnProjectile(4, SingleTargetShot, game.towerPosition); // aimed at the enemy that moves

    // The sweep must come first, because it fills the queue that the pass reads. It frees only
    // slot 1, so the projectile aimed at 4 is kept and moves to the front.
    RemoveDeadEnemies();
    ProcessKillQueue();

    ASSERT_EQ(game.projectiles.count, 1);
    EXPECT_EQ(game.projectiles.target[0], 4); // keeps the moved enemy's old slot
    ASSERT_EQ(game.killQueue.count, 1);
    EXPECT_EQ(game.killQueue.slots[0], 1);
}

} // namespace
