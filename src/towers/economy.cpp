/**********************************************************************************************
 *  economy.cpp - prices of the seven purchases, when each is offered, and what each one buys
 *
 *  Every price derives from upgradeCost, which rises after each purchase of any kind. The
 *  derived prices are kept in 32 bits: cut to 16 bits they would turn negative once
 *  upgradeCost passes 10880, and "buying" would then pay the player.
 **********************************************************************************************/
#include "towers/towers.h"

#include <algorithm>
#include <cstdint>
#include <limits>

// A price too large for 32 bits is one nobody can pay
static int32_t ClampPrice(int64_t price)
{
    return static_cast<int32_t>(std::min<int64_t>(price, std::numeric_limits<int32_t>::max()));
}

int32_t ExtraProjectilePrice(int32_t upgradeCost) { return ClampPrice(3 * int64_t{upgradeCost} + 120); }

int32_t SplashUnlockPrice(int32_t upgradeCost) { return ClampPrice(2 * int64_t{upgradeCost} + 150); }

int32_t SplashAreaPrice(int32_t upgradeCost) { return ClampPrice(2 * int64_t{upgradeCost}); }

int32_t UpgradePrice(Upgrade upgrade)
{
    switch (upgrade) {
    case Upgrade::ExtraProjectile: return ExtraProjectilePrice(game.upgradeCost);
    case Upgrade::SplashUnlock: return SplashUnlockPrice(game.upgradeCost);
    case Upgrade::SplashArea: return SplashAreaPrice(game.upgradeCost);
    case Upgrade::SingleDamage:
    case Upgrade::SingleAttackSpeed:
    case Upgrade::SplashDamage:
    case Upgrade::SplashAttackSpeed: break;
    }
    return game.upgradeCost;
}

static void ApplyUpgrade(Upgrade upgrade)
{
    switch (upgrade) {
    case Upgrade::SingleDamage: game.singleDamage += 1; break;
    case Upgrade::SingleAttackSpeed:
        // The interval falls by the step, then the step shrinks: a geometric series
        game.singleAttackInterval -= game.singleIntervalStep;
        game.singleIntervalStep *= SINGLE_STEP_FACTOR;
        break;
    case Upgrade::ExtraProjectile:
        game.projectilesPerVolley += 1;
        SizeVolleyTargets(); // target selection fills it before each volley
        break;
    case Upgrade::SplashUnlock: game.splashUnlocked = 1; break;
    case Upgrade::SplashDamage: game.splashDamage += 2; break;
    case Upgrade::SplashAttackSpeed:
        game.splashAttackInterval -= game.splashIntervalStep;
        game.splashIntervalStep *= SPLASH_STEP_FACTOR;
        break;
    case Upgrade::SplashArea: game.splashArea += SPLASH_AREA_STEP; break;
    }
}

bool BuyUpgrade(Upgrade upgrade)
{
    int32_t price = UpgradePrice(upgrade);
    if (game.money < price) return false;

    game.money -= price;
    game.upgradeCost += UPGRADE_COST_STEP;
    ApplyUpgrade(upgrade);
    PushCue(Cue::Upgrade);
    return true;
}

bool UpgradeOffered(Upgrade upgrade)
{
    if (game.towerHealth < 1) return false; // the game-over screen sells nothing
    switch (upgrade) {
    case Upgrade::SplashUnlock: return game.splashUnlocked == 0;
    case Upgrade::SplashDamage:
    case Upgrade::SplashAttackSpeed:
    case Upgrade::SplashArea: return game.splashUnlocked != 0;
    case Upgrade::SingleDamage:
    case Upgrade::SingleAttackSpeed:
    case Upgrade::ExtraProjectile: break;
    }
    return true;
}

bool TryPurchase(Upgrade upgrade) { return UpgradeOffered(upgrade) && BuyUpgrade(upgrade); }
