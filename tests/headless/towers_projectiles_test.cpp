// Projectiles: launch values, homing flight, the hit test, single-target and splash hits
#include "game_fixture.h"
#include "raymath.h"

#include <string>

namespace {

using ProjectilesTest = GameTest;

// Puts a projectile of the given kind at a position, as fire control would launch it
int Launch(int16_t target, ProjectileKind kind, Vector3 at)
{
    // Read before the spawn: a new projectile is appended at the old count, so this is its slot
    // until a removal moves entries. If the spawn is refused, the returned slot holds no new
    // projectile.
    int slot = game.projectiles.count;
    SpawnProjectile(target, kind, at);
    return slot;
}

TEST_F(ProjectilesTest, SpawnCopiesTheWeaponValuesOfTheMoment)
{
    // The four values differ from one another, so a shot that copied the wrong field would show up
    // in the checks below.
    game.singleDamage = 3;
    game.splashDamage = 12;
    game.splashArea = 1.7f;
    game.projectileSpeed = 10.0f;
    Launch(7, SingleTargetShot, Vector3{0, 10, 0});
    Launch(9, SplashShot, Vector3{1, 2, 3});
    // Purchases after launch change later shots only
    game.singleDamage = 50;
    game.splashDamage = 50;
    game.splashArea = 9.0f;
    game.projectileSpeed = 99.0f;

    const ProjectileTable &shots = game.projectiles;
    ASSERT_EQ(shots.count, 2);
    EXPECT_EQ(shots.target[0], 7);
    EXPECT_EQ(shots.damage[0], 3);
    EXPECT_EQ(shots.splashRadius[0], 0.0f);
    // The single-target speed stays 25 although projectileSpeed was 10 at launch; that setting
    // reaches splash shots alone, as speed[1] shows.
    EXPECT_EQ(shots.speed[0], 25.0f);
    EXPECT_EQ(shots.kind[0], SingleTargetShot);
    ExpectVector(shots.position[0], Vector3{0, 10, 0}, 0.0f);
    // (1, 1, 1) is just a starting value, not a unit vector and not the way to the target. The
    // first update in which the shot flies replaces it with the real direction.
    ExpectVector(shots.heading[0], Vector3{1, 1, 1}, 0.0f);

    EXPECT_EQ(shots.target[1], 9);
    EXPECT_EQ(shots.damage[1], 12);
    EXPECT_EQ(shots.splashRadius[1], 1.7f);
    EXPECT_EQ(shots.speed[1], 10.0f);
    EXPECT_EQ(shots.kind[1], SplashShot);
    ExpectVector(shots.position[1], Vector3{1, 2, 3}, 0.0f);
    ExpectVector(shots.heading[1], Vector3{1, 1, 1}, 0.0f);
}

TEST_F(ProjectilesTest, SpawnIgnoresUnknownKindsAndAFullTable)
{
    // SpawnProjectile has to refuse the kind before it touches the table, so the count stays 0.
    SpawnProjectile(0, static_cast<ProjectileKind>(2), Vector3{0, 10, 0});
    EXPECT_EQ(game.projectiles.count, 0);

    // Targets cycle through 0 to 6, which gives the last slot a known value to compare after the
    // refused spawn.
    for (int i = 0; i < MAX_PROJECTILES; i++)
        SpawnProjectile(static_cast<int16_t>(i % 7), SingleTargetShot, Vector3{});
    ASSERT_EQ(game.projectiles.count, MAX_PROJECTILES);
    SpawnProjectile(3, SplashShot, Vector3{5, 5, 5});
    EXPECT_EQ(game.projectiles.count, MAX_PROJECTILES);
    EXPECT_EQ(game.projectiles.target[MAX_PROJECTILES - 1], (MAX_PROJECTILES - 1) % 7);
    // The refused shot was a splash shot, so a radius of 0 shows the last slot was not
    // overwritten, even if its target happened to be 3 as well.
    EXPECT_EQ(game.projectiles.splashRadius[MAX_PROJECTILES - 1], 0.0f);
}

TEST_F(ProjectilesTest, RemoveMovesTheLastProjectileIn)
{
    game.splashArea = 2.5f;
    Launch(4, SingleTargetShot, Vector3{1, 1, 1});
    Launch(5, SingleTargetShot, Vector3{2, 2, 2});
    Launch(6, SplashShot, Vector3{3, 3, 3});
    // All three shots start with the same heading. A different one in slot 2 makes it visible
    // whether the removal copies this column too.
    game.projectiles.heading[2] = Vector3{0, -1, 0};

    // Targets 4, 5, 6 become 6, 5. Every column has to move together, or slot 0 would mix the
    // values of two projectiles. Slot numbers held from before a removal may therefore name
    // another shot.
    RemoveProjectile(0);
    const ProjectileTable &shots = game.projectiles;
    ASSERT_EQ(shots.count, 2);
    EXPECT_EQ(shots.target[0], 6);
    EXPECT_EQ(shots.damage[0], game.splashDamage);
    EXPECT_EQ(shots.splashRadius[0], 2.5f);
    EXPECT_EQ(shots.speed[0], game.projectileSpeed);
    EXPECT_EQ(shots.kind[0], SplashShot);
    ExpectVector(shots.position[0], Vector3{3, 3, 3}, 0.0f);
    ExpectVector(shots.heading[0], Vector3{0, -1, 0}, 0.0f);
    EXPECT_EQ(shots.target[1], 5);

    RemoveProjectile(1); // the last one: only the count changes
    ASSERT_EQ(shots.count, 1);
    EXPECT_EQ(shots.target[0], 6);
}

// One step of a single-target shot (speed 25) with dt 0.1, so each step is 2.5 units long
TEST_F(ProjectilesTest, ArcClimbsWhileFarAndComesDownOntoTheTarget)
{
    struct Case {
        const char *name;
        Vector3 from;
        Vector3 to; // expected position after the step
    };
    // Enemy at (12, 1, 12). Far off, the aim is 13 above it; within 8.5 horizontally the lift
    // falls linearly (6.5 at 4.25, 3.25 at 2.125) and is 0 straight above it.
    const Case cases[] = {
        {"10 away: aim 13 above", {12, 14, 2}, {12, 14, 4.5f}},
        {"8.5 away: still the full lift", {12, 14, 3.5f}, {12, 14, 6.0f}},
        {"4.25 away: half the lift", {12, 7.5f, 7.75f}, {12, 7.5f, 10.25f}},
        {"2.125 away: a quarter of the lift", {12, 4.25f, 9.875f}, {12, 4.25f, 12.375f}},
        {"straight above: down onto it", {12, 5, 12}, {12, 2.5f, 12}},
    };
    // In the first four cases the start height equals the aim height, for example 1 + 6.5 = 7.5 at
    // 4.25 away. The step is then purely horizontal, and a wrong lift would show as a change in y.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ResetGame();
        AddEnemy(Vector3{12, 1, 12});
        Launch(0, SingleTargetShot, c.from);
        UpdateProjectiles(0.1f);
        ASSERT_EQ(game.projectiles.count, 1);
        ExpectVector(game.projectiles.position[0], c.to, 1e-4f);
        // The stored heading is the unit direction of the step just made, not the step itself,
        // which is 2.5 long.
        ExpectVector(game.projectiles.heading[0], Vector3Normalize(Vector3Subtract(c.to, c.from)), 1e-4f);
    }
}

