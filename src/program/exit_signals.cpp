/**********************************************************************************************
 *  exit_signals.cpp - a flag set by the signal handler, read by the frame loop
 **********************************************************************************************/
#include "program/exit_signals.h"

#include "raylib.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <initializer_list>

// Lock-free, so storing it is safe in a handler, which may run on the audio thread
static std::atomic<int> exitSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);
static bool exitSignalLogged = false;

static void NoteExitSignal(int signal) { exitSignal.store(signal, std::memory_order_relaxed); }

#if defined(_WIN32)
// Windows raises SIGINT and SIGBREAK for Ctrl+C and Ctrl+Break in a console; SIGTERM only
// ever comes from the program itself
void InstallExitSignalHandlers()
{
    for (int signal : {SIGINT, SIGBREAK, SIGTERM})
        std::signal(signal, NoteExitSignal);
}

static const char *SignalName(int signal)
{
    switch (signal) {
    case SIGINT: return "Interrupt";
    case SIGBREAK: return "Break";
    case SIGTERM: return "Terminated";
    default: return "Signal";
    }
}
#else
void InstallExitSignalHandlers()
{
    struct sigaction action = {};
    action.sa_handler = NoteExitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART; // calls the signal cuts into carry on; the loop sees the flag
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

static const char *SignalName(int signal) { return strsignal(signal); }
#endif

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
