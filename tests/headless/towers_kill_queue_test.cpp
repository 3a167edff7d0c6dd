// Projectiles and enemy removal: which shots the kill-queue pass drops, and what the rest home on
#include "game_fixture.h"
#include "raylib.h"
#include "raymath.h"

namespace {

using KillQueueTest = GameTest;

// Flies every projectile until none is left (or a time limit passes)
void FlyUntilAllLand()
{
    for (int frame = 0; frame < 600 && game.projectiles.count > 0; frame++)
        UpdateProjectiles(0.0167f);
    ASSERT_EQ(game.projectiles.count, 0) << "a projectile never arrived";
}

TEST_F(KillQueueTest, ThreeShotsAtARemovedSlotOneSurvivesAndHomesOnItsNewEnemy)
{
    for (int i = 0; i < 4; i++)
        AddEnemy(Vector3{-12, 1, -12}, 50, 50);
    AddEnemy(Vector3{12, 1, 12}, 50, 50);  // slot 4, about to die
    AddEnemy(Vector3{-12, 1, 12}, 50, 50); // slot 5, moves into slot 4
    SpawnProjectile(4, SingleTargetShot, Vector3{0, 10, 0});
    SpawnProjectile(4, SingleTargetShot, Vector3{0, 10, 1});
    SpawnProjectile(4, SingleTargetShot, Vector3{0, 10, 2});

    game.enemies.health[4] = 0;
    RemoveDeadEnemies();
    ASSERT_EQ(game.enemies.count, 5);
    ExpectVector(game.enemies.position[4], Vector3{-12, 1, 12}, 0.0f);
    ProcessKillQueue();

    // Slot 0 dropped (slot 2 moves in), then slot 1 dropped; the one from slot 2 is not
    // compared with the queued slot again
    ASSERT_EQ(game.projectiles.count, 1);
    ExpectVector(game.projectiles.position[0], Vector3{0, 10, 2}, 0.0f);
    EXPECT_EQ(game.projectiles.target[0], 4);
    ASSERT_EQ(game.killQueue.count, 1); // the frame's removal stays readable
    EXPECT_EQ(game.killQueue.slots[0], 4);

    // From the next frame on it flies at the enemy now in slot 4
    UpdateProjectiles(0.0167f);
    Vector3 climb = Vector3Normalize(Vector3Subtract(Vector3{-12, 14, 12}, Vector3{0, 10, 2}));
    ExpectVector(game.projectiles.heading[0], climb, 1e-4f);
    FlyUntilAllLand();
    EXPECT_EQ(game.enemies.health[4], 49);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(game.enemies.health[i], 50);
}

TEST_F(KillQueueTest, ShotsAtTheMovedEnemyKeepItsOldSlot)
{
    struct Case {
        const char *name;
        bool newEnemyTakesTheSlot;
    };
    for (Case c : {Case{"the slot stays dead", false}, Case{"a new enemy spawns into it", true}}) {
        SCOPED_TRACE(c.name);
        ResetGame();
        AddEnemy(Vector3{12, 1, 12}, 50, 50);  // slot 0, about to die
        AddEnemy(Vector3{-12, 1, 12}, 50, 50); // slot 1, moves into slot 0
        SpawnProjectile(1, SingleTargetShot, game.towerPosition);

        game.enemies.health[0] = -3;
        RemoveDeadEnemies();
        ProcessKillQueue();
        ASSERT_EQ(game.projectiles.count, 1); // only the freed slot is matched
        EXPECT_EQ(game.projectiles.target[0], 1);

        if (c.newEnemyTakesTheSlot) {
            SpawnEnemy(MediumEnemy); // appears at (12, 1, 12) in slot 1
        }
        FlyUntilAllLand();
        if (c.newEnemyTakesTheSlot) {
            EXPECT_EQ(game.enemies.health[1], 49); // the newcomer took the hit
            EXPECT_EQ(game.enemies.health[0], 50);
        } else {
            // It landed where slot 1 was left, on the moved enemy's spot, yet the moved
            // enemy keeps its health: the hit went to the dead slot
            EXPECT_EQ(game.enemies.count, 1);
            EXPECT_EQ(game.enemies.health[0], 50);
            EXPECT_EQ(game.enemies.health[1], 49);
        }
    }
}

TEST_F(KillQueueTest, ShotsAtOtherSlotsAreKept)
{
    for (int i = 0; i < 3; i++)
        AddEnemy(Vector3{12, 1, 12}, 50, 50);
    SpawnProjectile(0, SingleTargetShot, game.towerPosition);
    SpawnProjectile(1, SingleTargetShot, game.towerPosition);
    SpawnProjectile(1, SplashShot, game.towerPosition);
    SpawnProjectile(2, SingleTargetShot, game.towerPosition);

    game.enemies.health[1] = 0;
    RemoveDeadEnemies();
    ProcessKillQueue();

    std::vector<int16_t> targets(game.projectiles.target.begin(),
                                 game.projectiles.target.begin() + game.projectiles.count);
    EXPECT_EQ(targets, (std::vector<int16_t>{0, 2}));
}

} // namespace
