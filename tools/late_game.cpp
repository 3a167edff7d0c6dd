/**********************************************************************************************
 *  late_game - the game as a long, well-played one leaves it, started at once: the real
 *  program's start-up and frame loop, over a game in which every kind of purchase has been made
 *  many times (each through the shop's own rule, paid at its price) and level 45 has come. For
 *  the scripted test that reads the four-digit prices and the level of a late game exactly
 *  (tests/scripts/late_game_test.sh), which would otherwise take an hour of play.
 *
 *  late_game [PURCHASES [MONEY]]   100 purchases and 5000 money left unless told
 **********************************************************************************************/
#include "program/exit_signals.h"
#include "program/program.h"
#include "towers/towers.h"

#include <cstdio>
#include <cstdlib>

constexpr int16_t LATE_LEVEL = 45;

// The purchases in turn, the splash weapon's unlock first, each paid with exactly its price;
// then the level the spawner would have reached, with its quota grown by one a level as the
// spawner grows it
static bool MakeLateGame(int purchases, int32_t money)
{
    constexpr Upgrade CYCLE[] = {Upgrade::SingleDamage, Upgrade::SingleAttackSpeed, Upgrade::ExtraProjectile,
                                 Upgrade::SplashDamage, Upgrade::SplashAttackSpeed, Upgrade::SplashArea};
    game.money = UpgradePrice(Upgrade::SplashUnlock);
    if (!TryPurchase(Upgrade::SplashUnlock)) return false;
    for (int i = 1; i < purchases; ++i) {
        const Upgrade upgrade = CYCLE[(i - 1) % 6];
        game.money = UpgradePrice(upgrade);
        if (!TryPurchase(upgrade)) return false;
    }
    game.money = money;
    game.enemiesPerLevel = static_cast<int16_t>(game.enemiesPerLevel + (LATE_LEVEL - game.level));
    game.level = LATE_LEVEL;
    game.cues.clear(); // the purchases' chimes are not heard
    return true;
}

int main(int argc, char **argv)
{
    const int purchases = argc > 1 ? std::atoi(argv[1]) : 100;
    const int32_t money = argc > 2 ? std::atoi(argv[2]) : 5000;
    if (purchases < 1 || money < 0) {
        std::fprintf(stderr, "usage: late_game [PURCHASES (1 or more) [MONEY]]\n");
        return 2;
    }
    ChooseLogLevel();
    InstallExitSignalHandlers();
    FindAssets();
    if (!OpenGameWindow()) {
        ReportNoWindow();
        return 1;
    }
    SetGameWindowIcon();
    OpenGameAudio();
    InitGame();
    if (!MakeLateGame(purchases, money)) {
        std::fprintf(stderr, "late_game: a purchase was refused\n");
        return 1;
    }
    PrepareFrameLoop();

    RunFrameLoop();
    EndGame();
    return 0;
}
