/**********************************************************************************************
 *  fire_control.cpp - when the tower's two weapons fire, and at whom
 **********************************************************************************************/
#include "towers/towers.h"

#include <cassert>
#include <cstddef>

void UpdateFireControl(float dt)
{
    // Both timers run all the time, so a weapon fires as soon as an enemy is there
    game.singleFireTimer += dt;
    game.splashFireTimer += dt;

    // The volley comes first, so its projectiles take the lower slots
    if (game.singleFireTimer >= game.singleAttackInterval && game.enemies.count > 0) {
        int n = game.projectilesPerVolley;
        // The buffer must hold one entry per projectile before it is filled
        if (n >= 0 && game.volleyTargets.size() != static_cast<std::size_t>(n)) SizeVolleyTargets();
        assert(n < 0 || game.volleyTargets.size() == static_cast<std::size_t>(n));
        PickVolleyTargets(game.singlePriority, n);
        for (int k = 0; k < n; k++) {
            SpawnProjectile(static_cast<int16_t>(game.volleyTargets[k]), SingleTargetShot,
                            game.towerPosition);
        }
        game.singleFireTimer = 0.0f; // surplus time is dropped, not carried over
        PushCue(Cue::SingleTargetShoot);
    }

    if (game.splashUnlocked != 0 && game.splashFireTimer >= game.splashAttackInterval &&
        game.enemies.count > 0) {
        int16_t target = PickTarget(game.splashPriority);
        SpawnProjectile(target, SplashShot, game.towerPosition);
        game.splashFireTimer = 0.0f;
        PushCue(Cue::SplashShoot);
    }
}
