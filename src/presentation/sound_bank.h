/**********************************************************************************************
 *  sound_bank.h - the nine sound effects, and playing the cues a frame asked for
 **********************************************************************************************/
#pragma once

#include "core/game_state.h"
#include "raylib.h"

#include <array>

// One sound per cue, indexed by the cue
struct SoundBank {
    std::array<Sound, CUE_COUNT> sounds;
};

extern SoundBank soundBank;

const char *CueFileName(Cue cue);
const char *CueName(Cue cue); // the moment, as the log names it: "EnemyDies"
// LoadSound for each cue's file, in cue order; the files are under assetRoot (a folder ending
// in its separator, or "" for the working folder)
void LoadSoundBank(const char *assetRoot = "");
// PlaySound of every cue in game.cues, in order, then an empty list; with the debug log on,
// one line per cue with the time it was played
void PlayCues();
// An empty list, nothing played: the cues of a frame whose sounds no one could hear
void DropCues();
