// Soak: plays the headless game for a long simulated time at the capped frame time with a
// scripted player that buys whatever it can afford in a fixed rotation, changes the target
// priorities now and then and restarts at every game over. Every second game starts late and
// rich (level 40, a sturdy tower), so the soak reaches heavy enemies, long volleys, a full enemy
// table and frames with more removals than the kill queue takes.
// After every frame it checks the tables' invariants and the rules of the score, the money and
// the tower's health; at the end, that the game itself went to those late-game states (its
// spawner sent heavy enemies, spawned at level 30 and above and raised the level) and that the
// heap in use did not grow from game to game, which needs five games at least.
// Usage: soak [simulated minutes, default 60]
#include "../support/table_invariants.h"
#include "enemies/enemies.h"
#include "raylib.h"
#include "raymath.h"
#include "towers/game_api.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's own allocator keeps the count (its header does not ship with GCC)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
static size_t HeapInUse() { return __sanitizer_get_current_allocated_bytes(); }
#else
static size_t HeapInUse() { return mallinfo2().uordblks; }
#endif

constexpr float FRAME_TIME = 0.0167f; // every frame at the game's cap
// An enemy in play moves at most a hop and a step in one frame: one that left play farther than
// this from the foot of the tower cannot have walked into it
constexpr float REACH_MARGIN = 1.5f;

static int failures = 0;

static void Check(bool ok, long frame, const char *what)
{
    if (ok) return;
    if (failures < 20) std::fprintf(stderr, "frame %ld: %s\n", frame, what);
    failures++;
}

static void CheckTables(long frame)
{
    const std::string fault = TableFault();
    Check(fault.empty(), frame, fault.c_str());
}

// Who is who: the soak follows every enemy through spawns and swap-removals by an identity
// of its own, so it can tell which enemies left play in a frame and where
struct Shadow {
    std::array<long, MAX_ENEMIES> id;
    long nextId = 0;
    int count = 0;
};

struct FrameStart {
    int32_t money, score;
    int16_t towerHealth, level;
    int count;
    std::array<long, MAX_ENEMIES> id;
    std::array<bool, MAX_ENEMIES> inPlay; // health above 0
    std::array<Vector3, MAX_ENEMIES> position;
};

static Vector3 ReachPoint()
{
    return Vector3{game.towerPosition.x, game.towerPosition.y - game.towerSize.y, game.towerPosition.z};
}

// After a frame: the score, the money and the tower moved only by the rules
static void CheckFrameRules(long frame, const FrameStart &start, Shadow &shadow)
{
    const KillQueue &queue = game.killQueue;
    const int removals = queue.count;
    Check(game.score - start.score == removals, frame, "the score moved by other than one per removal");
    Check(game.money - start.money == ENEMY_REWARD_MONEY * removals, frame,
          "the money moved by other than the reward per removal");

    // Replay the frame's table changes on the identities: at most one spawn, then the removals
    const int spawned = game.enemies.count - start.count + removals;
    Check(spawned == 0 || spawned == 1, frame, "more than one spawn in a frame");
    std::array<bool, MAX_ENEMIES> removedInPlay{};
    std::array<Vector3, MAX_ENEMIES> removedAt{};
    int removedCount = 0;
    if (spawned == 1) shadow.id[start.count] = shadow.nextId++;
    int count = start.count + spawned;
    for (int k = 0; k < removals; k++) {
        const int slot = queue.slots[k];
        const long who = shadow.id[slot];
        // Where it stood when the frame began (a new spawn stands far from the tower)
        bool wasInPlay = true;
        Vector3 at = Vector3{1000, 1000, 1000};
        for (int i = 0; i < start.count; i++)
            if (start.id[i] == who) {
                wasInPlay = start.inPlay[i];
                at = start.position[i];
            }
        removedInPlay[removedCount] = wasInPlay;
        removedAt[removedCount++] = at;
        count -= 1;
        shadow.id[slot] = shadow.id[count];
    }
    Check(count == game.enemies.count, frame, "the table's removals do not match the kill queue");
    shadow.count = game.enemies.count;

    // Each enemy costs the tower at most one point over its life: every point lost in this
    // frame needs its own enemy that was in play, stood at the tower and left play in it
    const Vector3 reach = ReachPoint();
    const float near = game.towerSize.x * 0.5f + REACH_MARGIN;
    int leftAtTower = 0;
    for (int k = 0; k < removedCount; k++)
        leftAtTower += (removedInPlay[k] && Vector3Distance(removedAt[k], reach) < near) ? 1 : 0;
    for (int i = 0; i < game.enemies.count; i++) {
        if (game.enemies.health[i] > 0) continue;
        bool wasInPlay = (spawned == 1 && shadow.id[i] == shadow.nextId - 1);
        for (int j = 0; j < start.count; j++)
            if (start.id[j] == shadow.id[i]) wasInPlay = start.inPlay[j];
        leftAtTower += (wasInPlay && Vector3Distance(game.enemies.position[i], reach) < near) ? 1 : 0;
    }
    const int lost = start.towerHealth - game.towerHealth;
    Check(lost >= 0, frame, "the tower gained health");
    Check(lost <= leftAtTower, frame, "the tower lost more points than enemies walked into it");
}

