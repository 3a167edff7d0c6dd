// Game trace: plays a seeded headless game with a scripted player at the capped frame time and
// prints one line per frame: the frame number, a hash of the whole game state after the frame
// (every live table row, every per-game field) and the cues of the frame. Two builds that
// print the same trace played the same game. Every 600th frame also gets a readable summary.
// Usage: game_trace [frames, default 40000]
#include "towers/game_api.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// FNV-1a over the bytes of each value fed to it
struct Hash {
    uint64_t value = 14695981039346656037ull;
    void Bytes(const void *data, size_t size)
    {
        const auto *p = static_cast<const unsigned char *>(data);
        for (size_t i = 0; i < size; i++)
            value = (value ^ p[i]) * 1099511628211ull;
    }
    template <typename T> void Add(const T &v) { Bytes(&v, sizeof(v)); }
    void Add(Vector3 v)
    {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
};

// Every frame at the game's cap on the frame time
constexpr float FRAME_TIME = 0.0167f;

int EnemyKindOf(int slot) { return game.enemies.kind[slot]; }

int ProjectileKindOf(int slot) { return game.projectiles.kind[slot]; }

uint64_t StateHash()
{
    Hash h;
    h.Add(game.money), h.Add(game.score), h.Add(game.upgradeCost);
    h.Add(game.towerHealth), h.Add(game.towerMaxHealth);
    h.Add(game.level), h.Add(game.enemiesPerLevel), h.Add(game.spawnedThisLevel);
    h.Add(game.spawnTimer), h.Add(game.spawnInterval);
    h.Add(game.singleDamage), h.Add(game.singleAttackInterval), h.Add(game.singleIntervalStep);
    h.Add(game.projectilesPerVolley), h.Add(game.singleFireTimer), h.Add(game.singlePriority);
    h.Add(static_cast<uint64_t>(game.volleyTargets.size())); // the same width on every target
    for (int32_t t : game.volleyTargets)
        h.Add(t);
    h.Add(game.splashUnlocked), h.Add(game.splashDamage), h.Add(game.splashAttackInterval);
    h.Add(game.splashIntervalStep), h.Add(game.splashArea), h.Add(game.splashFireTimer);
    h.Add(game.splashPriority), h.Add(game.projectileSpeed);

    const EnemyTable &e = game.enemies;
    h.Add(e.count);
    for (int i = 0; i < e.count; i++) {
        h.Add(e.position[i]), h.Add(e.heading[i]), h.Add(e.speed[i]);
        h.Add(e.corner[i]), h.Add(e.ring[i]), h.Add(e.lane[i]), h.Add(e.crowdState[i]);
        h.Add(e.health[i]), h.Add(e.maxHealth[i]), h.Add(EnemyKindOf(i));
    }
    const ProjectileTable &p = game.projectiles;
    h.Add(p.count);
    for (int i = 0; i < p.count; i++) {
        h.Add(p.position[i]), h.Add(p.heading[i]), h.Add(p.target[i]), h.Add(p.damage[i]);
        h.Add(p.splashRadius[i]), h.Add(p.speed[i]), h.Add(ProjectileKindOf(i));
    }
    return h.value;
}

} // namespace

int main(int argc, char **argv)
{
    const long frames = (argc > 1) ? std::atol(argv[1]) : 40000;
    const unsigned int seed = 20261216;
    game = GameState{};
    FillRouteTables();
    ResetGame();
    SetRandomSeed(seed);

    int games = 1, rotation = 0, overFrames = 0;
    for (long frame = 0; frame < frames; frame++) {
        // The player's actions land between frames, as a press while frame N draws does
        if (game.towerHealth > 0) {
            if (frame % 45 == 0) {
                TryPurchase(static_cast<Upgrade>(rotation % 7));
                rotation++;
            }
            if (frame % 700 == 0)
                SetTargetPriority(SingleTargetShot, static_cast<int32_t>((frame / 700) % 4));
            if (frame % 1100 == 0) SetTargetPriority(SplashShot, static_cast<int32_t>((frame / 1100) % 4));
        } else if (++overFrames == 90) {
            RestartGame();
            SetRandomSeed(seed + static_cast<unsigned int>(games));
            games++;
            // Every second game starts late and rich, to reach heavy enemies, long volleys, a
            // full kill queue and a crowded table
            if (games % 2 == 0) {
                game.level = 30;
                game.enemiesPerLevel = 45;
                game.money = 20000;
            }
            overFrames = 0;
        }

        // The player's cues of this frame join the step's: both are heard in it
        const std::vector<Cue> playerCues = game.cues;
        StepGame(FRAME_TIME);

        const uint64_t hash = StateHash();
        std::printf("%ld %08x", frame, static_cast<unsigned>(hash ^ (hash >> 32)));
        for (Cue c : playerCues)
            std::printf(" %d", static_cast<int>(c));
        for (Cue c : game.cues)
            std::printf(" %d", static_cast<int>(c));
        std::printf("\n");
        game.cues.clear(); // heard: the program plays the list after every step
        if (frame % 600 == 0)
            std::printf("# money %d score %d health %d level %d enemies %d projectiles %d games %d\n",
                        game.money, game.score, game.towerHealth, game.level, game.enemies.count,
                        game.projectiles.count, games);
    }
    return 0;
}
