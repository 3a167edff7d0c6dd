/**********************************************************************************************
 *  game_over.h - the game-over screen (interface only)
 **********************************************************************************************/
#pragma once

#include "interface/interface.h"

bool DrawGameOverScreen(InterfaceAnchors anchors); // true when Exit was pressed
