/**********************************************************************************************
 *  enemy_table.cpp - appending enemies, removing them, the death sweep and the kill queue
 **********************************************************************************************/
#include "enemies/enemies.h"
#include "presentation/scene_models.h"
#include "presentation/sound_bank.h"
#include "towers/towers.h"

void SpawnEnemy(EnemyKind kind)
{
    EnemyTable &enemies = game.enemies;
    int s = enemies.count;
    enemies.position[s] =
        Vector3{game.ringSize[0] * 0.5f * game.routeCorners[0].x, game.routeCorners[0].y * game.ringHeight[0],
                game.ringSize[0] * 0.5f * game.routeCorners[0].z};
    enemies.heading[s] = Vector3{1.0f, 1.0f, 1.0f};
    enemies.speed[s] = 3.0f;
    enemies.corner[s] = 0;
    enemies.ring[s] = 0;
    enemies.lane[s] = 0;
    enemies.crowdState[s] = 0;
    enemies.health[s] = ENEMY_KIND_HEALTH[kind];
    enemies.maxHealth[s] = ENEMY_KIND_HEALTH[kind];
    enemies.model[s] = &sceneModels.enemyModels[kind];
    enemies.count = s + 1;
}

void RemoveEnemy(int slot)
{
    KillQueue &queue = game.killQueue;
    if (queue.count >= MAX_KILL_QUEUE) return; // refused: no reward, the sweep retries next frame

    EnemyTable &enemies = game.enemies;
    game.money += 20;
    enemies.count -= 1;
    int last = enemies.count;
    // The last enemy takes over the freed slot (a self-copy when it was the last)
    enemies.position[slot] = enemies.position[last];
    enemies.corner[slot] = enemies.corner[last];
    enemies.ring[slot] = enemies.ring[last];
    enemies.speed[slot] = enemies.speed[last];
    enemies.crowdState[slot] = enemies.crowdState[last];
    enemies.lane[slot] = enemies.lane[last];
    enemies.heading[slot] = enemies.heading[last];
    enemies.health[slot] = enemies.health[last];
    enemies.maxHealth[slot] = enemies.maxHealth[last];
    enemies.model[slot] = enemies.model[last];
    game.score += 1;

    queue.slots[queue.count] = static_cast<int16_t>(slot);
    queue.count += 1;
}

void RemoveDeadEnemies()
{
    EnemyTable &enemies = game.enemies;
    // The enemy moved into a freed slot is not looked at again in this pass
    for (int i = 0; i < enemies.count; i++) {
        if (enemies.health[i] <= 0) {
            RemoveEnemy(i);
            PlayCue(Cue::EnemyDies); // also when the removal was refused
        }
    }
}

void ProcessKillQueue()
{
    KillQueue &queue = game.killQueue;
    ProjectileTable &shots = game.projectiles;
    for (int k = 0; k < queue.count; k++) {
        int16_t freed = queue.slots[k];
        // A projectile moved into slot p by the removal is not compared with this slot again
        for (int p = 0; p < shots.count; p++) {
            if (shots.target[p] == freed) RemoveProjectile(p);
        }
    }
    queue.count = 0;
}
