/**********************************************************************************************
 *  game_over.cpp - the final score with Restart and Exit, shown once the tower has fallen
 **********************************************************************************************/
#include "interface/game_over.h"

#include "interface/layout.h"
#include "interface/widgets.h"
#include "raylib.h"
#include "towers/game_api.h"

bool DrawGameOverScreen(InterfaceAnchors anchors)
{
    const Vector2 corner = layout::GameOverCorner(anchors);
    const int x = static_cast<int>(corner.x), y = static_cast<int>(corner.y);
    DrawInterfaceText(TextFormat("Game over, score: %i", game.score), x, y + layout::GAME_OVER_MESSAGE_Y);

    const auto button = [&](int dy) {
        return Rectangle{corner.x, corner.y + static_cast<float>(dy), layout::PANEL_BUTTON_WIDTH,
                         layout::BUTTON_HEIGHT};
    };
    if (DrawInterfaceButton(button(layout::RESTART_Y), "Restart")) RestartGame();
    // Still tested in the frame of a restart, after the reset
    if (DrawInterfaceButton(button(layout::EXIT_Y), "Exit")) {
        PushCue(Cue::Click);
        return true; // the loop ends before the next frame
    }
    return false;
}
