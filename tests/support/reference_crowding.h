// The crowding pair loop exactly as the rules read, with no shortcuts: the reference the
// game's faster loop is compared against, bit for bit, and timed against
#pragma once

#include "core/game_state.h"
#include "raymath.h"

inline void ReferenceCrowding()
{
    EnemyTable &e = game.enemies;
    for (int i = 0; i < e.count; i++) {
        for (int j = 0; j < e.count; j++) {
            if (j == i) continue;
            if (!(Vector3Distance(e.position[i], e.position[j]) < 0.5f)) continue;
            switch (e.crowdState[i]) {
            case 0:
                e.position[i] = Vector3Add(e.position[i], Vector3Scale(e.heading[i], 1.05f));
                e.crowdState[i] = 1;
                break;
            case 1:
                e.position[i] = Vector3Subtract(e.position[i], Vector3Scale(e.heading[i], 1.05f));
                e.crowdState[i] = 2;
                break;
            case 2:
                e.crowdState[i] = 3;
                if (e.lane[i] == 0) {
                    e.lane[i] = 1;
                    e.position[i] = Vector3Add(
                        e.position[i], Vector3Scale(game.legDirections[e.corner[i]], game.laneSpacing));
                }
                break;
            case 3:
                if (e.ring[i] < 3) {
                    e.ring[i] += 1;
                    e.position[i].y = game.ringHeight[e.ring[i]];
                    e.crowdState[i] = 0;
                }
                break;
            }
        }
    }
}
