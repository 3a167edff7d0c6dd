// Speed of the tower's per-frame work: one frame of projectile flight and hits, and a volley pick
#include "core/game_state.h"
#include "enemies/enemies.h"
#include "towers/towers.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <random>

namespace {

constexpr int CROWDS = 20; // enemies bunch up in this many places

// 1000 enemies spread over rings 0 to 2, bunched into crowds, of every kind
void FillEnemies(std::mt19937 &rng)
{
    std::uniform_real_distribution<float> jitter(-0.8f, 0.8f);
    std::uniform_int_distribution<int> kind(0, ENEMY_KIND_COUNT - 1);
    EnemyTable &enemies = game.enemies;
    enemies.count = 0;
    for (int i = 0; i < MAX_ENEMIES; i++) {
        SpawnEnemy(static_cast<EnemyKind>(kind(rng)));
        int crowd = i % CROWDS;
        int ring = crowd % 3;
        float angle = static_cast<float>(crowd) * 0.9f;
        float half = game.ringSize[ring] * 0.5f;
        enemies.position[i] = Vector3{half * std::cos(angle) + jitter(rng), game.ringHeight[ring],
                                      half * std::sin(angle) + jitter(rng)};
        enemies.ring[i] = static_cast<int8_t>(ring);
        enemies.lane[i] = static_cast<int8_t>(i % 2);
        enemies.health[i] = static_cast<int16_t>(enemies.maxHealth[i] - i % 7);
    }
}

struct Prepared {
    EnemyTable enemies;
    ProjectileTable projectiles;
};

// 1000 projectiles: 800 single-target shots (a quarter of them hitting this frame) and 200
// splash shots landing in the crowds
Prepared PrepareFrame()
{
    std::mt19937 rng(7);
    FillRouteTables();
    ResetGame();
    FillEnemies(rng);
    std::uniform_real_distribution<float> spread(-15.0f, 15.0f);
    for (int p = 0; p < MAX_PROJECTILES; p++) {
        int16_t target = static_cast<int16_t>((p * 37) % MAX_ENEMIES);
        Vector3 e = game.enemies.position[target];
        bool splash = p % 5 == 0;
        bool hitting = splash || p % 4 == 1;
        Vector3 at = hitting ? Vector3{e.x, e.y + 0.1f, e.z} : Vector3{spread(rng), 10.0f, spread(rng)};
        SpawnProjectile(target, splash ? SplashShot : SingleTargetShot, at);
    }
    return Prepared{game.enemies, game.projectiles};
}

void BM_UpdateProjectilesFrame(benchmark::State &state)
{
    const Prepared prepared = PrepareFrame();
    int hits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        game.enemies = prepared.enemies;
        game.projectiles = prepared.projectiles;
        StartFrame(); // the hit cues of the last pass are played
        state.ResumeTiming();
        UpdateProjectiles(0.0167f);
        hits = MAX_PROJECTILES - game.projectiles.count;
        benchmark::DoNotOptimize(game.enemies.health.data());
    }
    state.counters["hits"] = hits;
}
BENCHMARK(BM_UpdateProjectilesFrame)->Unit(benchmark::kMicrosecond);

// A volley of 50 over 1000 enemies, for each priority
void BM_PickVolleyTargets(benchmark::State &state)
{
    std::mt19937 rng(11);
    FillRouteTables();
    ResetGame();
    FillEnemies(rng);
    game.volleyTargets.assign(50, 0);
    const int priority = static_cast<int>(state.range(0));
    for (auto _ : state) {
        PickVolleyTargets(priority, 50);
        benchmark::DoNotOptimize(game.volleyTargets.data());
    }
}
BENCHMARK(BM_PickVolleyTargets)
    ->ArgName("priority")
    ->DenseRange(ClosestToTower, Strongest)
    ->Unit(benchmark::kMicrosecond);

// The costliest order for the scan: every slot beats the one before it, so every slot is
// checked against the entries already chosen
void BM_PickVolleyTargetsWorstOrder(benchmark::State &state)
{
    FillRouteTables();
    ResetGame();
    for (int i = 0; i < MAX_ENEMIES; i++) {
        SpawnEnemy(HeavyEnemy);
        game.enemies.health[i] = static_cast<int16_t>(1 + i);
    }
    game.volleyTargets.assign(50, 0);
    for (auto _ : state) {
        PickVolleyTargets(HighestHealth, 50);
        benchmark::DoNotOptimize(game.volleyTargets.data());
    }
}
BENCHMARK(BM_PickVolleyTargetsWorstOrder)->Unit(benchmark::kMicrosecond);

} // namespace
