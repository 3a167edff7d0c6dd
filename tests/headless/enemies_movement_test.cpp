// Enemy movement: waypoints of every ring and lane, the step, the heading and the corner advance
#include "game_fixture.h"

#include <cmath>

namespace {

using MovementTest = GameTest;

// Each x and z is the corner's sign times (half the ring size - 0.6 × lane). Corner 3, ring 2,
// lane 1 gives 17 / 2 - 0.6 = 7.9, so (7.9, 3, -7.9). Ring 3 has size 0, so its lane 0 corners all
// fall on the axis, and lane 1 gives -0.6, which lands on the side opposite the corner's sign.
TEST_F(MovementTest, WaypointsOfTheRingsAndLanes)
{
    struct Row {
        int corner, ring, lane;
        Vector3 expected;
    };
    const Row rows[] = {
        {0, 0, 0, {12, 1, 12}},         {1, 0, 0, {-12, 1, 12}},       {2, 0, 0, {-12, 1, -12}},
        {3, 0, 0, {12, 1, -12}},        {0, 0, 1, {11.4f, 1, 11.4f}},  {1, 0, 1, {-11.4f, 1, 11.4f}},
        {2, 0, 1, {-11.4f, 1, -11.4f}}, {3, 0, 1, {11.4f, 1, -11.4f}}, {2, 1, 0, {-10.5f, 2, -10.5f}},
        {3, 2, 1, {7.9f, 3, -7.9f}},    {0, 3, 0, {0, 4, 0}},          {1, 3, 0, {0, 4, 0}},
        {2, 3, 0, {0, 4, 0}},           {3, 3, 0, {0, 4, 0}},          {0, 3, 1, {-0.6f, 4, -0.6f}},
        {1, 3, 1, {0.6f, 4, -0.6f}},    {2, 3, 1, {0.6f, 4, 0.6f}},    {3, 3, 1, {-0.6f, 4, 0.6f}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << "corner " << row.corner << " ring " << row.ring << " lane " << row.lane);
        ExpectVector(EnemyWaypoint(row.corner, row.ring, row.lane), row.expected);
    }
}

// The enemy appears on the corner it is heading for, so the direction is a zero vector: no
// movement and a zero heading, while the arrival still advances the corner from 0 to 1.
TEST_F(MovementTest, FreshSpawnDoesNotMoveInItsFirstUpdateAndTurnsToCornerOne)
{
    SpawnEnemy(LightEnemy);
    MoveEnemies(0.0167f);
    ExpectVector(game.enemies.position[0], Vector3{12, 1, 12});
    ExpectVector(game.enemies.heading[0], Vector3{0, 0, 0});
    EXPECT_EQ(game.enemies.corner[0], 1);
}

// The expected 0.03 is a speed of 3 units per second times 0.01. AddEnemy starts with a heading of
// +x, so the -x result shows that the update works the heading out afresh from the waypoint.
TEST_F(MovementTest, MidLegStepAlongTheLeg)
{
    AddEnemy({.position = {0, 1, 12}, .corner = 1});
    MoveEnemies(0.01f);
    ExpectVector(game.enemies.position[0], Vector3{-0.03f, 1, 12});
    ExpectVector(game.enemies.heading[0], Vector3{-1, 0, 0});
    EXPECT_EQ(game.enemies.corner[0], 1);
}

TEST_F(MovementTest, InnerLaneEnemyHeadsForTheInnerWaypoint)
{
    AddEnemy({.position = {0, 1, 11.4f}, .lane = 1, .corner = 1});
    MoveEnemies(0.01f);
    ExpectVector(game.enemies.position[0], Vector3{-0.03f, 1, 11.4f});
    ExpectVector(game.enemies.heading[0], Vector3{-1, 0, 0});
}

TEST_F(MovementTest, EnemyJustBeforeItsCornerStepsOnTowardItThenTurns)
{
    AddEnemy({.position = {-11.95f, 1, 12}, .corner = 1});
    MoveEnemies(0.0167f);
    // The step is 3 × 0.0167 = 0.0501 with only 0.05 left, so the enemy overshoots to -12.0001
    // instead of being held at the corner. The heading still belongs to the old leg although the
    // corner is already 2.
    ExpectVector(game.enemies.position[0], Vector3{-11.95f - 0.0501f, 1, 12}); // a hair past the corner
    ExpectVector(game.enemies.heading[0], Vector3{-1, 0, 0});
    EXPECT_EQ(game.enemies.corner[0], 2);

    MoveEnemies(0.0167f);
    EXPECT_LT(game.enemies.heading[0].z, -0.99f); // now down the next leg, toward (-12, 1, -12)
    EXPECT_EQ(game.enemies.corner[0], 2);
}

TEST_F(MovementTest, RingThreeEnemyWalksIntoTheAxisAndStaysThere)
{
    AddEnemy({.position = {6, 4, 0}, .ring = 3, .corner = 0});
    MoveEnemies(0.0167f);
    ExpectVector(game.enemies.heading[0], Vector3{-1, 0, 0});

    // The axis is 6 units away, about 120 steps of 0.0501, so the remaining frames are spent
    // hovering around it.
    for (int frame = 0; frame < 150; frame++)
        MoveEnemies(0.0167f); // 7.5 units: past arrival
    Vector3 target = {0, 4, 0};
    // All four lane 0 waypoints of ring 3 are the same point, so every update counts as an arrival
    // and advances the corner, while each overshoot is walked back in the next frame and stays
    // below 0.1.
    for (int frame = 0; frame < 8; frame++) {
        int corner = game.enemies.corner[0];
        MoveEnemies(0.0167f);
        EXPECT_EQ(game.enemies.corner[0], (corner + 1) % 4) << "frame " << frame;
        EXPECT_LT(Vector3Distance(game.enemies.position[0], target), 0.1f);
    }
}

TEST_F(MovementTest, EnemyStandingOnTheAxisNeverMoves)
{
    AddEnemy({.position = {0, 4, 0}, .ring = 3, .corner = 2});
    for (int frame = 0; frame < 4; frame++) {
        MoveEnemies(0.0167f);
        ExpectVector(game.enemies.position[0], Vector3{0, 4, 0});
        ExpectVector(game.enemies.heading[0], Vector3{0, 0, 0});
        // The corner starts at 2 and advances once per update, giving 3, 0, 1, 2.
        EXPECT_EQ(game.enemies.corner[0], (3 + frame) % 4);
    }
}

// The heading becomes zero, replacing the +x from AddEnemy, because it follows the distance
// actually moved, while the corner check does not depend on the frame time. Some of these enemies
// stand close enough to meet, which is harmless here since only MoveEnemies runs.
TEST_F(MovementTest, ZeroFrameTimeMovesNothingButStillTurnsAtCorners)
{
    AddEnemy({.position = {0, 1, 12}, .corner = 1});
    AddEnemy({.position = {-11.95f, 1, 12}, .corner = 1}); // within 0.1 of its corner
    AddEnemy({.position = {12, 1, 12}, .corner = 0});      // on its corner
    AddEnemy({.position = {-11.85f, 1, 12}, .corner = 1}); // 0.15 away
    MoveEnemies(0.0f);

    const Vector3 before[] = {{0, 1, 12}, {-11.95f, 1, 12}, {12, 1, 12}, {-11.85f, 1, 12}};
    const int corners[] = {1, 2, 1, 1};
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        ExpectVector(game.enemies.position[i], before[i]);
        ExpectVector(game.enemies.heading[i], Vector3{0, 0, 0});
        EXPECT_EQ(game.enemies.corner[i], corners[i]);
    }
}

TEST_F(MovementTest, ClimbedEnemyWalksDiagonallyToTheSameCornerOfTheSmallerRing)
{
    // Lifted from ring 0 to ring 1 mid-leg, still heading for corner 1
    AddEnemy({.position = {0, 2, 12}, .ring = 1, .corner = 1});
    MoveEnemies(0.01f);
    Vector3 h = game.enemies.heading[0];
    float expectedLength = std::sqrt(10.5f * 10.5f + 1.5f * 1.5f);
    // The target is (-10.5, 2, 10.5), so the offset is -10.5 in x and -1.5 in z. The tolerance
    // leaves room for rounding: near z = 12 a float can be off by about 4.8e-7, which over a step
    // of 0.03 shifts the heading by about 1.6e-5.
    EXPECT_NEAR(h.x, -10.5f / expectedLength, 2e-5f);
    EXPECT_NEAR(h.z, -1.5f / expectedLength, 2e-5f);
    // Exact, because the enemy and its waypoint are both at height 2; the climb has already lifted
    // it.
    EXPECT_EQ(h.y, 0.0f);
}

} // namespace
