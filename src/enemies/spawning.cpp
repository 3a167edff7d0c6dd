/**********************************************************************************************
 *  spawning.cpp - when the next enemy appears, which kind it is, and the level changes
 **********************************************************************************************/
#include "enemies/enemies.h"

int (*spawnRandomValue)(int min, int max) = GetRandomValue;

constexpr float LEVEL_PAUSE = 10.0f;

// Seconds between spawns within a level
static float SpawnIntervalForLevel(int16_t level)
{
    if (level < 10) return 1.0f;
    if (level < 20) return 0.65f;
    if (level < 30) return 0.4f;
    return 0.2f;
}

EnemyKind ChooseEnemyKind()
{
    int16_t level = game.level;
    if (level < 5) return LightEnemy; // no draw at all below level 5

    int r = spawnRandomValue(0, 9);
    if (level < 10) return (r == 0) ? MediumEnemy : LightEnemy;
    if (level < 20) return (r < 3) ? MediumEnemy : LightEnemy;
    if (level < 30) {
        if (r == 0) return HeavyEnemy;
        return (r < 5) ? MediumEnemy : LightEnemy;
    }
    if (level < 40) {
        if (r < 3) return HeavyEnemy;
        return (r < 8) ? MediumEnemy : LightEnemy;
    }
    return (r < 5) ? HeavyEnemy : MediumEnemy;
}

void UpdateSpawning(float dt)
{
    game.spawnTimer += dt;

    // An empty table gets an enemy at once, whatever the timer says
    int32_t count = game.enemies.count;
    bool due = (game.spawnTimer > game.spawnInterval && count < MAX_ENEMIES) || count == 0;
    if (!due) return;

    EnemyKind kind = ChooseEnemyKind();
    game.spawnTimer = 0.0f; // time past the interval is not carried over
    SpawnEnemy(kind);

    if (game.spawnedThisLevel < game.enemiesPerLevel) {
        game.spawnInterval = SpawnIntervalForLevel(game.level);
        game.spawnedThisLevel += 1;
    } else {
        // Quota already met: this was the level's last enemy, then a pause
        game.level += 1;
        game.enemiesPerLevel += 1;
        game.spawnInterval = LEVEL_PAUSE;
        game.spawnedThisLevel = 0;
    }
}
