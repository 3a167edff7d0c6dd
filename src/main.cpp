/**********************************************************************************************
 *  Korvendal - a tower stands on a stepped base; enemies walk its rings and climb it
 *
 *  main runs the start-up steps in order, then the frame loop, then ends the game.
 **********************************************************************************************/
#include "program/exit_signals.h"
#include "program/program.h"
#include "program/replay.h"

int main()
{
    ChooseLogLevel();
    ReadPlatformOptions();
    if (!StartReplayOrRecording()) return REPLAY_UNREADABLE; // a replay asked for that cannot be played
    InstallExitSignalHandlers();                             // Ctrl+C and the like end the game as Exit does
    FindAssets();
    if (!OpenGameWindow()) {
        ReportNoWindow();
        return 1; // nothing further is loaded: every later step needs the window's GL context
    }
    SetGameWindowIcon();
    // A page opens its audio after its first frame; a replay played faster than the game is
    // not heard
    if (!IsReplaying() || ReplayAtGamePace()) OpenGameAudio();
    InitGame();
    PrepareFrameLoop();

    RunFrameLoop(); // in a page, the browser's frames end the game themselves
    return EndGame();
}
