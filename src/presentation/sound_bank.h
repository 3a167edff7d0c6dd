/**********************************************************************************************
 *  sound_bank.h - the nine sound effects and the cues that play them
 **********************************************************************************************/
#pragma once

#include <cstdint>
#include <vector>

#include "raylib.h"

struct SoundBank {
    Sound singleTargetShoot;
    Sound singleTargetHit;
    Sound splashShoot;
    Sound splash;
    Sound enemyDies;
    Sound upgrade;
    Sound click;
    Sound gameOver;
    Sound towerHealthLost;
};

// One value per field of SoundBank, in the same order
enum class Cue : uint8_t {
    SingleTargetShoot,
    SingleTargetHit,
    SplashShoot,
    Splash,
    EnemyDies,
    Upgrade,
    Click,
    GameOver,
    TowerHealthLost,
};

extern SoundBank soundBank;

// When set, every cue played is appended here too (tests read which cues played, in order)
extern std::vector<Cue> *cueLog;

void LoadSoundBank();     // LoadSound for each file, in field order
void PlayCue(Cue cue);    // PlaySound of the cue's sound
const char *CueFileName(Cue cue);
