/**********************************************************************************************
 *  enemy_table.cpp - appending enemies, removing them, the death sweep and the kill queue
 **********************************************************************************************/
#include "enemies/enemies.h"

void SpawnEnemy(EnemyKind kind)
{
    EnemyTable &enemies = game.enemies;
    int s = enemies.count;
    enemies.position[s] =
        Vector3{game.ringSize[0] * 0.5f * game.routeCorners[0].x, game.routeCorners[0].y * game.ringHeight[0],
                game.ringSize[0] * 0.5f * game.routeCorners[0].z};
    enemies.heading[s] = Vector3{1.0f, 1.0f, 1.0f};
    enemies.speed[s] = ENEMY_SPEED;
    enemies.corner[s] = 0;
    enemies.ring[s] = 0;
    enemies.lane[s] = 0;
    enemies.crowdState[s] = HopForward;
    enemies.health[s] = ENEMY_KIND_HEALTH[kind];
    enemies.maxHealth[s] = ENEMY_KIND_HEALTH[kind];
    enemies.kind[s] = kind;
    enemies.count = s + 1;
}

// Every column of one enemy, copied from slot `from` into slot `to`
static void MoveEnemySlot(EnemyTable &enemies, int from, int to)
{
    enemies.position[to] = enemies.position[from];
    enemies.heading[to] = enemies.heading[from];
    enemies.speed[to] = enemies.speed[from];
    enemies.corner[to] = enemies.corner[from];
    enemies.ring[to] = enemies.ring[from];
    enemies.lane[to] = enemies.lane[from];
    enemies.crowdState[to] = enemies.crowdState[from];
    enemies.health[to] = enemies.health[from];
    enemies.maxHealth[to] = enemies.maxHealth[from];
    enemies.kind[to] = enemies.kind[from];
}

void RemoveEnemy(int slot)
{
    KillQueue &queue = game.killQueue;
    if (queue.count >= MAX_KILL_QUEUE) return; // refused: no reward, the sweep retries next frame

    EnemyTable &enemies = game.enemies;
    game.money += ENEMY_REWARD_MONEY;
    enemies.count -= 1;
    // The last enemy takes over the freed slot (a self-copy when it was the last)
    MoveEnemySlot(enemies, enemies.count, slot);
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
            PushCue(Cue::EnemyDies); // also when the removal was refused
        }
    }
}

// The queue keeps its slots until the next frame starts, so the frame's removals stay readable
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
}
