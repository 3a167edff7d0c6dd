/**********************************************************************************************
 *  tower_reach.cpp - enemies walking into the tower, and the tower falling
 **********************************************************************************************/
#include "enemies/enemies.h"
#include "raymath.h"

void CheckTowerReached()
{
    EnemyTable &enemies = game.enemies;
    // Foot of the tower's top section; the sweep that follows removes and pays for the enemy
    Vector3 reachPoint = {game.towerPosition.x, game.towerPosition.y - game.towerSize.y,
                          game.towerPosition.z};
    float reachRadius = game.towerSize.x * 0.5f;
    bool volleyBufferReleased = false;

    for (int i = 0; i < enemies.count; i++) {
        // Already out of play (charged or killed), waiting for the sweep: it costs no second point
        if (enemies.health[i] <= 0) continue;
        if (Vector3Distance(enemies.position[i], reachPoint) >= reachRadius) continue;

        enemies.health[i] = 0;
        game.towerHealth -= 1;
        if (game.towerHealth > 0) {
            PushCue(Cue::TowerHealthLost);
            continue;
        }
        // Game over: every projectile in flight vanishes; fire control will not run again
        game.projectiles.count = 0;
        if (!volleyBufferReleased) {
            ReleaseVolleyTargets();
            volleyBufferReleased = true;
        }
        PushCue(Cue::GameOver);
    }
}
