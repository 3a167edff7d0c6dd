/**********************************************************************************************
 *  projectiles.cpp - launching projectiles, their homing flight, hits and splash damage
 **********************************************************************************************/
#include "presentation/scene_models.h"
#include "towers/towers.h"

void SpawnProjectile(int16_t target, ProjectileKind kind, Vector3 origin)
{
    ProjectileTable &shots = game.projectiles;
    if (shots.count >= MAX_PROJECTILES) return;  // a full table ignores the new shot
    int n = shots.count;
    if (kind == SingleTargetShot) {
        shots.splashRadius[n] = 0.0f;
        shots.speed[n] = SINGLE_SHOT_SPEED;
        shots.model[n] = &sceneModels.singleShot;
        shots.damage[n] = game.singleDamage;
    } else if (kind == SplashShot) {
        shots.splashRadius[n] = game.splashArea;
        shots.speed[n] = game.projectileSpeed;
        shots.model[n] = &sceneModels.splashShot;
        shots.damage[n] = game.splashDamage;
    } else {
        return;
    }
    shots.target[n] = target;
    shots.position[n] = origin;
    shots.heading[n] = Vector3{1.0f, 1.0f, 1.0f};
    shots.count = n + 1;
}

void RemoveProjectile(int slot)
{
    ProjectileTable &shots = game.projectiles;
    shots.count -= 1;
    int last = shots.count;
    shots.position[slot] = shots.position[last];
    shots.heading[slot] = shots.heading[last];
    shots.target[slot] = shots.target[last];
    shots.damage[slot] = shots.damage[last];
    shots.splashRadius[slot] = shots.splashRadius[last];
    shots.speed[slot] = shots.speed[last];
    shots.model[slot] = shots.model[last];
}
