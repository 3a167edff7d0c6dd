// A busy field for pictures and timings: enemies of all kinds spread over the rings and
// projectiles in flight between them and the tower
#pragma once

#include "core/game_state.h"
#include "presentation/scene_models.h"

#include <cmath>

// Point at share t (0..1) of the way round the square of the given side, at height y
inline Vector3 PointOnSquare(float side, float y, float t)
{
    const float half = side / 2.0f;
    const float along = std::fmod(t, 1.0f) * 4.0f;
    const int leg = static_cast<int>(along);
    const float u = (along - leg) * side - half;
    switch (leg) {
    case 0: return Vector3{half - (u + half), y, half};
    case 1: return Vector3{-half, y, half - (u + half)};
    case 2: return Vector3{-half + (u + half), y, -half};
    default: return Vector3{half, y, -half + (u + half)};
    }
}

inline void FillBusyScene(int enemyCount, int projectileCount)
{
    EnemyTable &e = game.enemies;
    e.count = enemyCount;
    for (int i = 0; i < enemyCount; i++) {
        const int ring = i % 3;
        const int kind = (i / 3) % ENEMY_KIND_COUNT;
        const float t = static_cast<float>(i) / static_cast<float>(enemyCount) + 0.37f * ring;
        // Two lanes per ring so a full table does not stack every cube on one line
        const float side = game.ringSize[ring] - ((i / 9) % 2) * 2.0f * game.laneSpacing;
        e.position[i] = PointOnSquare(side, game.ringHeight[ring], t);
        e.maxHealth[i] = ENEMY_KIND_HEALTH[kind];
        e.health[i] = static_cast<int16_t>(1 + (i * 37) % ENEMY_KIND_HEALTH[kind]);
        e.model[i] = &sceneModels.enemyModels[kind];
    }

    ProjectileTable &p = game.projectiles;
    p.count = projectileCount;
    for (int j = 0; j < projectileCount; j++) {
        const Vector3 ground = PointOnSquare(game.ringSize[j % 3] * 0.8f, 0.0f, j * 0.618034f);
        const float share = static_cast<float>((j * 7) % 10) / 10.0f; // part of the way out
        p.position[j] = Vector3{ground.x * share, 10.0f - 6.0f * share + 2.0f * std::sin(share * 3.1416f),
                                ground.z * share};
        p.heading[j] = Vector3{ground.x, -4.0f, ground.z};
        p.model[j] = (j % 5 == 0) ? &sceneModels.splashShot : &sceneModels.singleShot;
    }
}
