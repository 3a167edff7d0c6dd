// Game trace: plays a seeded headless game with a scripted player at the capped frame time and
// prints one line per frame: the frame number, a hash of the whole game state after the frame
// (every live table row, every per-game field) and the cues of the frame. Two builds that
// print the same trace played the same game. Every 600th frame also gets a readable summary.
// Usage: game_trace [frames, default 40000]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/game_state.h"
#include "core/program.h"
#include "interface/interface.h"
#include "presentation/scene_models.h"
#include "presentation/sound_bank.h"

namespace {

// FNV-1a over the bytes of each value fed to it
struct Hash {
    uint64_t value = 14695981039346656037ull;
    void Bytes(const void *data, size_t size)
    {
        const auto *p = static_cast<const unsigned char *>(data);
        for (size_t i = 0; i < size; i++) value = (value ^ p[i]) * 1099511628211ull;
    }
    template <typename T> void Add(const T &v) { Bytes(&v, sizeof(v)); }
    void Add(Vector3 v)
    {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
};

int EnemyKindOf(int slot)
{
    return static_cast<int>(game.enemies.model[slot] - &sceneModels.enemyModels[0]);
}

int ProjectileKindOf(int slot) { return game.projectiles.model[slot] == &sceneModels.splashShot ? 1 : 0; }

uint64_t StateHash()
{
    Hash h;
    h.Add(game.money), h.Add(game.score), h.Add(game.upgradeCost);
    h.Add(game.towerHealth), h.Add(game.towerMaxHealth);
    h.Add(game.level), h.Add(game.enemiesPerLevel), h.Add(game.spawnedThisLevel);
    h.Add(game.spawnTimer), h.Add(game.spawnInterval);
    h.Add(game.singleDamage), h.Add(game.singleAttackInterval), h.Add(game.singleIntervalStep);
    h.Add(game.projectilesPerVolley), h.Add(game.singleFireTimer), h.Add(game.singlePriority);
    h.Add(game.volleyTargets.size());
    for (int32_t t : game.volleyTargets) h.Add(t);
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

// The upgrades panel offers the splash unlock only while the weapon is locked, and the splash
// upgrades only once it is unlocked
bool Offered(Upgrade u)
{
    if (u == Upgrade::SplashUnlock) return game.splashUnlocked == 0;
    if (u == Upgrade::SplashDamage || u == Upgrade::SplashAttackSpeed || u == Upgrade::SplashArea)
        return game.splashUnlocked != 0;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    const long frames = (argc > 1) ? std::atol(argv[1]) : 40000;
    const unsigned int seed = 20261216;
    std::vector<Cue> cues;
    cueLog = &cues;

    game = GameState{};
    FillRouteTables();
    ResetGame();
    SetRandomSeed(seed);

    int games = 1, rotation = 0, overFrames = 0;
    for (long frame = 0; frame < frames; frame++) {
        cues.clear();
        // The player's actions land between frames, as a press while frame N draws does
        if (game.towerHealth > 0) {
            if (frame % 45 == 0) {
                const auto u = static_cast<Upgrade>(rotation % 7);
                if (Offered(u)) BuyUpgrade(u);
                rotation++;
            }
            if (frame % 700 == 0) game.singlePriority = static_cast<int32_t>((frame / 700) % 4);
            if (frame % 1100 == 0) game.splashPriority = static_cast<int32_t>((frame / 1100) % 4);
        } else if (++overFrames == 90) {
            // Restart: a new game, then the button's click
            ResetGame();
            PlayCue(Cue::Click);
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

        UpdateGame(MAX_FRAME_TIME);

        const uint64_t hash = StateHash();
        std::printf("%ld %08x", frame, static_cast<unsigned>(hash ^ (hash >> 32)));
        for (Cue c : cues) std::printf(" %d", static_cast<int>(c));
        std::printf("\n");
        if (frame % 600 == 0)
            std::printf("# money %d score %d health %d level %d enemies %d projectiles %d games %d\n", game.money,
                        game.score, game.towerHealth, game.level, game.enemies.count, game.projectiles.count,
                        games);
    }
    cueLog = nullptr;
    return 0;
}
