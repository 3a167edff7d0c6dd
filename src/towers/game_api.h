/**********************************************************************************************
 *  game_api.h - the headless game: what the program, the interface, tests and tools call
 *
 *  One frame of play, a restart and the player's choices, each rule in one place. After
 *  StepGame the frame's removed enemy slots (game.killQueue) and its cues (game.cues) stay
 *  readable until the next step.
 **********************************************************************************************/
#pragma once

#include "core/game_state.h"
#include "towers/towers.h"

#include <cstdint>

// Every game update of one frame, in their fixed order
void StepGame(float dt);

// A new game from the game-over screen: the reset, then the button's click
void RestartGame();

// The target priority of one weapon; a value outside the four priorities changes nothing
bool SetTargetPriority(ProjectileKind weapon, int32_t priority);
