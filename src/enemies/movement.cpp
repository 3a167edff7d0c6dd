/**********************************************************************************************
 *  movement.cpp - enemies walking their ring from corner to corner
 **********************************************************************************************/
#include "enemies/enemies.h"
#include "raymath.h"

constexpr float CORNER_ARRIVAL_DISTANCE = 0.1f;

// Corner `corner` of the ring; the inner lane is pulled in along the two legs that meet there
Vector3 EnemyWaypoint(int corner, int ring, int lane)
{
    int next = (corner + 1) % CORNER_COUNT;
    float offset = static_cast<float>(lane) * game.laneSpacing;
    float half = game.ringSize[ring] * 0.5f;
    const Vector3 &legNext = game.legDirections[next];
    const Vector3 &legHere = game.legDirections[corner];
    const Vector3 &sign = game.routeCorners[corner];
    return Vector3{legNext.x * offset + legHere.x * offset + sign.x * half,
                   legNext.y * offset + legHere.y * offset + sign.y * game.ringHeight[ring],
                   legNext.z * offset + legHere.z * offset + sign.z * half};
}

void MoveEnemies(float dt)
{
    EnemyTable &enemies = game.enemies;
    for (int i = 0; i < enemies.count; i++) {
        int corner = enemies.corner[i];
        Vector3 waypoint = EnemyWaypoint(corner, enemies.ring[i], enemies.lane[i]);
        Vector3 before = enemies.position[i];
        Vector3 direction = Vector3Normalize(Vector3Subtract(waypoint, before));
        float step = enemies.speed[i] * dt;
        Vector3 after = Vector3Add(before, Vector3Scale(direction, step));
        enemies.heading[i] = Vector3Normalize(Vector3Subtract(after, before));
        enemies.position[i] = after;
        // Measured before the step: the enemy may pass its corner by part of a step, then turns
        if (Vector3Distance(before, waypoint) < CORNER_ARRIVAL_DISTANCE) {
            enemies.corner[i] = static_cast<int8_t>((corner + 1) % CORNER_COUNT);
        }
    }
}