TEST_F(ProjectilesTest, LaunchFromTheTowerClimbsTowardTheCorner)
{
    // The corner is about 17 away horizontally, beyond 8.5, so the full lift of 13 applies and the
    // aim height is 14, above the tower's 10.
    AddEnemy(Vector3{12, 1, 12});
    Launch(0, SingleTargetShot, game.towerPosition);
    UpdateProjectiles(0.0167f);
    // Aim point (12, 14, 12): direction (12, 4, 12) / |(12, 4, 12)|
    Vector3 d = Vector3Normalize(Vector3{12, 4, 12});
    ExpectVector(game.projectiles.position[0],
                 Vector3Add(game.towerPosition, Vector3Scale(d, 25.0f * 0.0167f)), 1e-4f);
    ExpectVector(game.projectiles.heading[0], d, 1e-4f);
    EXPECT_GT(game.projectiles.position[0].y, game.towerPosition.y);
}

TEST_F(ProjectilesTest, HitTestIsStrictAndUsesThePositionBeforeTheStep)
{
    struct Case {
        const char *name;
        float height; // above the enemy, straight up
        bool hits;
    };
    // 1.25 and 1 are exact as floats, so the first case really lands on the bound and tells "less
    // than" from "at most". In the last case the step runs from 0.3 above to 0.1175 below the
    // enemy, yet the distance was tested before moving.
    const Case cases[] = {
        {"exactly 0.25 away", 0.25f, false},
        {"just inside 0.25", 0.2499f, true},
        {"on the enemy", 0.0f, true},
        {"0.3 away, the step ends within 0.25", 0.3f, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ResetGame();
        // The cues are counted per case, so those logged by the case before must not remain.
        cues.clear();
        AddEnemy(Vector3{12, 1, 12}, 10);
        Launch(0, SingleTargetShot, Vector3{12, 1 + c.height, 12});
        UpdateProjectiles(0.0167f); // a step of 0.4175
        EXPECT_EQ(game.projectiles.count, c.hits ? 0 : 1);
        EXPECT_EQ(game.enemies.health[0], c.hits ? 9 : 10);
        EXPECT_EQ(CountCues(Cue::SingleTargetHit), c.hits ? 1 : 0);
    }
}

TEST_F(ProjectilesTest, OvershootHitsNextFrameOnlyWhereTheTargetIsThen)
{
    for (bool targetMovesAway : {false, true}) {
        SCOPED_TRACE(targetMovesAway);
        ResetGame();
        AddEnemy(Vector3{12, 1, 12}, 10);
        Launch(0, SingleTargetShot, Vector3{12, 1.3f, 12});
        UpdateProjectiles(0.0167f); // ends 0.1175 below the enemy: no hit yet
        ASSERT_EQ(game.projectiles.count, 1);
        ExpectVector(game.projectiles.position[0], Vector3{12, 1.3f - 0.4175f, 12}, 1e-4f);
        EXPECT_EQ(game.enemies.health[0], 10);

        // Without the move, the shot is 0.1175 away at the next test and hits. With it, the
        // distance is about 0.51, so the shot misses and flies on.
        if (targetMovesAway) game.enemies.position[0].x -= 0.5f;
        UpdateProjectiles(0.0167f);
        EXPECT_EQ(game.projectiles.count, targetMovesAway ? 1 : 0);
        EXPECT_EQ(game.enemies.health[0], targetMovesAway ? 10 : 9);
    }
}

TEST_F(ProjectilesTest, SingleTargetHitDamagesOnlyItsTarget)
{
    game.singleDamage = 4;
    AddEnemy(Vector3{12, 1, 12}, 10);
    AddEnemy(Vector3{12, 1, 12}, 10); // on the same spot
    // Both enemies are 0.1 away, so distance cannot tell them apart; the stored target slot
    // decides who is damaged.
    Launch(1, SingleTargetShot, Vector3{12, 1.1f, 12});
    UpdateProjectiles(0.0167f);
    EXPECT_EQ(game.enemies.health[0], 10);
    EXPECT_EQ(game.enemies.health[1], 6);
    EXPECT_EQ(game.projectiles.count, 0);
    EXPECT_EQ(cues, (std::vector<Cue>{Cue::SingleTargetHit}));
}

TEST_F(ProjectilesTest, TwoHitsOnOneEnemyBothCountAndMayGoBelowZero)
{
    AddEnemy(Vector3{12, 1, 12}, 1);
    Launch(0, SingleTargetShot, Vector3{12, 1.1f, 12});
    Launch(0, SingleTargetShot, Vector3{12, 1.2f, 12});
    Launch(0, SingleTargetShot, game.towerPosition); // refills slot 0 and waits
    // Slot 0 hits and is refilled from slot 2, then slot 1 hits, taking health from 1 to 0 to -1.
    // With just two shots, the second would move into slot 0 and land a frame later.
    UpdateProjectiles(0.0167f);
    EXPECT_EQ(game.enemies.health[0], -1);
    EXPECT_EQ(game.projectiles.count, 1);
    EXPECT_EQ(game.enemies.count, 1); // removal is the death sweep's job
    // A hit pays nothing, even a deadly one; the reward comes with the enemy's removal.
    EXPECT_EQ(game.money, 100);
    EXPECT_EQ(cues, (std::vector<Cue>{Cue::SingleTargetHit, Cue::SingleTargetHit}));
}

// Health is 16-bit: a large overkill stops at the lowest value instead of wrapping round to a
// large positive health, for single-target and splash hits alike
TEST_F(ProjectilesTest, OverkillSaturatesAtTheLowestHealth)
{
    struct Case {
        int16_t health, damage, expected;
    };
    // For example, -32760 - 10 would be -32770, below the 16-bit range, so it stops at -32768,
    // while 5 - 32767 = -32762 still fits and is kept.
    const Case cases[] = {
        {10, 4, 6},         {1, 1, 0},           {-32760, 10, -32768},    {-32768, 1, -32768},
        {5, 32767, -32762}, {-5, 32767, -32768}, {-32768, 32767, -32768},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.health) + " - " + std::to_string(c.damage));
        EXPECT_EQ(LoweredHealth(c.health, c.damage), c.expected);
        // The same cases go through real hits. Those that start below zero also show that an enemy
        // still counted in the table takes damage from both kinds, whatever its health.
        for (ProjectileKind kind : {SingleTargetShot, SplashShot}) {
            // Setting the counts to 0 is enough to empty both tables; the next enemy and shot then
            // reuse slot 0.
            game.enemies.count = 0;
            game.projectiles.count = 0;
            AddEnemy(Vector3{12, 1, 12}, c.health, 10);
            game.singleDamage = c.damage;
            game.splashDamage = c.damage;
            Launch(0, kind, Vector3{12, 1.1f, 12});
            UpdateProjectiles(0.0167f);
            EXPECT_EQ(game.enemies.health[0], c.expected) << "kind " << kind;
        }
    }
}

