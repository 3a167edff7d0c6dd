/**********************************************************************************************
 *  spawning.cpp - when the next enemy appears, which kind it is, and the level changes
 **********************************************************************************************/
#include "enemies/enemies.h"

#include <array>
#include <cstddef>

int (*spawnRandomValue)(int min, int max) = GetRandomValue;

constexpr float LEVEL_PAUSE = 10.0f;

// What each band of levels spawns: a draw r of 0..9 below `heavyBelow` is a heavy enemy,
// below `mediumBelow` a medium one, otherwise a light one
struct LevelBand {
    int16_t firstLevel;
    float spawnInterval; // seconds between spawns within a level
    int heavyBelow;
    int mediumBelow;
};

constexpr std::array<LevelBand, 6> LEVEL_BANDS = {{
    {0, 1.0f, 0, 0}, // below level 5 no draw is made at all
    {5, 1.0f, 0, 1},
    {10, 0.65f, 0, 3},
    {20, 0.4f, 1, 5},
    {30, 0.2f, 3, 8},
    {40, 0.2f, 5, 10},
}};

static const LevelBand &BandOf(int16_t level)
{
    size_t b = 0;
    while (b + 1 < LEVEL_BANDS.size() && level >= LEVEL_BANDS[b + 1].firstLevel)
        b++;
    return LEVEL_BANDS[b];
}

EnemyKind ChooseEnemyKind()
{
    if (game.level < LEVEL_BANDS[1].firstLevel) return LightEnemy;

    const LevelBand &band = BandOf(game.level);
    int r = spawnRandomValue(0, 9);
    if (r < band.heavyBelow) return HeavyEnemy;
    return (r < band.mediumBelow) ? MediumEnemy : LightEnemy;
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
        game.spawnInterval = BandOf(game.level).spawnInterval;
        game.spawnedThisLevel += 1;
    } else {
        // Quota already met: this was the level's last enemy, then a pause
        game.level += 1;
        game.enemiesPerLevel += 1;
        game.spawnInterval = LEVEL_PAUSE;
        game.spawnedThisLevel = 0;
    }
}
