/**********************************************************************************************
 *  interface.h - status lines, panels, purchases and the game-over screen
 **********************************************************************************************/
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct InterfaceState {
    bool upgradesPanelOpen;
    bool priorityPanelOpen;
    bool statsPanelOpen;
    bool singlePriorityEditMode;
    bool splashPriorityEditMode;
};

extern InterfaceState interfaceState;

constexpr const char *PRIORITY_ITEMS = "Closest to tower;Highest health;Lowest health;Strongest";
constexpr const char *STYLE_FILE = "assets/test.rgs";

// When set, every text and control label the interface draws is appended here too
// (tests read the labels of one frame, in drawing order)
extern std::vector<std::string> *drawnTextLog;

void LoadInterfaceStyle(); // GuiLoadStyle of the style file, if the file is safe to load
void DrawInterface();
void DrawHud();
void DrawUpgradesPanel();
void DrawPriorityPanel();
void DrawStatsPanel();
void DrawGameOverScreen();

//----------------------------------------------------------------------------------
// Style file check (headless)
//----------------------------------------------------------------------------------
// True when raygui's loader can read the file without writing outside its style table or
// reading past the file: a text style whose every property line names a real control and
// property, or a binary style whose property table and font block fit the file. A missing or
// empty file is also safe (the loader leaves the style as it is).
bool StyleFileIsSafe(const char *fileName);

//----------------------------------------------------------------------------------
// Upgrades and prices (headless)
//----------------------------------------------------------------------------------
// The seven purchases, in the order of the upgrades panel's buttons
enum class Upgrade : uint8_t {
    SingleDamage,
    SingleAttackSpeed,
    ExtraProjectile,
    SplashUnlock,
    SplashDamage,
    SplashAttackSpeed,
    SplashArea,
};

constexpr int32_t UPGRADE_COST_STEP = 10;
constexpr float SINGLE_STEP_FACTOR = 0.87f;
constexpr float SPLASH_STEP_FACTOR = 0.95f;
constexpr float SPLASH_AREA_STEP = 0.1f;

int32_t ExtraProjectilePrice(int32_t upgradeCost); // 3 × upgradeCost + 120
int32_t SplashUnlockPrice(int32_t upgradeCost);    // 2 × upgradeCost + 150
int32_t SplashAreaPrice(int32_t upgradeCost);      // 2 × upgradeCost
int32_t UpgradePrice(Upgrade upgrade);             // price at the current upgradeCost

// With money at least the price: pay it, raise upgradeCost, apply the effect and play the
// upgrade cue; otherwise change nothing. Returns whether the purchase went through.
bool BuyUpgrade(Upgrade upgrade);