static void Remember(FrameStart &start, const Shadow &shadow)
{
    start.money = game.money;
    start.score = game.score;
    start.towerHealth = game.towerHealth;
    start.level = game.level;
    start.count = game.enemies.count;
    for (int i = 0; i < game.enemies.count; i++) {
        start.id[i] = shadow.id[i];
        start.inPlay[i] = game.enemies.health[i] > 0;
        start.position[i] = game.enemies.position[i];
    }
}

// A rich late game at capacity: the level band of heavy enemies and the fastest spawns
// without pauses, a full table of enemies spread over the rings, a close ring of them about to
// walk into the tower together (more than the kill queue takes in one frame), and a tower that
// stands long enough for the crowds to play out
static void StartLateGame()
{
    game.level = 40;
    game.enemiesPerLevel = 5000;
    game.money = 100000;
    game.towerHealth = 1500;
    constexpr int AT_THE_TOWER = 80;
    for (int i = 0; i < MAX_ENEMIES; i++) {
        SpawnEnemy(static_cast<EnemyKind>(i % ENEMY_KIND_COUNT));
        EnemyTable &e = game.enemies;
        if (i < AT_THE_TOWER) {
            const float angle = 6.2831853f * static_cast<float>(i) / AT_THE_TOWER;
            e.ring[i] = 3;
            e.crowdState[i] = Climb;
            e.position[i] = Vector3{3.0f * std::cos(angle), game.ringHeight[3], 3.0f * std::sin(angle)};
            continue;
        }
        // Evenly along the three outer rings, both lanes
        const int ring = i % 3;
        const int lane = (i / 3) % 2;
        const float t = static_cast<float>(i) / MAX_ENEMIES * 4.0f;
        const int corner = static_cast<int>(t) % CORNER_COUNT;
        const Vector3 from = EnemyWaypoint((corner + CORNER_COUNT - 1) % CORNER_COUNT, ring, lane);
        const Vector3 to = EnemyWaypoint(corner, ring, lane);
        e.ring[i] = static_cast<int8_t>(ring);
        e.lane[i] = static_cast<int8_t>(lane);
        e.corner[i] = static_cast<int8_t>(corner);
        e.position[i] = Vector3Lerp(from, to, t - std::floor(t));
    }
}

// In a late game the player spends on the splash weapon's reach alone: the weapons stay weak,
// crowds build up and fill the table, and enemies hit by the same wide splashes die together
constexpr std::array<Upgrade, 2> SPLASH_ROTATION = {Upgrade::SplashUnlock, Upgrade::SplashArea};

