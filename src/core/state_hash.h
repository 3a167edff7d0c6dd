/**********************************************************************************************
 *  state_hash.h - one number for the whole game in progress
 *
 *  Two games whose hashes agree after every frame played the same game: the seeded trace and
 *  the replays compare them. Every live table row and every per-game field goes in; the route
 *  geometry (the same in every game) and the cue list (heard, not kept) do not.
 **********************************************************************************************/
#pragma once

#include <cstdint>

// FNV-1a over the game record's per-game fields and live rows, the same on every platform
uint64_t GameStateHash();
