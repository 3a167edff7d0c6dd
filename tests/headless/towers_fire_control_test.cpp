// Fire control: the cadence of both weapons, whom they shoot at, and their cues
#include "game_fixture.h"

namespace {

using FireControlTest = GameTest;

// Slots of the projectiles in flight that are single-target or splash shots
std::vector<int16_t> Targets(bool splash)
{
    // Listed in projectile slot order, which is the order of firing as long as no projectile has
    // been removed.
    std::vector<int16_t> targets;
    for (int p = 0; p < game.projectiles.count; p++) {
        // A radius of zero marks a single-target shot, so splashRadius alone tells the two kinds
        // apart.
        if ((game.projectiles.splashRadius[p] != 0.0f) == splash)
            targets.push_back(game.projectiles.target[p]);
    }
    return targets;
}

TEST_F(FireControlTest, SingleTargetTimerFiresAtTheIntervalAndDropsTheSurplus)
{
    struct Case {
        const char *name;
        float timer, dt;
        int enemies;
        bool fires;
        float timerAfter;
    };
    // The interval is 1.5. In the first row 1.49 + 0.0167 passes it by 0.0067, and the timer goes
    // to 0, not to that remainder. Without an enemy the timer is not reset but runs on to 20.25,
    // so the first enemy to appear is shot at in the same call. The rows that do not fire use
    // quarters and eighths, which float adds exactly, so the timers can be compared with
    // EXPECT_EQ.
    const Case cases[] = {
        {"just past the interval", 1.49f, 0.0167f, 1, true, 0.0f},
        {"exactly at the interval", 1.25f, 0.25f, 1, true, 0.0f},
        {"just short of it", 1.25f, 0.125f, 1, false, 1.375f},
        {"far past it with no enemy", 20.0f, 0.25f, 0, false, 20.25f},
        {"far past it, first enemy frame", 20.0f, 0.25f, 1, true, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ResetGame();
        cues.clear();
        for (int i = 0; i < c.enemies; i++)
            AddEnemy(Vector3{12, 1, 12});
        game.singleFireTimer = c.timer;
        UpdateFireControl(c.dt);
        EXPECT_EQ(game.projectiles.count, c.fires ? 1 : 0);
        EXPECT_EQ(CountCues(Cue::SingleTargetShoot), c.fires ? 1 : 0);
        EXPECT_EQ(game.singleFireTimer, c.timerAfter);
    }
}

TEST_F(FireControlTest, ResetValuesFireOneProjectileEveryOneAndAHalfSeconds)
{
    AddEnemy(Vector3{12, 1, 12});
    std::vector<int> volleyFrames;
    // Six frames of 0.25 make 1.5 s, so 24 frames give four volleys. A frame time that is not
    // exact in binary could shift a volley by one frame.
    for (int frame = 1; frame <= 24; frame++) {
        // Nothing moves or removes projectiles in this test, so the count only grows and a change
        // means a volley.
        int before = game.projectiles.count;
        UpdateFireControl(0.25f);
        if (game.projectiles.count != before) {
            EXPECT_EQ(game.projectiles.count - before, 1);
            volleyFrames.push_back(frame);
        }
    }
    EXPECT_EQ(volleyFrames, (std::vector<int>{6, 12, 18, 24}));
    EXPECT_EQ(CountCues(Cue::SingleTargetShoot), 4);
    EXPECT_EQ(CountCues(Cue::SplashShoot), 0); // not bought yet
}

TEST_F(FireControlTest, VolleyLeavesFromTheTowerWithOneCue)
{
    // The volley size and the buffer are set together, as a purchase of extra projectiles would
    // leave them.
    game.projectilesPerVolley = 3;
    game.volleyTargets.assign(3, 0);
    AddEnemy(Vector3{12, 1, 12});
    AddEnemy(Vector3{-12, 1, 12}, 10, 10, 1, 0);
    // The timer already stands at the interval, so a call with a time step of zero fires.
    game.singleFireTimer = 1.5f;
    UpdateFireControl(0.0f);

    // The ring-1 enemy first, then slot 0, then the fallback to slot 0
    EXPECT_EQ(Targets(false), (std::vector<int16_t>{1, 0, 0}));
    ASSERT_EQ(game.projectiles.count, 3);
    for (int p = 0; p < 3; p++)
        ExpectVector(game.projectiles.position[p], game.towerPosition, 0.0f);
    EXPECT_EQ(cues, (std::vector<Cue>{Cue::SingleTargetShoot}));
}

TEST_F(FireControlTest, ShortVolleyBufferIsResizedBeforeItIsFilled)
{
    // A buffer left shorter than the volley (here one entry for four projectiles)
    game.projectilesPerVolley = 4;
    game.volleyTargets.assign(1, 0);
    // assign keeps whatever capacity the buffer had. Giving it back means that filling four
    // entries without a resize would run past the storage instead of landing in spare room.
    game.volleyTargets.shrink_to_fit();
    // The slots 0 to 3 get rings 0, 2, 1 and 3. Targets are taken from the highest ring down,
    // which gives the slots 3, 1, 2, 0.
    for (int8_t ring : {0, 2, 1, 3})
        AddEnemy(Vector3{12, 1, 12}, 10, 10, ring, 0);
    game.singleFireTimer = 2.0f;
    UpdateFireControl(0.0f);

    EXPECT_EQ(game.volleyTargets.size(), 4u);
    EXPECT_EQ(Targets(false), (std::vector<int16_t>{3, 1, 2, 0}));
}

TEST_F(FireControlTest, SplashTimerRunsBeforeThePurchase)
{
    AddEnemy(Vector3{12, 1, 12});
    game.singleAttackInterval = 1000.0f; // keep the other weapon quiet
    for (int frame = 0; frame < 120; frame++)
        UpdateFireControl(0.25f); // 30 s, splash locked
    EXPECT_EQ(game.projectiles.count, 0);
    EXPECT_EQ(game.splashFireTimer, 30.0f);

    // The timer has reached 30 s against an interval of 8, so the first call after the unlock
    // fires at once. It fires a single shot and drops the rest of the time.
    game.splashUnlocked = 1;
    UpdateFireControl(0.25f);
    EXPECT_EQ(Targets(true), (std::vector<int16_t>{0}));
    EXPECT_EQ(game.splashFireTimer, 0.0f);
    EXPECT_EQ(cues, (std::vector<Cue>{Cue::SplashShoot}));
}

TEST_F(FireControlTest, BothWeaponsInOneFrameVolleyFirstEachByItsOwnPriority)
{
    game.splashUnlocked = 1;
    game.singlePriority = HighestHealth;
    game.splashPriority = ClosestToTower;
    game.projectilesPerVolley = 2;
    game.volleyTargets.assign(2, 0);
    // The healths 5, 9 and 1 send the volley to slot 1 and then slot 0. The third enemy is the
    // weakest but is furthest along, on ring 2, so only the splash shot picks it.
    AddEnemy(Vector3{12, 1, 12}, 5, 10, 0, 0);
    AddEnemy(Vector3{12, 1, 12}, 9, 10, 0, 0);
    AddEnemy(Vector3{12, 1, 12}, 1, 10, 2, 1);
    game.singleFireTimer = 1.5f;
    game.splashFireTimer = 8.0f;
    UpdateFireControl(0.0f);

    ASSERT_EQ(game.projectiles.count, 3);
    // Volley in slots 0 and 1, the splash shot after it
    EXPECT_EQ(game.projectiles.target[0], 1);
    EXPECT_EQ(game.projectiles.target[1], 0);
    EXPECT_EQ(game.projectiles.splashRadius[0], 0.0f);
    EXPECT_EQ(game.projectiles.splashRadius[1], 0.0f);
    EXPECT_EQ(game.projectiles.target[2], 2);
    EXPECT_EQ(game.projectiles.splashRadius[2], game.splashArea);
    EXPECT_EQ(cues, (std::vector<Cue>{Cue::SingleTargetShoot, Cue::SplashShoot}));
    EXPECT_EQ(game.singleFireTimer, 0.0f);
    EXPECT_EQ(game.splashFireTimer, 0.0f);
}

TEST_F(FireControlTest, NoEnemyNoShotButBothTimersRun)
{
    game.splashUnlocked = 1;
    // Ten seconds is past both intervals, 1.5 and 8, so the missing enemy is the only thing that
    // holds the shots back.
    UpdateFireControl(10.0f);
    EXPECT_EQ(game.projectiles.count, 0);
    EXPECT_TRUE(cues.empty());
    EXPECT_EQ(game.singleFireTimer, 10.0f);
    EXPECT_EQ(game.splashFireTimer, 10.0f);
}

TEST_F(FireControlTest, AfterGameOverNoTimerRunsAndNothingFires)
{
    game.splashUnlocked = 1;
    AddEnemy(Vector3{12, 1, 12});
    // Both timers are past their intervals and an enemy is present, so the tower's health alone
    // decides whether anything fires.
    game.singleFireTimer = 5.0f;
    game.splashFireTimer = 9.0f;
    game.towerHealth = 0;
    // StepGame rather than UpdateFireControl, because the stop after game over is tested on the
    // whole step.
    StepGame(0.0167f);
    EXPECT_EQ(game.singleFireTimer, 5.0f);
    EXPECT_EQ(game.splashFireTimer, 9.0f);
    EXPECT_EQ(game.projectiles.count, 0);
    EXPECT_TRUE(cues.empty());

    game.towerHealth = 1; // the same state while the tower stands fires both weapons
    StepGame(0.0167f);
    // One single-target shot, as a new game's volley holds one, and one splash shot.
    EXPECT_EQ(game.projectiles.count, 2);
}

} // namespace
