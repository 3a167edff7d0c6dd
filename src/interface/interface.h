/**********************************************************************************************
 *  interface.h - status lines, panels, purchases and the game-over screen
 **********************************************************************************************/
#pragma once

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

void LoadInterfaceStyle();  // GuiLoadStyle of the style file
void DrawInterface();
void DrawHud();
void DrawUpgradesPanel();
void DrawPriorityPanel();
void DrawStatsPanel();
void DrawGameOverScreen();
