/**********************************************************************************************
 *  hud_panels.cpp - the status column and the three panels drawn over the 3D view
 *
 *  Immediate mode: everything is drawn again each frame from the game record and the panel
 *  flags, and each control is tested in the call that draws it.
 **********************************************************************************************/
#include "interface/game_over.h"
#include "interface/interface.h"
#include "interface/layout.h"
#include "interface/widgets.h"
#include "raylib.h"
#include "towers/game_api.h"

InterfaceState interfaceState;

// The panel's toggle: its name while closed, "Close" while open; each press is one click
static void DrawPanelToggle(Rectangle bounds, const char *closedLabel, bool &open)
{
    if (DrawInterfaceButton(bounds, open ? "Close" : closedLabel)) {
        open = !open;
        PushCue(Cue::Click);
    }
}

static void DrawPriorityDropdown(Rectangle bounds, ProjectileKind weapon, bool &editMode)
{
    const int32_t current = (weapon == SplashShot) ? game.splashPriority : game.singlePriority;
    int32_t choice = current;
    const bool toggled = DrawInterfaceDropdown(bounds, PRIORITY_ITEMS, &choice, editMode);
    if (choice != current) SetTargetPriority(weapon, choice); // only a pick in the open list changes it
    if (toggled) {
        editMode = !editMode;
        PushCue(Cue::Click);
    }
}

static void DrawPurchaseButton(int columnX, int row, const char *labelFormat, Upgrade upgrade)
{
    // The price is taken now: a purchase earlier in this frame already shows here
    int32_t price = UpgradePrice(upgrade);
    if (DrawInterfaceButton(layout::PurchaseButton(columnX, row), TextFormat(labelFormat, price)))
        TryPurchase(upgrade);
}

static void DrawHud(InterfaceAnchors anchors)
{
    int x = anchors.width - layout::HUD_FROM_RIGHT;
    DrawInterfaceText(TextFormat("Money: %i", game.money), x, layout::MONEY_Y);
    DrawInterfaceText(TextFormat("Score: %i", game.score), x, layout::SCORE_Y);
    DrawInterfaceText(TextFormat("Tower health: %i", game.towerHealth), x, layout::HEALTH_Y);
    DrawInterfaceText(TextFormat("Level: %i", game.level), x, layout::LEVEL_Y);
}

static void DrawUpgradesPanel()
{
    // A press on "Close" still lets the rest of the panel work in this frame
    bool open = interfaceState.upgradesPanelOpen;
    DrawPanelToggle(layout::UPGRADES_TOGGLE, "Upgrades", interfaceState.upgradesPanelOpen);
    if (!open) return;

    using layout::SINGLE_COLUMN_X, layout::SPLASH_COLUMN_X;
    DrawInterfaceText("Single target tower", SINGLE_COLUMN_X, layout::HEADING_Y);
    DrawPurchaseButton(SINGLE_COLUMN_X, 0, "Damage cost: %i", Upgrade::SingleDamage);
    DrawPurchaseButton(SINGLE_COLUMN_X, 1, "Attack speed cost: %i", Upgrade::SingleAttackSpeed);
    DrawPurchaseButton(SINGLE_COLUMN_X, 2, "Extra projectiles cost: %i", Upgrade::ExtraProjectile);

    DrawInterfaceText("Splash tower", SPLASH_COLUMN_X, layout::HEADING_Y);
    if (!game.splashUnlocked) {
        DrawPurchaseButton(SPLASH_COLUMN_X, 0, "Unlock cost: %i", Upgrade::SplashUnlock);
    } else {
        DrawPurchaseButton(SPLASH_COLUMN_X, 0, "Damage cost: %i", Upgrade::SplashDamage);
        DrawPurchaseButton(SPLASH_COLUMN_X, 1, "Attack speed cost: %i", Upgrade::SplashAttackSpeed);
        DrawPurchaseButton(SPLASH_COLUMN_X, 2, "Area cost: %i", Upgrade::SplashArea);
    }
}

static void DrawPriorityPanel(InterfaceAnchors anchors)
{
    const int monitorWidth = anchors.width;
    bool open = interfaceState.priorityPanelOpen;
    DrawPanelToggle(layout::PriorityToggle(anchors), "Target priority", interfaceState.priorityPanelOpen);
    if (!open) return;

    DrawInterfaceText("Single target tower", monitorWidth - layout::PRIORITY_FROM_RIGHT,
                      layout::PRIORITY_HEADING_Y);
    DrawPriorityDropdown(layout::PriorityBox(anchors, layout::PRIORITY_FROM_RIGHT), SingleTargetShot,
                         interfaceState.singlePriorityEditMode);

    // The splash choice works before the weapon is bought and holds once it is
    DrawInterfaceText("Splash target tower", monitorWidth - layout::SPLASH_PRIORITY_FROM_RIGHT,
                      layout::PRIORITY_HEADING_Y);
    DrawPriorityDropdown(layout::PriorityBox(anchors, layout::SPLASH_PRIORITY_FROM_RIGHT), SplashShot,
                         interfaceState.splashPriorityEditMode);
}

static void DrawStatsPanel()
{
    bool open = interfaceState.statsPanelOpen;
    DrawPanelToggle(layout::STATS_TOGGLE, "Show tower stats", interfaceState.statsPanelOpen);
    if (!open) return;

    // Rates are divided in single precision and printed as doubles
    using layout::STATS_X, layout::STATS_SINGLE_Y, layout::STATS_SPLASH_Y;
    DrawInterfaceText("Single target tower", STATS_X, STATS_SINGLE_Y[0]);
    DrawInterfaceText(TextFormat("Damage: %i", game.singleDamage), STATS_X, STATS_SINGLE_Y[1]);
    DrawInterfaceText(
        TextFormat("Attack speed: %.3f/s", static_cast<double>(1.0f / game.singleAttackInterval)), STATS_X,
        STATS_SINGLE_Y[2]);
    DrawInterfaceText(TextFormat("Projectile count: %i", game.projectilesPerVolley), STATS_X,
                      STATS_SINGLE_Y[3]);
    if (!game.splashUnlocked) return;

    DrawInterfaceText("Splash tower", STATS_X, STATS_SPLASH_Y[0]);
    DrawInterfaceText(TextFormat("Damage: %i", game.splashDamage), STATS_X, STATS_SPLASH_Y[1]);
    DrawInterfaceText(
        TextFormat("Attack speed: %.3f/s", static_cast<double>(1.0f / game.splashAttackInterval)), STATS_X,
        STATS_SPLASH_Y[2]);
    DrawInterfaceText(TextFormat("Area : %.3f", static_cast<double>(game.splashArea)), STATS_X,
                      STATS_SPLASH_Y[3]);
}

bool DrawInterface(InterfaceAnchors screen)
{
    // The layout's anchors are the screen's size in design pixels
    const float scale = GetInterfaceScale();
    const InterfaceAnchors anchors = {static_cast<int>(static_cast<float>(screen.width) / scale),
                                      static_cast<int>(static_cast<float>(screen.height) / scale)};
    ForgetDrawnControls();
    if (game.towerHealth < 1) return DrawGameOverScreen(anchors);
    DrawHud(anchors);
    DrawUpgradesPanel();
    DrawPriorityPanel(anchors);
    DrawStatsPanel();
    return false;
}
