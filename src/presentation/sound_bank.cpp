/**********************************************************************************************
 *  sound_bank.cpp - loading the sound effects and playing the cue list
 *
 *  A file that fails to load leaves an empty Sound, which plays nothing.
 **********************************************************************************************/
#include "presentation/sound_bank.h"

#include <cstddef>

SoundBank soundBank;

// In the order of Cue
static constexpr std::array<const char *, CUE_COUNT> SOUND_FILES = {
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

// In the order of Cue: the moment's own name, for the log
static constexpr std::array<const char *, CUE_COUNT> CUE_NAMES = {
    "SingleTargetShoot", "SingleTargetHit", "SplashShoot", "Splash",          "EnemyDies",
    "Upgrade",           "Click",           "GameOver",    "TowerHealthLost",
};

const char *CueFileName(Cue cue) { return SOUND_FILES[static_cast<std::size_t>(cue)]; }
const char *CueName(Cue cue) { return CUE_NAMES[static_cast<std::size_t>(cue)]; }

void LoadSoundBank(const char *assetRoot)
{
    for (std::size_t i = 0; i < SOUND_FILES.size(); i++)
        soundBank.sounds[i] = LoadSound(TextFormat("%s%s", assetRoot, SOUND_FILES[i]));
}

void PlayCues()
{
    // Without an audio device every sound stays empty; raylib would still touch its mixer
    if (IsAudioDeviceReady() && !game.cues.empty()) {
        const double now = GetTime(); // one time for all of the frame's cues
        for (Cue cue : game.cues) {
            PlaySound(soundBank.sounds[static_cast<std::size_t>(cue)]);
            // With the debug log on, when each moment was heard: what a developer (or a test
            // listening at the speaker) lines up with the sound that came out
            TraceLog(LOG_DEBUG, "AUDIO: Cue %s played at %.3f s", CueName(cue), now);
        }
    }
    game.cues.clear();
}

void DropCues() { game.cues.clear(); }
