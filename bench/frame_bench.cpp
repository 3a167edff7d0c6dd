// Simulation cost of one whole frame at capacity: 1000 enemies in crowds, 1000 projectiles
// in flight, every update of the frame in its order
#include "enemies/enemies.h"
#include "towers/game_api.h"

#include <benchmark/benchmark.h>

namespace {

GameState prepared;

void PrepareCapacity()
{
    game = GameState{};
    FillRouteTables();
    ResetGame();
    SetRandomSeed(7);
    for (int i = 0; i < MAX_ENEMIES; i++) {
        SpawnEnemy(static_cast<EnemyKind>(i % ENEMY_KIND_COUNT));
        // Crowds of ten along the four legs of the three outer rings
        int ring = i % 3;
        float half = game.ringSize[ring] * 0.5f;
        float along = -half + static_cast<float>((i / 10) % 40) * (2.0f * half / 40.0f);
        float jitter = static_cast<float>(i % 10) * 0.04f;
        Vector3 legs[4] = {{along, 0, half}, {-half, 0, along}, {along, 0, -half}, {half, 0, along}};
        Vector3 p = legs[(i / 400) % 4];
        game.enemies.position[i] = Vector3{p.x + jitter, game.ringHeight[ring], p.z - jitter};
        game.enemies.ring[i] = static_cast<int8_t>(ring);
        game.enemies.corner[i] = static_cast<int8_t>(i % 4);
        game.enemies.health[i] = 30000; // nobody dies: every frame measures the same load
        game.enemies.maxHealth[i] = 30000;
    }
    game.splashUnlocked = 1;
    for (int p = 0; p < MAX_PROJECTILES; p++) {
        ProjectileKind kind = (p % 5 == 0) ? SplashShot : SingleTargetShot;
        SpawnProjectile(static_cast<int16_t>((p * 7) % MAX_ENEMIES), kind, game.towerPosition);
        game.projectiles.position[p] =
            Vector3{static_cast<float>(p % 20) - 10.0f, 6.0f, static_cast<float>(p / 50) - 10.0f};
    }
    prepared = game;
}

void BM_FrameAtCapacity(benchmark::State &state)
{
    PrepareCapacity();
    for (auto _ : state) {
        state.PauseTiming();
        game = prepared;
        state.ResumeTiming();
        StepGame(0.0167f); // the capped frame time
        benchmark::DoNotOptimize(game.enemies.count);
    }
    state.counters["enemies"] = static_cast<double>(prepared.enemies.count);
    state.counters["projectiles"] = static_cast<double>(prepared.projectiles.count);
}
BENCHMARK(BM_FrameAtCapacity)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
