/**********************************************************************************************
 *  layout.h - where the interface stands on the screen, in the design's pixels from the top left
 *
 *  W is the screen's width and H its height in the same pixels (InterfaceAnchors); the
 *  interface scale (widgets.h) takes every number here to the screen. The scripted tests find the
 *  interface through tests/support/interface_layout.txt, which a headless test holds to these
 *  numbers.
 **********************************************************************************************/
#pragma once

#include "interface/interface.h"
#include "raylib.h"

namespace layout {

constexpr int BUTTON_HEIGHT = 40;
constexpr float PURCHASE_WIDTH = 270;
constexpr float PANEL_BUTTON_WIDTH = 230;

// The status column, at W - 250
constexpr int HUD_FROM_RIGHT = 250;
constexpr int MONEY_Y = 50, SCORE_Y = 80, HEALTH_Y = 110, LEVEL_Y = 140;

// Upgrades: the toggle, the two columns' headings and the purchase buttons' rows
constexpr Rectangle UPGRADES_TOGGLE = {80, 80, 270, 40};
constexpr int SINGLE_COLUMN_X = 80, SPLASH_COLUMN_X = 370, HEADING_Y = 130;
constexpr int PURCHASE_ROW_Y[3] = {180, 230, 280};

// Target priority, from the right edge: the toggle and single-target box at W - 250, the
// splash box at W - 500
constexpr int PRIORITY_FROM_RIGHT = 250, SPLASH_PRIORITY_FROM_RIGHT = 500;
constexpr int PRIORITY_TOGGLE_Y = 300, PRIORITY_HEADING_Y = 350, PRIORITY_BOX_Y = 380;

// Tower statistics: the toggle and its lines at x 80
constexpr Rectangle STATS_TOGGLE = {80, 350, 230, 40};
constexpr int STATS_X = 80;
constexpr int STATS_SINGLE_Y[4] = {400, 430, 460, 490};
constexpr int STATS_SPLASH_Y[4] = {550, 580, 610, 640};

// The game-over screen, from (W / 2 - 200, H / 4)
constexpr int GAME_OVER_FROM_CENTRE = 200;
constexpr int GAME_OVER_MESSAGE_Y = 50, RESTART_Y = 150, EXIT_Y = 250;

constexpr Rectangle PurchaseButton(int column_x, int row)
{
    return {static_cast<float>(column_x), static_cast<float>(PURCHASE_ROW_Y[row]), PURCHASE_WIDTH,
            BUTTON_HEIGHT};
}
constexpr Rectangle PriorityToggle(InterfaceAnchors a)
{
    return {static_cast<float>(a.width - PRIORITY_FROM_RIGHT), PRIORITY_TOGGLE_Y, PANEL_BUTTON_WIDTH,
            BUTTON_HEIGHT};
}
constexpr Rectangle PriorityBox(InterfaceAnchors a, int fromRight)
{
    return {static_cast<float>(a.width - fromRight), PRIORITY_BOX_Y, PANEL_BUTTON_WIDTH, BUTTON_HEIGHT};
}
constexpr Vector2 GameOverCorner(InterfaceAnchors a)
{
    return {static_cast<float>(a.width / 2 - GAME_OVER_FROM_CENTRE), static_cast<float>(a.height / 4)};
}

} // namespace layout
