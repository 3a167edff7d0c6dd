/**********************************************************************************************
 *  frame_update.cpp - the game updates of one frame, in their fixed order
 **********************************************************************************************/
#include "core/game_state.h"
#include "core/program.h"
#include "enemies/enemies.h"
#include "towers/towers.h"

void UpdateGame(float dt)
{
    MoveEnemies(dt);
    UpdateProjectiles(dt);
    UpdateCrowding();

    // Spawning, firing, the reach test and the sweep stop once the tower has fallen
    if (game.towerHealth > 0) {
        UpdateSpawning(dt);
        UpdateFireControl(dt);
        CheckTowerReached();
        RemoveDeadEnemies();
    }

    ProcessKillQueue();
}
