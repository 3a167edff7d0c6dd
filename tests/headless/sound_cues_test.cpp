// Which cues a whole volley and a whole splash kill play, across fire control, flight and the sweep
#include "core/game_state.h"
#include "enemies/enemies.h"
#include "presentation/sound_bank.h"
#include "towers/towers.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

class SoundCues : public ::testing::Test {
  protected:
    void SetUp() override
    {
        game = GameState{};
        FillRouteTables();
        ResetGame();
        cueLog = &cues;
    }
    void TearDown() override { cueLog = nullptr; }

    static void AddEnemy(Vector3 position, int16_t health)
    {
        int slot = game.enemies.count;
        SpawnEnemy(LightEnemy);
        game.enemies.position[slot] = position;
        game.enemies.health[slot] = health;
        game.enemies.maxHealth[slot] = health;
    }

    // Projectile flight, the death sweep and the kill-queue pass until no projectile is left
    static void FlyUntilAllLanded()
    {
        for (int frame = 0; frame < 600 && game.projectiles.count > 0; frame++) {
            UpdateProjectiles(0.0167f);
            RemoveDeadEnemies();
            ProcessKillQueue();
        }
        ASSERT_EQ(game.projectiles.count, 0);
    }

    std::vector<Cue> cues;
};

TEST_F(SoundCues, VolleyOfFivePlaysOneShotAndFiveHits)
{
    game.projectilesPerVolley = 5;
    game.volleyTargets.assign(5, 0);
    for (int i = 0; i < 5; i++)
        AddEnemy(Vector3{12.0f - 2.0f * static_cast<float>(i), 1, 12}, 100);
    game.singleFireTimer = game.singleAttackInterval;
    UpdateFireControl(0.0f);
    ASSERT_EQ(game.projectiles.count, 5);
    EXPECT_EQ(cues, std::vector<Cue>{Cue::SingleTargetShoot});

    cues.clear();
    FlyUntilAllLanded();
    EXPECT_EQ(cues, std::vector<Cue>(5, Cue::SingleTargetHit));
}

TEST_F(SoundCues, SplashKillingThreePlaysOneSplashThenThreeDeaths)
{
    game.splashUnlocked = 1;
    AddEnemy(Vector3{12, 1, 12}, 10);
    AddEnemy(Vector3{12.5f, 1, 12}, 8);
    AddEnemy(Vector3{12, 1, 11.5f}, 10);
    AddEnemy(Vector3{-12, 1, -12}, 10); // far from the impact: lives
    game.splashFireTimer = game.splashAttackInterval;
    UpdateFireControl(0.0f);
    ASSERT_EQ(game.projectiles.count, 1);

    FlyUntilAllLanded();
    // The sweep moves the live far enemy into the first freed slot; the dead one moved into the
    // second freed slot waits for the next frame's sweep
    EXPECT_EQ(cues, (std::vector<Cue>{Cue::SplashShoot, Cue::Splash, Cue::EnemyDies, Cue::EnemyDies}));
    RemoveDeadEnemies();
    ProcessKillQueue();
    EXPECT_EQ(cues, (std::vector<Cue>{Cue::SplashShoot, Cue::Splash, Cue::EnemyDies, Cue::EnemyDies,
                                      Cue::EnemyDies}));
    EXPECT_EQ(game.enemies.count, 1);
    EXPECT_EQ(game.score, 3);
}

} // namespace