TEST_F(ProjectilesTest, SplashDamagesExactlyTheEnemiesStrictlyInsideTheRadiusCopiedAtSpawn)
{
    // Impact point P = (0, 1.2, 0): the shot starts 0.2 above its target and steps downward
    const Vector3 p = {0, 1.2f, 0};
    struct Bystander {
        const char *name;
        Vector3 position;
        bool damaged;
    };
    // Distances are measured from P, where the shot is when the hit is found. The entry 1.55 below
    // P would be about 1.13 from the end of a step (y 0.7825), so it catches a blast centred after
    // the move.
    const Bystander bystanders[] = {
        {"the target itself, once", {0, 1, 0}, true},
        {"1.0 away", {1.0f, 1.2f, 0}, true},
        {"1.49 away", {0, 1.2f, -1.49f}, true},
        {"exactly 1.5 away", {-1.5f, 1.2f, 0}, false},
        {"1.55 away, inside the bought-up 1.6", {0, 1.2f, 1.55f}, false},
        {"1.55 below P, but within the radius of where the step ends", {0, 1.2f - 1.55f, 0}, false},
        {"far away", {9, 1, 9}, false},
    };
    game.splashArea = 1.5f;
    game.splashDamage = 10;
    for (const Bystander &b : bystanders)
        AddEnemy(b.position, 50, 50);
    int target = 0;
    // A dead slot just past the table, near the impact: not an enemy any more
    game.enemies.position[game.enemies.count] = p;
    game.enemies.health[game.enemies.count] = 50;

    Launch(static_cast<int16_t>(target), SplashShot, p);
    game.splashArea = 1.6f; // bought while the shot is in flight
    game.splashDamage = 30;
    UpdateProjectiles(0.0167f);

    // Enemies were added in array order, so j is both the bystander's index and its slot. A
    // damaged one shows 50 - 10 = 40; 20 would mean the damage was read at impact instead of at
    // launch.
    for (int j = 0; j < static_cast<int>(std::size(bystanders)); j++) {
        SCOPED_TRACE(bystanders[j].name);
        EXPECT_EQ(game.enemies.health[j], bystanders[j].damaged ? 40 : 50);
    }
    EXPECT_EQ(game.enemies.health[game.enemies.count], 50);
    EXPECT_EQ(game.projectiles.count, 0);
    // One cue for the blast, however many enemies it damaged.
    EXPECT_EQ(cues, (std::vector<Cue>{Cue::Splash}));
}

