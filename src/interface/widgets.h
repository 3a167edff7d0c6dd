/**********************************************************************************************
 *  widgets.h - the drawing helpers every part of the interface shares (interface only)
 **********************************************************************************************/
#pragma once

#include "raylib.h"

constexpr int INTERFACE_TEXT_SIZE = 24;

void DrawInterfaceText(const char *text, int x, int y);        // DrawText at size 24 in BLACK
bool DrawInterfaceButton(Rectangle bounds, const char *label); // GuiButton; true when released on it
