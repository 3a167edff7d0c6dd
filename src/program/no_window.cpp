/**********************************************************************************************
 *  no_window.cpp - the word a player gets when the game cannot open its window
 *
 *  Kept apart from raylib's header: windows.h declares names of its own that clash with it.
 **********************************************************************************************/
#include "program/program.h"

#include <cstdio>

#if defined(_WIN32)
#include <windows.h>
#endif

static constexpr const char NO_WINDOW_TEXT[] =
    "Korvendal cannot start: no window with an OpenGL 3.3 context could be opened. "
    "The game needs a graphical desktop with OpenGL 3.3.";

void ReportNoWindow()
{
    std::fprintf(stderr, "%s\n", NO_WINDOW_TEXT);
    std::fflush(stderr);
#if defined(_WIN32)
    // A program without a console shows its error in a box of its own
    MessageBoxA(nullptr, NO_WINDOW_TEXT, "Korvendal", MB_OK | MB_ICONERROR);
#endif
}
