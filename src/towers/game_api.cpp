/**********************************************************************************************
 *  game_api.cpp - one frame of play in its fixed order, restart and the priority choice
 **********************************************************************************************/
#include "towers/game_api.h"

#include "enemies/enemies.h"

void StepGame(float dt)
{
    StartFrame();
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

void RestartGame()
{
    ResetGame();
    PushCue(Cue::Click);
}

bool SetTargetPriority(ProjectileKind weapon, int32_t priority)
{
    if (priority < 0 || priority >= TARGET_PRIORITY_COUNT) return false;
    if (weapon == SplashShot)
        game.splashPriority = priority;
    else
        game.singlePriority = priority;
    return true;
}
