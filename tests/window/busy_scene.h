// A busy field for pictures and timings: enemies of all kinds spread over the rings and
// projectiles in flight between them and the tower; and the game's start-up without sound
#pragma once

#include "core/game_state.h"
#include "interface/interface.h"
#include "presentation/camera_rig.h"
#include "presentation/scene_models.h"
#include "presentation/scene_render.h"
#include "program/program.h"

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
        e.kind[i] = static_cast<EnemyKind>(kind);
    }

    // Projectiles on their arcs from the top of the tower toward enemies, heading along the arc
    ProjectileTable &p = game.projectiles;
    p.count = projectileCount;
    for (int j = 0; j < projectileCount; j++) {
        const Vector3 from = game.towerPosition;
        const Vector3 to = enemyCount > 0 ? e.position[(j * 7) % enemyCount] : Vector3{8.0f, 1.0f, 8.0f};
        const float s = 0.1f + 0.8f * static_cast<float>((j * 37) % 100) / 100.0f; // share of the way
        const float lift = 3.0f * std::sin(s * 3.14159f);
        p.position[j] = Vector3{from.x + (to.x - from.x) * s, from.y + (to.y - from.y) * s + lift,
                                from.z + (to.z - from.z) * s};
        p.heading[j] =
            Vector3{to.x - from.x, to.y - from.y + 3.0f * 3.14159f * std::cos(s * 3.14159f), to.z - from.z};
        p.kind[j] = (j % 5 == 0) ? SplashShot : SingleTargetShot;
    }
}

// The seeded picture the browser's frame and the desktop's are compared on: a busy field and
// the status lines of a game well under way
inline void FillPictureScene()
{
    FillBusyScene(90, 40);
    game.money = 1240;
    game.score = 213;
    game.towerHealth = 14;
    game.level = 14;
}

// The game's own start-up steps, without the audio device
inline void StartGameWithoutSound()
{
    OpenGameWindow();
    InitGame();
    PrepareSceneRendering();
    TuneMemoryForDrawing();
    LoadInterfaceStyle();
    InitCameraRig();
    BuildSceneryModels();
    InitSceneLighting();
}
