/**********************************************************************************************
 *  crowding.cpp - enemies that meet hop, side-step onto the inner lane and climb the rings
 *
 *  Every ordered pair of live enemies is tested, i outer and j inner, in increasing order,
 *  with the position of i re-read after each of its own steps. The pair test first runs over
 *  a block of plain x, y, z rows and rejects blocks in which no squared distance comes near
 *  0.25; only blocks with a possible meeting take the exact test, so every decision is the
 *  same as with the plain nested loop.
 **********************************************************************************************/
#include "enemies/enemies.h"
#include "raymath.h"

constexpr float MEETING_DISTANCE = 0.5f;
constexpr float HOP_LENGTH = 1.05f;
constexpr int TOP_RING = RING_COUNT - 1;

// Prefilter: squared distances at or above this cannot meet (0.25 plus a safety margin)
constexpr float NEAR_SQUARED = 0.26f;
constexpr int BLOCK = 16;
constexpr int ROW_LENGTH = (MAX_ENEMIES + BLOCK - 1) / BLOCK * BLOCK;
// Far away, yet its square stays finite
constexpr float FAR_AWAY = 1.0e15f;

// Per-call copies of the positions, one row per axis; the padding past count stands far away
static std::array<float, ROW_LENGTH> rowX, rowY, rowZ;

// One meeting: the next step of enemy i's crowding state machine
static void CrowdingStep(EnemyTable &enemies, int i)
{
    switch (enemies.crowdState[i]) {
    case HopForward:
        enemies.position[i] = Vector3Add(enemies.position[i], Vector3Scale(enemies.heading[i], HOP_LENGTH));
        enemies.crowdState[i] = HopBack;
        break;
    case HopBack:
        enemies.position[i] =
            Vector3Subtract(enemies.position[i], Vector3Scale(enemies.heading[i], HOP_LENGTH));
        enemies.crowdState[i] = SideStep;
        break;
    case SideStep: // inward, once per life
        enemies.crowdState[i] = Climb;
        if (enemies.lane[i] == 0) {
            enemies.lane[i] = 1;
            enemies.position[i] = Vector3Add(
                enemies.position[i], Vector3Scale(game.legDirections[enemies.corner[i]], game.laneSpacing));
        }
        break;
    case Climb: // the top ring keeps this state for good
        if (enemies.ring[i] < TOP_RING) {
            enemies.ring[i] += 1;
            enemies.position[i].y = game.ringHeight[enemies.ring[i]];
            enemies.crowdState[i] = HopForward;
        }
        break;
    default: break;
    }
}

// True when some j of the block may lie within the meeting distance of p
static bool BlockMayMeet(int start, Vector3 p)
{
    int near = 0;
    for (int j = start; j < start + BLOCK; j++) {
        float dx = rowX[j] - p.x;
        float dy = rowY[j] - p.y;
        float dz = rowZ[j] - p.z;
        near += (dx * dx + dy * dy + dz * dz < NEAR_SQUARED) ? 1 : 0;
    }
    return near != 0;
}

void UpdateCrowding()
{
    EnemyTable &enemies = game.enemies;
    int count = enemies.count;
    int paddedCount = (count + BLOCK - 1) / BLOCK * BLOCK;
    for (int k = 0; k < count; k++) {
        rowX[k] = enemies.position[k].x;
        rowY[k] = enemies.position[k].y;
        rowZ[k] = enemies.position[k].z;
    }
    for (int k = count; k < paddedCount; k++) {
        rowX[k] = FAR_AWAY;
        rowY[k] = FAR_AWAY;
        rowZ[k] = FAR_AWAY;
    }

    for (int i = 0; i < count; i++) {
        Vector3 p = enemies.position[i];
        for (int start = 0; start < paddedCount; start += BLOCK) {
            // Without a meeting p does not change, so a rejected block stays rejected
            if (!BlockMayMeet(start, p)) continue;
            int end = (start + BLOCK < count) ? start + BLOCK : count;
            for (int j = start; j < end; j++) {
                if (j == i) continue;
                if (Vector3Distance(p, enemies.position[j]) < MEETING_DISTANCE) {
                    CrowdingStep(enemies, i);
                    p = enemies.position[i];
                }
            }
        }
        // Later enemies measure against where i stands now
        rowX[i] = p.x;
        rowY[i] = p.y;
        rowZ[i] = p.z;
    }
}
