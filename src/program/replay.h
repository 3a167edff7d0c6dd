/**********************************************************************************************
 *  replay.h - every game recorded, and played back exactly
 *
 *  KORVENDAL_RECORD=FILE writes each frame's input (frame_input.h), each new game's random
 *  seed and the state's hash every REPLAY_HASH_EVERY frames and at the end into FILE.
 *  KORVENDAL_REPLAY=FILE plays such a file back through the same frame, as fast as frames can
 *  be drawn (at the game's own pace with KORVENDAL_REPLAY_WATCH=1), and checks every hash in it.
 *  Both at once record the replayed game, hashes and all. The file's lines are described in
 *  docs/REPLAYS.md.
 **********************************************************************************************/
#pragma once

#include "program/frame_input.h"

#include <cstdint>
#include <string>

constexpr int REPLAY_HASH_EVERY = 600; // frames: ten seconds of play at 60 per second
constexpr int REPLAY_DRAW_EVERY = 30;  // frames of a fast replay: one of them put on the screen
constexpr const char REPLAY_MAGIC[] = "korvendal-replay 1";

// Exit statuses of a replay
constexpr int REPLAY_MATCHED = 0;
constexpr int REPLAY_DIFFERS = 1;
constexpr int REPLAY_UNREADABLE = 2;

// A replay file read whole: what each frame is handed, in order, and what it is checked against
struct ReplayScript;

// Reads and checks a replay's text; nullptr and a message naming the line when it is not one
ReplayScript *ParseReplay(const std::string &text, std::string &error);
void FreeReplay(ReplayScript *script);
long ReplayFrameCount(const ReplayScript *script); // every frame it plays, repeats counted

// Start-up, before the first game is made: reads KORVENDAL_RECORD and KORVENDAL_REPLAY. False
// when a replay was asked for and cannot be played (its message printed): the program ends
// with REPLAY_UNREADABLE.
bool StartReplayOrRecording();
bool IsReplaying();
bool ReplayAtGamePace(); // watched at 60 frames per second rather than as fast as it draws

// The next frame's input: the devices' (read by the platform), or the replay's next frame.
// False when no frame is to be run: the player quit, or the replay is over.
bool NextFrameInput(FrameInput &input);
// After each frame: recorded, or checked against the replay's hashes; whether the frame asked
// for what it drew and heard to be shown (a replay's "show")
void AfterFrame(const FrameInput &input);
bool FrameIsShown(); // the frame running now
// As the program ends: the recording finished and kept, or the replay's verdict. Returns the
// program's exit status (0 outside a replay, unless a recording could not be kept).
int FinishReplayOrRecording();
long PlayedFrames(); // frames run so far, the one running counted
// The last line FinishReplayOrRecording printed ("replay: matched ..."), for a page to show
const char *ReplayVerdict();
