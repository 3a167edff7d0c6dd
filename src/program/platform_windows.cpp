/**********************************************************************************************
 *  platform_windows.cpp - Windows: signals, and the no-window report in a message box
 *
 *  Kept apart from raylib's header: windows.h declares names of its own that clash with it.
 **********************************************************************************************/
#include "program/exit_signals.h"
#include "program/program.h"

#include <csignal>
#include <cstdio>
#include <initializer_list>
#include <windows.h>

// Windows raises SIGINT and SIGBREAK for Ctrl+C and Ctrl+Break in a console; SIGTERM only ever
// comes from the program itself
void InstallExitSignalHandlers()
{
    for (int signal : {SIGINT, SIGBREAK, SIGTERM})
        std::signal(signal, NoteExitSignal);
}

const char *SignalName(int signal)
{
    switch (signal) {
    case SIGINT: return "Interrupt";
    case SIGBREAK: return "Break";
    case SIGTERM: return "Terminated";
    default: return "Signal";
    }
}

void ReportNoWindow()
{
    std::fprintf(stderr, "%s\n", NO_WINDOW_TEXT);
    std::fflush(stderr);
    // A program without a console shows its error in a box of its own
    MessageBoxA(nullptr, NO_WINDOW_TEXT, "Korvendal", MB_OK | MB_ICONERROR);
}

// The C runtime's allocator here takes no such advice
void TuneMemoryForDrawing() {}