TEST_F(ProjectilesTest, ProjectileMovedIntoAHitSlotWaitsForTheNextFrame)
{
    AddEnemy(Vector3{12, 1, 12});
    AddEnemy(Vector3{-12, 1, 12});
    Launch(0, SingleTargetShot, Vector3{12, 1.1f, 12}); // hits now
    Launch(1, SingleTargetShot, Vector3{0, 10, 0});
    Launch(1, SingleTargetShot, Vector3{0, 10, 5});
    // Slot 0 hits, slot 2 moves into it, and the pass goes on to slot 1 without looking at slot 0
    // again.
    UpdateProjectiles(0.0167f);

    const ProjectileTable &shots = game.projectiles;
    ASSERT_EQ(shots.count, 2);
    // The former slot 2 now in slot 0, untouched this frame
    ExpectVector(shots.position[0], Vector3{0, 10, 5}, 0.0f);
    // Still the launch heading, which shows the moved shot was not even aimed in this frame.
    ExpectVector(shots.heading[0], Vector3{1, 1, 1}, 0.0f);
    // Slot 1 advanced as usual
    EXPECT_GT(Vector3Distance(shots.position[1], Vector3{0, 10, 0}), 0.4f);
    ExpectVector(shots.heading[1], Vector3Normalize(Vector3{-12, 4, 12}), 1e-4f);

    UpdateProjectiles(0.0167f); // resumes in the next frame
    EXPECT_GT(Vector3Distance(shots.position[0], Vector3{0, 10, 5}), 0.4f);
}

