/**********************************************************************************************
 *  game_over.cpp - the final score with Restart and Exit, shown once the tower has fallen
 **********************************************************************************************/
#include "interface/game_over.h"

#include "interface/widgets.h"
#include "raylib.h"
#include "towers/game_api.h"

bool DrawGameOverScreen(InterfaceAnchors anchors)
{
    int x = anchors.width / 2 - 200;
    int y = anchors.height / 4;
    DrawInterfaceText(TextFormat("Game over, score: %i", game.score), x, y + 50);

    if (DrawInterfaceButton(Rectangle{static_cast<float>(x), static_cast<float>(y + 150), 230, 40},
                            "Restart"))
        RestartGame();
    // Still tested in the frame of a restart, after the reset
    if (DrawInterfaceButton(Rectangle{static_cast<float>(x), static_cast<float>(y + 250), 230, 40}, "Exit")) {
        PushCue(Cue::Click);
        return true; // the loop ends before the next frame
    }
    return false;
}
