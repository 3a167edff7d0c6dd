/**********************************************************************************************
 *  game_over.cpp - the final score with Restart and Exit, shown once the tower has fallen
 **********************************************************************************************/
#include "core/game_state.h"
#include "core/program.h"
#include "interface/interface.h"
#include "interface/widgets.h"
#include "presentation/sound_bank.h"
#include "raylib.h"

void DrawGameOverScreen()
{
    int x = monitorWidth / 2 - 200;
    int y = monitorHeight / 4;
    DrawInterfaceText(TextFormat("Game over, score: %i", game.score), x, y + 50);

    if (DrawInterfaceButton(Rectangle{static_cast<float>(x), static_cast<float>(y + 150), 230, 40},
                            "Restart")) {
        ResetGame();
        PlayCue(Cue::Click);
    }
    // Still tested in the frame of a restart, after the reset
    if (DrawInterfaceButton(Rectangle{static_cast<float>(x), static_cast<float>(y + 250), 230, 40}, "Exit")) {
        PlayCue(Cue::Click);
        exitRequested = true; // the loop ends before the next frame
    }
}
