/**********************************************************************************************
 *  system_gl.h - the system's OpenGL 1.1 header, for the few calls rlgl does not offer
 *
 *  On Windows that header wants windows.h first, whose names (CloseWindow, Rectangle, ...)
 *  collide with raylib's; the two macros it needs from there are given here instead.
 **********************************************************************************************/
#pragma once

#if defined(_WIN32) && !defined(APIENTRY)
#define APIENTRY __stdcall
#endif
#if defined(_WIN32) && !defined(WINGDIAPI)
#define WINGDIAPI __declspec(dllimport)
#endif
#include <GL/gl.h>
