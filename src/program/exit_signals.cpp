/**********************************************************************************************
 *  exit_signals.cpp - a flag set by the signal handler, read by the frame loop
 *
 *  The handlers themselves are the platform's: platform_posix.cpp, platform_windows.cpp.
 **********************************************************************************************/
#include "program/exit_signals.h"

#include "raylib.h"

#include <atomic>

// Lock-free, so storing it is safe in a handler, which may run on the audio thread
static std::atomic<int> exitSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);
static bool exitSignalLogged = false;

void NoteExitSignal(int signal) { exitSignal.store(signal, std::memory_order_relaxed); }

bool ExitSignalReceived()
{
    const int signal = exitSignal.load(std::memory_order_relaxed);
    if (signal == 0) return false;
    if (!exitSignalLogged) {
        exitSignalLogged = true;
        TraceLog(LOG_INFO, "SYSTEM: %s (signal %i) received: closing the game", SignalName(signal), signal);
    }
    return true;
}
