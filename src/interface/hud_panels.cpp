/**********************************************************************************************
 *  hud_panels.cpp - the status column and the three panels drawn over the 3D view
 *
 *  Immediate mode: everything is drawn again each frame from the game record and the panel
 *  flags, and each control is tested in the call that draws it.
 **********************************************************************************************/
#include "interface/game_over.h"
#include "interface/interface.h"
#include "interface/widgets.h"
#include "raygui.h"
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
    if (drawnTextLog != nullptr) drawnTextLog->emplace_back(PRIORITY_ITEMS);
    const int32_t current = (weapon == SplashShot) ? game.splashPriority : game.singlePriority;
    int32_t choice = current;
    const bool toggled = GuiDropdownBox(bounds, PRIORITY_ITEMS, &choice, editMode);
    if (choice != current) SetTargetPriority(weapon, choice); // only a pick in the open list changes it
    if (toggled) {
        editMode = !editMode;
        PushCue(Cue::Click);
    }
}

static void DrawPurchaseButton(float x, float y, const char *labelFormat, Upgrade upgrade)
{
    // The price is taken now: a purchase earlier in this frame already shows here
    int32_t price = UpgradePrice(upgrade);
    if (DrawInterfaceButton(Rectangle{x, y, 270, 40}, TextFormat(labelFormat, price))) TryPurchase(upgrade);
}

static void DrawHud(InterfaceAnchors anchors)
{
    int x = anchors.width - 250;
    DrawInterfaceText(TextFormat("Money: %i", game.money), x, 50);
    DrawInterfaceText(TextFormat("Score: %i", game.score), x, 80);
    DrawInterfaceText(TextFormat("Tower health: %i", game.towerHealth), x, 110);
    DrawInterfaceText(TextFormat("Level: %i", game.level), x, 140);
}

static void DrawUpgradesPanel()
{
    // A press on "Close" still lets the rest of the panel work in this frame
    bool open = interfaceState.upgradesPanelOpen;
    DrawPanelToggle(Rectangle{80, 80, 270, 40}, "Upgrades", interfaceState.upgradesPanelOpen);
    if (!open) return;

    DrawInterfaceText("Single target tower", 80, 130);
    DrawPurchaseButton(80, 180, "Damage cost: %i", Upgrade::SingleDamage);
    DrawPurchaseButton(80, 230, "Attack speed cost: %i", Upgrade::SingleAttackSpeed);
    DrawPurchaseButton(80, 280, "Extra projectiles cost: %i", Upgrade::ExtraProjectile);

    DrawInterfaceText("Splash tower", 370, 130);
    if (!game.splashUnlocked) {
        DrawPurchaseButton(370, 180, "Unlock cost: %i", Upgrade::SplashUnlock);
    } else {
        DrawPurchaseButton(370, 180, "Damage cost: %i", Upgrade::SplashDamage);
        DrawPurchaseButton(370, 230, "Attack speed cost: %i", Upgrade::SplashAttackSpeed);
        DrawPurchaseButton(370, 280, "Area cost: %i", Upgrade::SplashArea);
    }
}

static void DrawPriorityPanel(InterfaceAnchors anchors)
{
    const int monitorWidth = anchors.width;
    float x = static_cast<float>(monitorWidth - 250);
    bool open = interfaceState.priorityPanelOpen;
    DrawPanelToggle(Rectangle{x, 300, 230, 40}, "Target priority", interfaceState.priorityPanelOpen);
    if (!open) return;

    DrawInterfaceText("Single target tower", monitorWidth - 250, 350);
    DrawPriorityDropdown(Rectangle{x, 380, 230, 40}, SingleTargetShot, interfaceState.singlePriorityEditMode);

    // The splash choice works before the weapon is bought and holds once it is
    DrawInterfaceText("Splash target tower", monitorWidth - 500, 350);
    DrawPriorityDropdown(Rectangle{static_cast<float>(monitorWidth - 500), 380, 230, 40}, SplashShot,
                         interfaceState.splashPriorityEditMode);
}

static void DrawStatsPanel()
{
    bool open = interfaceState.statsPanelOpen;
    DrawPanelToggle(Rectangle{80, 350, 230, 40}, "Show tower stats", interfaceState.statsPanelOpen);
    if (!open) return;

    // Rates are divided in single precision and printed as doubles
    DrawInterfaceText("Single target tower", 80, 400);
    DrawInterfaceText(TextFormat("Damage: %i", game.singleDamage), 80, 430);
    DrawInterfaceText(
        TextFormat("Attack speed: %.3f/s", static_cast<double>(1.0f / game.singleAttackInterval)), 80, 460);
    DrawInterfaceText(TextFormat("Projectile count: %i", game.projectilesPerVolley), 80, 490);
    if (!game.splashUnlocked) return;

    DrawInterfaceText("Splash tower", 80, 550);
    DrawInterfaceText(TextFormat("Damage: %i", game.splashDamage), 80, 580);
    DrawInterfaceText(
        TextFormat("Attack speed: %.3f/s", static_cast<double>(1.0f / game.splashAttackInterval)), 80, 610);
    DrawInterfaceText(TextFormat("Area : %.3f", static_cast<double>(game.splashArea)), 80, 640);
}

bool DrawInterface(InterfaceAnchors anchors)
{
    if (game.towerHealth < 1) return DrawGameOverScreen(anchors);
    DrawHud(anchors);
    DrawUpgradesPanel();
    DrawPriorityPanel(anchors);
    DrawStatsPanel();
    return false;
}
