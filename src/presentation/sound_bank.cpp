/**********************************************************************************************
 *  sound_bank.cpp - loading and playing the sound effects
 *
 *  A file that fails to load leaves an empty Sound, which plays nothing.
 **********************************************************************************************/
#include "presentation/sound_bank.h"

#include <array>
#include <cstddef>

SoundBank soundBank;
std::vector<Cue> *cueLog = nullptr;

static constexpr std::array<const char *, 9> SOUND_FILES = {
    "assets/sounds/single-target-shoot.wav",
    "assets/sounds/single-target-hit.wav",
    "assets/sounds/splash-shoot.wav",
    "assets/sounds/splash.wav",
    "assets/sounds/enemy-dies.wav",
    "assets/sounds/upgrade.wav",
    "assets/sounds/click.wav",
    "assets/sounds/game-over.wav",
    "assets/sounds/tower-health-lost.wav",
};

static Sound &CueSound(Cue cue)
{
    switch (cue) {
    case Cue::SingleTargetShoot: return soundBank.singleTargetShoot;
    case Cue::SingleTargetHit: return soundBank.singleTargetHit;
    case Cue::SplashShoot: return soundBank.splashShoot;
    case Cue::Splash: return soundBank.splash;
    case Cue::EnemyDies: return soundBank.enemyDies;
    case Cue::Upgrade: return soundBank.upgrade;
    case Cue::Click: return soundBank.click;
    case Cue::GameOver: return soundBank.gameOver;
    case Cue::TowerHealthLost: break;
    }
    return soundBank.towerHealthLost;
}

const char *CueFileName(Cue cue) { return SOUND_FILES[static_cast<std::size_t>(cue)]; }

void LoadSoundBank()
{
    for (std::size_t i = 0; i < SOUND_FILES.size(); i++) {
        Cue cue = static_cast<Cue>(i);
        CueSound(cue) = LoadSound(CueFileName(cue));
    }
}

void PlayCue(Cue cue)
{
    if (cueLog != nullptr) cueLog->push_back(cue);
    // Without an audio device every sound stays empty; raylib would still touch its mixer
    if (IsAudioDeviceReady()) PlaySound(CueSound(cue));
}
