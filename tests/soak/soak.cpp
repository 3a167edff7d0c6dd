// Soak: plays the headless game for a long simulated time at the capped frame time with a
// scripted player that buys whatever it can afford in a fixed rotation, changes the target
// priorities now and then and restarts at every game over. After every frame it checks the
// tables' invariants; at the end, that the heap in use did not grow from game to game.
// Usage: soak [simulated minutes, default 60]
#include "towers/game_api.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's own allocator keeps the count (its header does not ship with GCC)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
static size_t HeapInUse() { return __sanitizer_get_current_allocated_bytes(); }
#else
static size_t HeapInUse() { return mallinfo2().uordblks; }
#endif

static int failures = 0;

static void Check(bool ok, long frame, const char *what)
{
    if (ok) return;
    if (failures < 20) std::fprintf(stderr, "frame %ld: %s\n", frame, what);
    failures++;
}

static bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

constexpr float FRAME_TIME = 0.0167f; // every frame at the game's cap

static void CheckInvariants(long frame, int32_t scoreBefore)
{
    const EnemyTable &enemies = game.enemies;
    Check(enemies.count >= 0 && enemies.count <= MAX_ENEMIES, frame, "enemy count out of range");
    Check(game.projectiles.count >= 0 && game.projectiles.count <= MAX_PROJECTILES, frame,
          "projectile count out of range");
    // The queue holds exactly the frame's removals, each of which scored one point
    Check(game.killQueue.count == game.score - scoreBefore, frame,
          "kill queue differs from the frame's removals");
    for (int i = 0; i < enemies.count; i++) {
        Check(enemies.corner[i] >= 0 && enemies.corner[i] <= 3, frame, "corner out of range");
        Check(enemies.ring[i] >= 0 && enemies.ring[i] <= 3, frame, "ring out of range");
        Check(enemies.lane[i] == 0 || enemies.lane[i] == 1, frame, "lane out of range");
        Check(enemies.crowdState[i] >= 0 && enemies.crowdState[i] <= 3, frame, "crowd state out of range");
        Check(Finite(enemies.position[i]), frame, "enemy position not finite");
    }
    for (int p = 0; p < game.projectiles.count; p++) {
        Check(Finite(game.projectiles.position[p]), frame, "projectile position not finite");
        Check(game.projectiles.target[p] >= 0 && game.projectiles.target[p] < MAX_ENEMIES, frame,
              "projectile target outside the enemy table");
    }
    if (game.towerHealth > 0)
        Check(game.volleyTargets.size() == static_cast<size_t>(game.projectilesPerVolley), frame,
              "volley buffer does not match the projectile count");
}

int main(int argc, char **argv)
{
    double minutes = (argc > 1) ? std::atof(argv[1]) : 60.0;
    long frames = static_cast<long>(minutes * 60.0 / FRAME_TIME);

    game = GameState{};
    FillRouteTables();
    ResetGame();
    SetRandomSeed(20261215);

    int games = 1, purchases = 0, rotation = 0, peakEnemies = 0;
    size_t heapAfterFirstGame = 0, heapAtLastRestart = 0;
    for (long frame = 0; frame < frames; frame++) {
        int32_t scoreBefore = game.score;
        StepGame(FRAME_TIME);
        CheckInvariants(frame, scoreBefore);
        if (game.enemies.count > peakEnemies) peakEnemies = game.enemies.count;

        if (game.towerHealth > 0) {
            // Twice a second: try the next purchase of the rotation
            if (frame % 30 == 0) {
                if (BuyUpgrade(static_cast<Upgrade>(rotation % 7))) purchases++;
                rotation++;
            }
            if (frame % 600 == 0) {
                game.singlePriority = static_cast<int32_t>((frame / 600) % 4);
                game.splashPriority = static_cast<int32_t>((frame / 1200) % 4);
            }
        } else {
            ResetGame();
            SetRandomSeed(static_cast<unsigned int>(20261215 + games));
            games++;
            if (games == 2) heapAfterFirstGame = HeapInUse();
            heapAtLastRestart = HeapInUse();
        }
    }

    std::printf("soak: %.1f simulated minutes, %ld frames, %d games, %d purchases, peak %d enemies\n",
                minutes, frames, games, purchases, peakEnemies);
    if (games >= 3) {
        std::printf("soak: heap in use after the first game %zu bytes, at the last restart %zu bytes\n",
                    heapAfterFirstGame, heapAtLastRestart);
        // The volley buffer is the only allocation a game makes; nothing may pile up
        Check(heapAtLastRestart <= heapAfterFirstGame + 4096, frames, "heap grew from game to game");
    }
    if (failures > 0) {
        std::fprintf(stderr, "soak: %d invariant failures\n", failures);
        return 1;
    }
    std::printf("soak: all invariants held\n");
    return 0;
}
