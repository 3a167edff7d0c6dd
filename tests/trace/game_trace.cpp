// Game trace: plays a seeded headless game with a scripted player at the capped frame time and
// prints one line per frame: the frame number, a hash of the whole game state after the frame
// (every live table row, every per-game field) and the cues of the frame. Two builds that
// print the same trace played the same game. Every 600th frame also gets a readable summary.
// Usage: game_trace [frames, default 40000]
#include "core/state_hash.h"
#include "towers/game_api.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Every frame at the game's cap on the frame time
constexpr float FRAME_TIME = 0.0167f;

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

        const uint64_t hash = GameStateHash();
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
