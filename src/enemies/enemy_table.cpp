/**********************************************************************************************
 *  enemy_table.cpp - appending enemies, removing them, the death sweep and the kill queue
 **********************************************************************************************/
#include "enemies/enemies.h"
#include "presentation/scene_models.h"

void SpawnEnemy(EnemyKind kind)
{
    EnemyTable &enemies = game.enemies;
    int s = enemies.count;
    enemies.position[s] = Vector3{game.ringSize[0] * 0.5f * game.routeCorners[0].x,
                                  game.routeCorners[0].y * game.ringHeight[0],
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
