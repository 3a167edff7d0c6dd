/**********************************************************************************************
 *  platform_windows.cpp - Windows: signals, the no-window report in a message box, and the
 *  XInput library kept loaded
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

// GLFW loads the first XInput library it finds and unloads it when the window closes, or at
// once when the window cannot be opened. Wine's XInput runs a thread of its own in that library,
// which can still be running then: it faults on the unloaded code, and the program's exit hangs
// or ends in a crash report. Loaded first here, in GLFW's order, the same library is GLFW's
// too, and this reference, never released, keeps it until the process ends, which stops every
// thread first.
void KeepInputLibraryLoaded()
{
    for (const wchar_t *name :
         {L"xinput1_4.dll", L"xinput1_3.dll", L"xinput9_1_0.dll", L"xinput1_2.dll", L"xinput1_1.dll"})
        if (LoadLibraryW(name) != nullptr) return;
}
