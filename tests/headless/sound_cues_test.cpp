// Which cues a whole volley and a whole splash kill play, across fire control, flight and the sweep
#include "game_fixture.h"

#include <vector>

namespace {

class SoundCues : public GameTest {
  protected:
    // Every cue played so far: the program plays each frame's list and empties it
    std::vector<Cue> heard;

    void Hear()
    {
        heard.insert(heard.end(), cues.begin(), cues.end());
        cues.clear();
    }

    // Frames of projectile flight, the death sweep and the kill-queue pass until no projectile
    // is left
    void FlyUntilAllLanded()
    {
        for (int frame = 0; frame < 600 && game.projectiles.count > 0; frame++) {
            StartFrame();
            UpdateProjectiles(0.0167f);
            RemoveDeadEnemies();
            ProcessKillQueue();
            Hear();
        }
        ASSERT_EQ(game.projectiles.count, 0);
    }
};

TEST_F(SoundCues, VolleyOfFivePlaysOneShotAndFiveHits)
{
    game.projectilesPerVolley = 5;
    game.volleyTargets.assign(5, 0);
    for (int i = 0; i < 5; i++)
        AddEnemy(Vector3{12.0f - 2.0f * static_cast<float>(i), 1, 12}, 100, 100);
    game.singleFireTimer = game.singleAttackInterval;
    UpdateFireControl(0.0f);
    ASSERT_EQ(game.projectiles.count, 5);
    Hear();
    EXPECT_EQ(heard, std::vector<Cue>{Cue::SingleTargetShoot});

    heard.clear();
    FlyUntilAllLanded();
    EXPECT_EQ(heard, std::vector<Cue>(5, Cue::SingleTargetHit));
}

TEST_F(SoundCues, SplashKillingThreePlaysOneSplashThenThreeDeaths)
{
    game.splashUnlocked = 1;
    AddEnemy(Vector3{12, 1, 12}, 10, 10);
    AddEnemy(Vector3{12.5f, 1, 12}, 8, 8);
    AddEnemy(Vector3{12, 1, 11.5f}, 10, 10);
    AddEnemy(Vector3{-12, 1, -12}, 10, 10); // far from the impact: lives
    game.splashFireTimer = game.splashAttackInterval;
    UpdateFireControl(0.0f);
    ASSERT_EQ(game.projectiles.count, 1);
    Hear();

    FlyUntilAllLanded();
    // The sweep moves the live far enemy into the first freed slot; the dead one moved into the
    // second freed slot waits for the next frame's sweep
    EXPECT_EQ(heard, (std::vector<Cue>{Cue::SplashShoot, Cue::Splash, Cue::EnemyDies, Cue::EnemyDies}));
    StartFrame();
    RemoveDeadEnemies();
    ProcessKillQueue();
    Hear();
    EXPECT_EQ(heard, (std::vector<Cue>{Cue::SplashShoot, Cue::Splash, Cue::EnemyDies, Cue::EnemyDies,
                                       Cue::EnemyDies}));
    EXPECT_EQ(game.enemies.count, 1);
    EXPECT_EQ(game.score, 3);
}

} // namespace
