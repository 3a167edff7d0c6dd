/**********************************************************************************************
 *  exit_signals.h - SIGINT, SIGTERM and SIGHUP (on Windows SIGINT, SIGBREAK and SIGTERM) end
 *  the game the normal way
 *
 *  The handler only notes the signal; the frame loop asks ExitSignalReceived and leaves, so
 *  the window closes and an open recording is finished as on any other exit.
 **********************************************************************************************/
#pragma once

// Call once at start-up
void InstallExitSignalHandlers();

// True once one of the signals has arrived; logs the signal the first time it says so
bool ExitSignalReceived();

// For the platform's handlers (platform_posix.cpp, platform_windows.cpp): notes a signal, and
// names one for the log
void NoteExitSignal(int signal);
const char *SignalName(int signal);
