// Speed of the enemy update of one frame (movement, crowding, reach test, sweep, kill-queue
// pass) with a full table of 1000 enemies, and of crowding alone against a plain pair loop
#include "../tests/support/reference_crowding.h"
#include "core/game_state.h"
#include "enemies/enemies.h"
#include "raymath.h"

#include <benchmark/benchmark.h>
#include <random>

namespace {

constexpr float FRAME_TIME = 0.0167f;

// 1000 enemies in tight crowds (clusters of `crowdSize` within about 0.3 of each other), spread
// along rings 0 to 2 in every lane and crowding state; crowdSize 1 spreads them evenly instead
EnemyTable PrepareEnemies(int crowdSize)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> jitter(-0.15f, 0.15f);
    std::uniform_real_distribution<float> along(0.0f, 1.0f);
    std::uniform_int_distribution<int> pick(0, 3);
    FillRouteTables();
    ResetGame();
    EnemyTable &e = game.enemies;
    Vector3 centre = {};
    int ring = 0, corner = 0;
    for (int i = 0; i < MAX_ENEMIES; i++) {
        if (i % crowdSize == 0) {
            // A crowd somewhere on a leg of its ring, walking toward `corner`
            ring = pick(rng) % 3;
            corner = pick(rng);
            Vector3 from = EnemyWaypoint((corner + 3) % 4, ring, 0);
            Vector3 to = EnemyWaypoint(corner, ring, 0);
            centre = Vector3Lerp(from, to, along(rng));
        }
        SpawnEnemy(static_cast<EnemyKind>(i % ENEMY_KIND_COUNT));
        e.position[i] = Vector3{centre.x + jitter(rng), centre.y, centre.z + jitter(rng)};
        e.ring[i] = static_cast<int8_t>(ring);
        e.corner[i] = static_cast<int8_t>(corner);
        e.lane[i] = static_cast<int8_t>(pick(rng) % 2);
        e.crowdState[i] = static_cast<int8_t>(pick(rng));
        e.health[i] = static_cast<int16_t>(e.maxHealth[i] - i % 5);
    }
    MoveEnemies(FRAME_TIME); // real headings
    return e;
}

void EnemyUpdate()
{
    MoveEnemies(FRAME_TIME);
    UpdateCrowding();
    CheckTowerReached();
    RemoveDeadEnemies();
    ProcessKillQueue();
}

template <void (*Update)()> void RunFromTable(benchmark::State &state)
{
    EnemyTable prepared = PrepareEnemies(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        game.enemies = prepared;
        StartFrame();
        game.towerHealth = 20;
        state.ResumeTiming();
        Update();
        benchmark::DoNotOptimize(game.enemies.position[0]);
    }
    state.counters["enemies"] = prepared.count;
}

void BM_EnemyUpdate(benchmark::State &state) { RunFromTable<EnemyUpdate>(state); }
void BM_Crowding(benchmark::State &state) { RunFromTable<UpdateCrowding>(state); }
void BM_PlainPairLoop(benchmark::State &state) { RunFromTable<ReferenceCrowding>(state); }

// Argument: enemies per crowd
BENCHMARK(BM_EnemyUpdate)->Arg(20)->Arg(50)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crowding)->Arg(20)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPairLoop)->Arg(20)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