TEST_F(ProjectilesTest, ShotAtASlotPastTheTableFliesToTheStoredPositionAndHitsThere)
{
    for (ProjectileKind kind : {SingleTargetShot, SplashShot}) {
        SCOPED_TRACE(kind);
        ResetGame();
        cues.clear();
        // It stands 0.5 from the dead slot's position: too far for the hit test of 0.25 to matter,
        // but near enough for the blast to reach it.
        AddEnemy(Vector3{2, 1, 2}, 50, 50); // live, near where the dead slot stopped
        const int dead = MAX_ENEMIES - 1;   // the last slot the table has
        game.enemies.position[dead] = Vector3{2.5f, 1, 2};
        game.enemies.health[dead] = 0;
        // A target is a plain slot number, and flight does not compare it with the enemy count.
        // The stored position of an unused slot is thus still a valid place to fly to.
        Launch(dead, kind, game.towerPosition);

        int frames = 0;
        // The frame limit turns a shot that never lands into a failed check instead of an endless
        // loop.
        while (game.projectiles.count > 0 && frames < 600) {
            UpdateProjectiles(0.0167f);
            frames++;
        }
        ASSERT_EQ(game.projectiles.count, 0) << "never arrived";
        if (kind == SingleTargetShot) {
            EXPECT_EQ(game.enemies.health[dead], -1); // a health that belongs to no enemy
            EXPECT_EQ(game.enemies.health[0], 50);
            EXPECT_EQ(cues, (std::vector<Cue>{Cue::SingleTargetHit}));
        } else {
            EXPECT_EQ(game.enemies.health[dead], 0); // only live enemies take splash damage
            // The blast is centred on the shot, but damage goes over the slots below the enemy
            // count, so the neighbour loses 10 and the target slot nothing.
            EXPECT_EQ(game.enemies.health[0], 40);
            EXPECT_EQ(cues, (std::vector<Cue>{Cue::Splash}));
        }
    }
}

TEST_F(ProjectilesTest, EmptyTableStaysEmpty)
{
    // An enemy is present so that a pass over unused projectile slots could show as lost health.
    AddEnemy(Vector3{12, 1, 12});
    UpdateProjectiles(0.0167f);
    EXPECT_EQ(game.projectiles.count, 0);
    EXPECT_EQ(game.enemies.health[0], 10);
    EXPECT_TRUE(cues.empty());
}

} // namespace
