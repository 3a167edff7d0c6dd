// Prices, purchases and what the upgrades panel offers when
#include "game_fixture.h"

#include <array>
#include <string>
#include <vector>

namespace {

using Upgrades = GameTest;

// The order matters: the offered table in PurchasesAreOfferedOnlyWhenThePanelShowsThem is indexed
// by position here, with the unlock at index 3 and the splash upgrades after it.
constexpr std::array<Upgrade, 7> ALL_UPGRADES = {
    Upgrade::SingleDamage, Upgrade::SingleAttackSpeed, Upgrade::ExtraProjectile, Upgrade::SplashUnlock,
    Upgrade::SplashDamage, Upgrade::SplashAttackSpeed, Upgrade::SplashArea};

TEST_F(Upgrades, NewGamePricesAndUnlockOutOfReach)
{
    // At the starting upgradeCost of 10 the two plain upgrades cost 10, the extra projectile 3 *
    // 10 + 120 = 150 and the unlock 2 * 10 + 150 = 170.
    EXPECT_EQ(UpgradePrice(Upgrade::SingleDamage), 10);
    EXPECT_EQ(UpgradePrice(Upgrade::SingleAttackSpeed), 10);
    EXPECT_EQ(UpgradePrice(Upgrade::ExtraProjectile), 150);
    EXPECT_EQ(UpgradePrice(Upgrade::SplashUnlock), 170);

    EXPECT_FALSE(BuyUpgrade(Upgrade::SplashUnlock));
    EXPECT_EQ(game.splashUnlocked, 0);
    EXPECT_EQ(game.money, 100);
    EXPECT_TRUE(cues.empty());
}

TEST_F(Upgrades, DamagePurchaseRaisesEveryLaterPrice)
{
    // The purchase is charged at the price before the rise: 100 - 10 = 90, and only then does
    // upgradeCost stand at 20. The extra projectile follows it to 3 * 20 + 120 = 180.
    EXPECT_TRUE(BuyUpgrade(Upgrade::SingleDamage));
    EXPECT_EQ(game.money, 90);
    EXPECT_EQ(game.singleDamage, 2);
    EXPECT_EQ(game.upgradeCost, 20);
    EXPECT_EQ(UpgradePrice(Upgrade::SingleAttackSpeed), 20);
    EXPECT_EQ(UpgradePrice(Upgrade::ExtraProjectile), 180);
    EXPECT_EQ(cues, std::vector<Cue>{Cue::Upgrade});
}

// Every purchase with exactly its price succeeds and empties the purse; one less does nothing
TEST_F(Upgrades, ExactMoneyBuysAndOneLessDoesNothing)
{
    for (Upgrade upgrade : ALL_UPGRADES) {
        SCOPED_TRACE(static_cast<int>(upgrade));
        // Each upgrade starts from a new game, so neither the effect nor the price rise of the one
        // before carries over.
        ResetGame();
        // The comparison goes by the enumerators' own order, not by the array's: the splash
        // upgrades must be declared after SplashUnlock to be tried with the weapon unlocked.
        game.splashUnlocked = upgrade > Upgrade::SplashUnlock ? 1 : 0;
        // With 40 the prices differ by kind, for example 240 for the extra projectile, 230 for the
        // unlock and 80 for the area, yet upgradeCost must rise to 50 after each.
        game.upgradeCost = 40;
        int32_t price = UpgradePrice(upgrade);

        // Copied after the set-up above and before the refused purchase, so the comparisons below
        // show whether the refusal touched an upgrade's value.
        GameState before = game;
        cues.clear();
        game.money = price - 1;
        EXPECT_FALSE(BuyUpgrade(upgrade));
        EXPECT_EQ(game.money, price - 1);
        EXPECT_EQ(game.upgradeCost, 40);
        EXPECT_EQ(game.singleDamage, before.singleDamage);
        EXPECT_EQ(game.singleAttackInterval, before.singleAttackInterval);
        EXPECT_EQ(game.projectilesPerVolley, before.projectilesPerVolley);
        EXPECT_EQ(game.splashUnlocked, before.splashUnlocked);
        EXPECT_EQ(game.splashDamage, before.splashDamage);
        EXPECT_EQ(game.splashAttackInterval, before.splashAttackInterval);
        EXPECT_EQ(game.splashArea, before.splashArea);
        EXPECT_TRUE(cues.empty());

        // The price worked out earlier still holds, because the refused attempt left upgradeCost
        // at 40.
        game.money = price;
        EXPECT_TRUE(BuyUpgrade(upgrade));
        EXPECT_EQ(game.money, 0);
        EXPECT_EQ(game.upgradeCost, 50);
        EXPECT_EQ(cues, std::vector<Cue>{Cue::Upgrade});
    }
}

TEST_F(Upgrades, EachPurchaseAppliesItsEffect)
{
    // The four purchases below cost 10, 190, 30 and 240, as each one raises the price of the next.
    // The starting 100 would not cover them.
    game.money = 100000;
    BuyUpgrade(Upgrade::SingleDamage);
    EXPECT_EQ(game.singleDamage, 2);
    BuyUpgrade(Upgrade::SplashUnlock);
    EXPECT_EQ(game.splashUnlocked, 1);
    BuyUpgrade(Upgrade::SplashDamage);
    EXPECT_EQ(game.splashDamage, 12);
    BuyUpgrade(Upgrade::ExtraProjectile);
    EXPECT_EQ(game.projectilesPerVolley, 2);
    EXPECT_EQ(game.volleyTargets.size(), 2u);
    // Nothing else moved
    EXPECT_EQ(game.singleAttackInterval, 1.5f);
    EXPECT_EQ(game.splashAttackInterval, 8.0f);
    EXPECT_EQ(game.splashArea, 1.5f);
    // Four purchases at ten each on top of the starting 10.
    EXPECT_EQ(game.upgradeCost, 50);
}

TEST_F(Upgrades, UnlockFirstLeavesSplashPricesAt20And40)
{
    // Exactly the unlock's price in a new game, so the purse ends at 0. The area upgrade costs
    // twice upgradeCost, hence 40 beside the 20 of the other two.
    game.money = 170;
    EXPECT_TRUE(BuyUpgrade(Upgrade::SplashUnlock));
    EXPECT_EQ(game.money, 0);
    EXPECT_EQ(game.upgradeCost, 20);
    EXPECT_EQ(UpgradePrice(Upgrade::SplashDamage), 20);
    EXPECT_EQ(UpgradePrice(Upgrade::SplashAttackSpeed), 20);
    EXPECT_EQ(UpgradePrice(Upgrade::SplashArea), 40);
}

TEST_F(Upgrades, UpgradeCostRisesByTenPerPurchaseOfAnyKind)
{
    game.money = 1000000;
    game.splashUnlocked = 1;
    // The index k % 7 starts at 1 and wraps to 0 at k = 7, so 21 rounds buy each upgrade three
    // times. That includes the unlock, although splashUnlocked is already 1: BuyUpgrade looks at
    // the price here, while the offer is tested through UpgradeOffered and TryPurchase.
    for (int k = 1; k <= 21; k++) {
        ASSERT_TRUE(BuyUpgrade(ALL_UPGRADES[static_cast<size_t>(k) % ALL_UPGRADES.size()]));
        EXPECT_EQ(game.upgradeCost, 10 + 10 * k);
    }
    EXPECT_EQ(cues.size(), 21u);
}

TEST_F(Upgrades, ThirdExtraProjectileLeavesBufferOfFour)
{
    game.money = 100000;
    for (int i = 0; i < 3; i++)
        BuyUpgrade(Upgrade::ExtraProjectile);
    EXPECT_EQ(game.projectilesPerVolley, 4);
    EXPECT_EQ(game.volleyTargets.size(), 4u);
    // The capacity must match the size, so a buffer grown with spare room fails here even when its
    // size is right.
    EXPECT_EQ(game.volleyTargets.capacity(), 4u);
}

TEST_F(Upgrades, AttackSpeedFollowsGeometricSeriesInSinglePrecision)
{
    game.money = 100000;
    // The expected values are computed in float with the same order of operations: subtract the
    // step, then shrink it. The exact comparisons below depend on that. By hand: 1.5 - 0.15 =
    // 1.35, then - 0.1305 = 1.2195, then - 0.113535 = 1.105965.
    float interval = 1.5f;
    float step = 0.15f;
    for (int i = 0; i < 3; i++) {
        BuyUpgrade(Upgrade::SingleAttackSpeed);
        interval -= step;
        step *= 0.87f;
        EXPECT_EQ(game.singleAttackInterval, interval);
        EXPECT_EQ(game.singleIntervalStep, step);
    }
    EXPECT_NEAR(game.singleAttackInterval, 1.105965f, 1e-6f);

    game.splashUnlocked = 1;
    for (int i = 0; i < 3; i++)
        BuyUpgrade(Upgrade::SplashAttackSpeed);
    // 8 - 0.4 - 0.38 - 0.361 = 6.859, the step shrinking by 0.95 each time.
    EXPECT_NEAR(game.splashAttackInterval, 6.859f, 1e-5f);
    EXPECT_NEAR(game.splashIntervalStep, 0.4f * 0.95f * 0.95f * 0.95f, 1e-6f);

    // The single-target interval approaches about 0.3462 s and stays above it
    game.money = 100000000;
    // upgradeCost is 70 after the six purchases above, so these 200 cost 70 up to 2060, or 213000
    // in all. The earlier purse could not pay for them, and unpaid purchases would leave the
    // interval short of its limit.
    for (int i = 0; i < 200; i++)
        BuyUpgrade(Upgrade::SingleAttackSpeed);
    // The steps add up to at most 0.15 / (1 - 0.87), about 1.1538, which leaves 1.5 - 1.1538 =
    // 0.3462.
    EXPECT_GT(game.singleAttackInterval, 0.346f);
    EXPECT_LT(game.singleAttackInterval, 0.3463f);
}

TEST_F(Upgrades, TwoAreaPurchasesGive16And17)
{
    game.money = 100000;
    game.splashUnlocked = 1;
    BuyUpgrade(Upgrade::SplashArea);
    // Tenths have no exact binary form, so the sums are compared up to float rounding, and the
    // text check below confirms that three decimals still read 1.700.
    EXPECT_FLOAT_EQ(game.splashArea, 1.6f);
    BuyUpgrade(Upgrade::SplashArea);
    EXPECT_FLOAT_EQ(game.splashArea, 1.7f);
    EXPECT_STREQ(TextFormat("%.3f", static_cast<double>(game.splashArea)), "1.700");
}

// Cut to 16 bits these would be negative past upgradeCost 10880; they stay the plain formula
TEST_F(Upgrades, DerivedPricesStayPositiveAtLargeUpgradeCost)
{
    struct Case {
        int32_t upgradeCost, extra, unlock, area;
    };
    // In the last row three times the cost plus 120 is 3000000120, more than an int32_t holds, so
    // the price stops at 2147483647. The other two prices still fit.
    const Case cases[] = {
        {10880, 32760, 21910, 21760},
        {10890, 32790, 21930, 21780},
        {20000, 60120, 40150, 40000},
        {1000000, 3000120, 2000150, 2000000},
        {1000000000, 2147483647, 2000000150, 2000000000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.upgradeCost);
        EXPECT_EQ(ExtraProjectilePrice(c.upgradeCost), c.extra);
        EXPECT_EQ(SplashUnlockPrice(c.upgradeCost), c.unlock);
        EXPECT_EQ(SplashAreaPrice(c.upgradeCost), c.area);
    }

    // A player short of such a price is not paid for "buying"
    game.upgradeCost = 20000;
    // The price at this upgradeCost is 60120. A price that had wrapped to a negative number would
    // pass the money check and add to the purse.
    game.money = 500;
    EXPECT_FALSE(BuyUpgrade(Upgrade::ExtraProjectile));
    EXPECT_EQ(game.money, 500);
    EXPECT_EQ(game.projectilesPerVolley, 1);
}

// What the upgrades panel offers: the unlock only while the splash weapon is locked, its
// upgrades only once it is unlocked, nothing once the tower has fallen
TEST_F(Upgrades, PurchasesAreOfferedOnlyWhenThePanelShowsThem)
{
    struct Case {
        const char *name;
        int32_t splashUnlocked;
        int16_t towerHealth;
        std::array<bool, 7> offered; // in the order of ALL_UPGRADES
    };
    const Case cases[] = {
        {"Locked", 0, 20, {true, true, true, true, false, false, false}},
        {"Unlocked", 1, 20, {true, true, true, false, true, true, true}},
        {"LastHealthPoint", 1, 1, {true, true, true, false, true, true, true}},
        {"Fallen", 1, 0, {false, false, false, false, false, false, false}},
        {"FallenBelowZero", 0, -3, {false, false, false, false, false, false, false}},
    };
    for (const Case &c : cases) {
        for (size_t k = 0; k < ALL_UPGRADES.size(); k++) {
            SCOPED_TRACE(std::string(c.name) + " upgrade " + std::to_string(k));
            ResetGame();
            // Enough for any of the seven, so a refusal below can only come from the offer and not
            // from the purse.
            game.money = 100000;
            game.splashUnlocked = c.splashUnlocked;
            game.towerHealth = c.towerHealth;
            cues.clear();
            // Asked before the purchase, which changes the answer: buying the unlock sets
            // splashUnlocked, and the unlock is then no longer offered.
            EXPECT_EQ(UpgradeOffered(ALL_UPGRADES[k]), c.offered[k]);
            EXPECT_EQ(TryPurchase(ALL_UPGRADES[k]), c.offered[k]);
            // A refused purchase changes nothing and plays nothing
            EXPECT_EQ(game.money == 100000, !c.offered[k]);
            EXPECT_EQ(cues.empty(), !c.offered[k]);
        }
    }
}

TEST_F(Upgrades, TryPurchaseStillNeedsTheMoney)
{
    game.money = 9;
    // The offer does not depend on money. With 9 against a price of 10 the upgrade is still
    // offered, and only the purchase fails.
    EXPECT_TRUE(UpgradeOffered(Upgrade::SingleDamage));
    EXPECT_FALSE(TryPurchase(Upgrade::SingleDamage));
    EXPECT_EQ(game.money, 9);
    EXPECT_EQ(game.singleDamage, 1);
}

} // namespace