int main(int argc, char **argv)
{
    double minutes = (argc > 1) ? std::atof(argv[1]) : 60.0;
    long frames = static_cast<long>(minutes * 60.0 / FRAME_TIME);

    game = GameState{};
    FillRouteTables();
    ResetGame();
    SetRandomSeed(20261215);

    static Shadow shadow;
    static FrameStart start;
    int games = 1, purchases = 0, rotation = 0, peakEnemies = 0, refusalFrames = 0;
    // What the game's own spawner did; the late start's filling of the table does not count
    long heavySpawned = 0, lateSpawns = 0, levelChanges = 0;
    int16_t peakLevel = 0;
    long refusals = 0;
    size_t heapAfterTwoGames = 0, heapAtLastRestart = 0;
    for (long frame = 0; frame < frames; frame++) {
        Remember(start, shadow);
        const long firstNewId = shadow.nextId;
        StepGame(FRAME_TIME);
        CheckTables(frame);
        CheckFrameRules(frame, start, shadow);
        if (shadow.nextId > firstNewId) { // the spawner sent an enemy, chosen at the frame's first level
            lateSpawns += (start.level >= 30) ? 1 : 0;
            for (int i = 0; i < game.enemies.count; i++)
                heavySpawned += (shadow.id[i] == firstNewId && game.enemies.kind[i] == HeavyEnemy) ? 1 : 0;
        }
        levelChanges += (game.level > start.level) ? 1 : 0;

        // Every death cue without a removal is a removal the full kill queue refused
        int deathCues = 0;
        for (Cue c : game.cues)
            deathCues += (c == Cue::EnemyDies) ? 1 : 0;
        const int refused = deathCues - game.killQueue.count;
        Check(refused >= 0, frame, "a removal without its death cue");
        Check(refused == 0 || game.killQueue.count == MAX_KILL_QUEUE, frame,
              "a removal refused while the kill queue had room");
        refusals += refused;
        refusalFrames += (refused > 0) ? 1 : 0;
        game.cues.clear(); // played

        if (game.enemies.count > peakEnemies) peakEnemies = game.enemies.count;
        if (game.level > peakLevel) peakLevel = game.level;

        if (game.towerHealth > 0) {
            // Twice a second: try the next purchase of the rotation, as the panel offers it
            if (frame % 30 == 0) {
                const int32_t moneyBefore = game.money;
                const bool lateGame = games % 2 == 0;
                const auto upgrade = lateGame ? SPLASH_ROTATION[rotation % SPLASH_ROTATION.size()]
                                              : static_cast<Upgrade>(rotation % 7);
                const int32_t price = UpgradePrice(upgrade);
                if (TryPurchase(upgrade)) {
                    purchases++;
                    Check(game.money == moneyBefore - price, frame, "a purchase took other than its price");
                }
                rotation++;
            }
            if (frame % 600 == 0) {
                SetTargetPriority(SingleTargetShot, static_cast<int32_t>((frame / 600) % 4));
                SetTargetPriority(SplashShot, static_cast<int32_t>((frame / 1200) % 4));
            }
        } else {
            RestartGame();
            game.cues.clear();
            SetRandomSeed(static_cast<unsigned int>(20261215 + games));
            games++;
            if (games % 2 == 0) StartLateGame();
            shadow.count = game.enemies.count;
            for (int i = 0; i < shadow.count; i++)
                shadow.id[i] = shadow.nextId++;
            // One game of each kind first: the buffers have then seen their largest frames
            if (games == 3) heapAfterTwoGames = HeapInUse();
            heapAtLastRestart = HeapInUse();
        }
    }

    std::printf("soak: %.1f simulated minutes, %ld frames, %d games, %d purchases, peak %d enemies, "
                "peak level %d, %ld level changes, %ld spawns at level 30 or above, %ld heavy enemies "
                "spawned, %ld refused removals in %d frames\n",
                minutes, frames, games, purchases, peakEnemies, peakLevel, levelChanges, lateSpawns,
                heavySpawned, refusals, refusalFrames);
    // The late-game states the soak is there to reach, reached by the game's own rules
    Check(levelChanges > 0, frames, "the spawner never raised the level");
    Check(lateSpawns > 0, frames, "the spawner sent nothing at level 30 or above");
    Check(heavySpawned > 0, frames, "the spawner never sent a heavy enemy");
    Check(peakEnemies == MAX_ENEMIES, frames, "the soak never filled the enemy table");
    Check(refusals > 0, frames, "the soak never filled the kill queue");
    // The heap is compared from the third game on: a shorter run cannot tell growth, and fails
    Check(games >= 5, frames, "fewer than five games: too short a run to judge the heap");
    if (games >= 5) {
        std::printf("soak: heap in use after two games %zu bytes, at the last restart %zu bytes\n",
                    heapAfterTwoGames, heapAtLastRestart);
        // The volley buffer and the cue list are the only allocations a game makes
        Check(heapAtLastRestart <= heapAfterTwoGames + 4096, frames, "heap grew from game to game");
    }
    if (failures > 0) {
        std::fprintf(stderr, "soak: %d invariant failures\n", failures);
        return 1;
    }
    std::printf("soak: all invariants held\n");
    return 0;
}
