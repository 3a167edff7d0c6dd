/**********************************************************************************************
 *  platform_posix.cpp - Linux (and a browser page's runtime): signals, the no-window report and
 *  the allocator
 **********************************************************************************************/
#include "program/exit_signals.h"
#include "program/program.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <malloc.h>

void InstallExitSignalHandlers()
{
    struct sigaction action = {};
    action.sa_handler = NoteExitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART; // calls the signal cuts into carry on; the loop sees the flag
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

const char *SignalName(int signal) { return strsignal(signal); }

void ReportNoWindow()
{
    std::fprintf(stderr, "%s\n", NO_WINDOW_TEXT);
    std::fflush(stderr);
}

// Mesa's software renderer builds each frame in freshly allocated memory and frees it again;
// returned to the system at once, those pages fault back in on every frame and cost more than
// the drawing itself. Keep freed memory for reuse instead, where the C library's allocator can
// be told so.
void TuneMemoryForDrawing()
{
#if defined(M_TRIM_THRESHOLD)
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
}

// No library of the window system's needs keeping here
void KeepInputLibraryLoaded() {}
