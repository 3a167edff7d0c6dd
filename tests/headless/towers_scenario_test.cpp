// A new game's single-target weapon against one light enemy, frame by frame
#include "game_fixture.h"
#include "raylib.h"
#include "raymath.h"

namespace {

using TowersScenarioTest = GameTest;

constexpr float DT = 1.0f / 60.0f;

// One frame in the game's update order, without spawning so the one enemy stays alone
void StepFrameWithoutSpawning()
{
    StartFrame();
    MoveEnemies(DT);
    UpdateProjectiles(DT);
    UpdateCrowding();
    UpdateFireControl(DT);
    CheckTowerReached();
    RemoveDeadEnemies();
    ProcessKillQueue();
}

TEST_F(TowersScenarioTest, TenthHitKillsALightEnemyAndItsFrameRemovesIt)
{
    SpawnEnemy(LightEnemy);
    // A stray shot aimed at another slot, held still so it is in flight at the kill
    game.enemies.position[1] = Vector3{-12, 1, -12};
    SpawnProjectile(1, SingleTargetShot, Vector3{5, 12, 5});
    game.projectiles.speed[0] = 0.0f;

    int hits = 0;
    int shots = 0;
    int frame = 0;
    bool killed = false;
    Vector3 lastPosition = game.enemies.position[0];
    for (; frame < 60 * 30 && !killed; frame++) {
        int16_t healthBefore = game.enemies.health[0];
        StepFrameWithoutSpawning();
        int hitsThisFrame = CountCues(Cue::SingleTargetHit);
        shots += CountCues(Cue::SingleTargetShoot);
        ASSERT_LE(hitsThisFrame, 1) << "frame " << frame;
        hits += hitsThisFrame;

        if (game.enemies.count == 0) {
            killed = true;
            EXPECT_EQ(hits, 10);
            EXPECT_EQ(healthBefore, 1);
            EXPECT_EQ(hitsThisFrame, 1); // the kill and the removal in one frame
            EXPECT_EQ(cues.back(), Cue::EnemyDies);
        } else {
            ASSERT_EQ(game.enemies.ring[0], 0);
            lastPosition = game.enemies.position[0];
            ASSERT_EQ(game.enemies.health[0], 10 - hits);
        }
    }
    ASSERT_TRUE(killed) << "still alive after " << frame << " frames";
    EXPECT_EQ(game.money, 120);
    EXPECT_EQ(game.score, 1);
    // Every shot aimed at the dead enemy is gone; the stray shot is kept
    ASSERT_EQ(game.projectiles.count, 1);
    EXPECT_EQ(game.projectiles.target[0], 1);
    EXPECT_GE(shots, 10);
    // It had walked a good way along ring 0 from its spawn corner
    EXPECT_GT(Vector3Distance(lastPosition, Vector3{12, 1, 12}), 20.0f);
}

} // namespace
