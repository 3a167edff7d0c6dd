/**********************************************************************************************
 *  screenshot.h - F12 saves the frame on screen as "screenshot%03i.png"
 *
 *  The picture goes to the first free number in the working directory; an existing file is
 *  never replaced. A picture that cannot be written completely is removed and the log says
 *  why.
 **********************************************************************************************/
#pragma once

#include "raylib.h"

// Reads back the frame drawn so far and saves it; false when nothing was saved
bool TakeGameScreenshot();

// Saves an image as the next screenshot; false when nothing was saved
bool SaveScreenshotImage(Image image);
