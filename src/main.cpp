/**********************************************************************************************
 *  Korvendal - a tower stands on a stepped base; enemies walk its rings and climb it
 *
 *  main runs the start-up steps in order, then the frame loop, then ends the game.
 **********************************************************************************************/
#include "program/exit_signals.h"
#include "program/program.h"

int main()
{
    ChooseLogLevel();
    InstallExitSignalHandlers(); // Ctrl+C and the like end the game as Exit does
    FindAssets();
    if (!OpenGameWindow()) {
        ReportNoWindow();
        return 1; // nothing further is loaded: every later step needs the window's GL context
    }
    SetGameWindowIcon();
    OpenGameAudio(); // a page opens its audio after its first frame
    InitGame();
    PrepareFrameLoop();

    RunFrameLoop(); // in a page, the browser's frames end the game themselves
    EndGame();
    return 0;
}
