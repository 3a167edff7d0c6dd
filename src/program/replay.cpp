/**********************************************************************************************
 *  replay.cpp - the replay file: read whole and checked, played frame by frame; the recording
 *  written as the game goes
 *
 *  A recording is written to FILE.part and renamed to FILE once its last line is written and
 *  the file closed, so a write that fails (a full disc, a folder that went away) never leaves
 *  a partial game under the name of a good replay.
 **********************************************************************************************/
#include "program/replay.h"

#include "core/game_state.h"
#include "core/state_hash.h"
#include "interface/widgets.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
constexpr size_t MAX_LINE_LENGTH = 1024;
// This bounds one "*N" and one "repeat" count alike. The sum over the whole file is held by
// MAX_FRAMES, which ParseReplay tests apart.
constexpr long MAX_REPEAT = 10'000'000;      // frames one line may stand for: 46 hours of play
constexpr long MAX_FRAMES = 100'000'000;     // in a whole file
constexpr float MAX_FRAME_SECONDS = 3600.0f; // a raw frame time (the game caps what it uses)
constexpr float MAX_COORDINATE = 1.0e6f;     // pointer and drag, pixels
constexpr float MAX_NOTCHES = 1.0e4f;        // wheel and pinch
constexpr int MAX_SCREEN_SIDE = 32768;
constexpr float MAX_DENSITY = 16.0f;
constexpr unsigned int DEFAULT_SEED = 1;   // a hand-written file that names none
// A line with "*N" takes one entry however large N is, so this bounds the memory held while
// MAX_FRAMES bounds the frames played.
constexpr size_t MAX_FRAME_LINES = 500000; // frame lines held, repeated blocks written out
constexpr size_t MAX_REPEAT_DEPTH = 8;

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
// A hand-written file may point at a control by its label rather than by pixels ("on")
struct ControlAim {
    std::string label; // what its label begins with
    int nth;           // the nth such control drawn, from 1
    int item;          // an item of its open list, from 0; -1: the control itself
};

// One "f" line after parsing. `moved` and `aimed` are never both set: the later of "at" and "on"
// on a line clears the other. With neither, the pointer stays where the frame before left it.
struct ReplayFrame {
    // A whole snapshot, not a change: it already holds the button, keys and screen carried over
    // from earlier lines, so a frame can be played or copied without looking back.
    FrameInput input;
    long repeat; // this many frames alike, the first of them shown when `show` is set
    bool show;
    bool moved; // the pointer moved to input.pointer.position ("at")
    bool aimed; // the pointer moved onto `aim` ("on")
    ControlAim aim;
};

// Repeated blocks are already written out in `frames`, and `frameCount` is the sum of their
// `repeat` values, not the number of entries. `hashes` stands in rising frame order, because
// ParseReplay takes a hash only for the frame just reached; AfterFrame relies on this to walk it
// with one index.
struct ReplayScript {
    std::vector<ReplayFrame> frames;
    std::vector<unsigned int> seeds;               // one for each new game, in order
    std::vector<std::pair<long, uint64_t>> hashes; // after frame N (counted from 1)
    long frameCount = 0;
    bool hasEnd = false;
    uint64_t endHash = 0;
};

//----------------------------------------------------------------------------------
// Reading
//----------------------------------------------------------------------------------
namespace {

// The number must fill its word, so "1.5px" fails where the parse stops at the "p". The limit is
// on the magnitude: negative values pass, and a caller that cannot take them must test the sign
// itself. `out` is untouched on failure.
bool ReadFloat(std::istringstream &in, float limit, float &out)
{
    std::string word;
    if (!(in >> word)) return false;
    char *end = nullptr;
    // strtod sets errno only when something goes wrong and never clears it, so an old error would
    // otherwise refuse a good number.
    errno = 0;
    // Read as a double so the limit is tested before narrowing. The isfinite test is needed too:
    // strtod accepts "nan", and a NaN compares false with any limit.
    const double v = std::strtod(word.c_str(), &end);
    if (end == word.c_str() || *end != '\0' || errno != 0 || !std::isfinite(v) || std::fabs(v) > limit)
        return false;
    out = static_cast<float>(v);
    return true;
}

// Both ends of the range are allowed, and as in ReadFloat the whole word must be the number.
bool ReadLong(std::istringstream &in, long least, long most, long &out)
{
    std::string word;
    if (!(in >> word)) return false;
    char *end = nullptr;
    errno = 0;
    // Parsed as long long so that a value too large for a 32-bit long is still compared with the
    // range before it is narrowed.
    const long long v = std::strtoll(word.c_str(), &end, 10);
    if (end == word.c_str() || *end != '\0' || errno != 0 || v < least || v > most) return false;
    out = static_cast<long>(v);
    return true;
}

// Digits only, because strtoull would take "-1" and wrap it round to a huge value. Ten digits
// always fit in 64 bits, so 4294967296 is read correctly and then refused by the comparison.
bool ReadSeed(std::istringstream &in, unsigned int &out)
{
    std::string word;
    if (!(in >> word) || word.empty() || word.size() > 10) return false;
    for (char c : word)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    const unsigned long long v = std::strtoull(word.c_str(), nullptr, 10);
    if (v > 0xffffffffull) return false;
    out = static_cast<unsigned int>(v);
    return true;
}

// One to sixteen hexadecimal digits of either case: sixteen of them make exactly 64 bits, so the
// conversion cannot overflow. A "0x" prefix is refused, as "x" is no such digit.
bool ReadHash(std::istringstream &in, uint64_t &out)
{
    std::string word;
    if (!(in >> word) || word.empty() || word.size() > 16) return false;
    for (char c : word)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    out = std::strtoull(word.c_str(), nullptr, 16);
    return true;
}

// The word replaces the whole set of held keys rather than adding to it: "keys WA" after "keys D"
// lets D go. The order of the letters does not matter, and "-" lets go of all four.
bool ReadKeys(std::istringstream &in, uint32_t &keys)
{
    std::string word;
    if (!(in >> word)) return false;
    keys = 0;
    if (word == "-") return true;
    for (char c : word) {
        switch (c) {
        case 'A': keys |= KEY_BIT_PAN_LEFT; break;
        case 'D': keys |= KEY_BIT_PAN_RIGHT; break;
        case 'W': keys |= KEY_BIT_PAN_UP; break;
        case 'S': keys |= KEY_BIT_PAN_DOWN; break;
        default: return false;
        }
    }
    return true;
}

// `"Label text"#N` or `Label#N` (#N optional), then an optional `item K`
bool ReadAim(std::istringstream &in, ControlAim &aim)
{
    std::string word;
    if (!(in >> word)) return false;
    std::string label = word, count;
    // A quoted label may span several words, which are joined by single spaces, so a longer run of
    // spaces inside the quotes is read as one. `"New game"#2` comes as two words and is joined to
    // `New game"#2`; the quote at index 8 then splits it into the label `New game` and the count
    // `#2`.
    if (word[0] == '"') {
        label = word.substr(1);
        while (label.find('"') == std::string::npos) {
            if (!(in >> word)) return false;
            label += " " + word;
        }
        const size_t quote = label.find('"');
        count = label.substr(quote + 1);
        label.resize(quote);
    } else if (const size_t hash = word.find('#'); hash != std::string::npos) {
        label = word.substr(0, hash);
        count = word.substr(hash);
    }
    aim.label = label;
    aim.nth = 1;
    aim.item = -1;
    // Whatever follows the closing quote must be "#" and a number from 1 to 99. A bare "#" leaves
    // nothing to read and fails as well.
    if (!count.empty()) {
        long nth = 0;
        std::istringstream number(count.substr(1));
        if (count[0] != '#' || !ReadLong(number, 1, 99, nth)) return false;
        aim.nth = static_cast<int>(nth);
    }
    if (label.empty()) return false;
    // The next word is read ahead to see whether it is "item". If it is another word, the stream
    // goes back so that ReadFrameWords meets it as its own. clear() has to come before seekg,
    // which fails on a stream still marked as failed.
    const std::streampos before = in.tellg();
    if (in >> word && word == "item") {
        long item = 0;
        if (!ReadLong(in, 0, 99, item)) return false;
        aim.item = static_cast<int>(item);
    } else {
        in.clear();
        in.seekg(before);
    }
    return true;
}

// One frame's words after its time; `state` carries what lasts from frame to frame (the
// pointer's button, the keys held, the screen)
bool ReadFrameWords(std::istringstream &in, FrameInput &state, ReplayFrame &frame, std::string &error)
{
    std::string word;
    // A reference into the frame, so the 1 that ParseReplay put there stands unless a "*N" word
    // replaces it.
    long &repeat = frame.repeat;
    while (in >> word) {
        if (word == "at") {
            if (!ReadFloat(in, MAX_COORDINATE, state.pointer.position.x) ||
                !ReadFloat(in, MAX_COORDINATE, state.pointer.position.y)) {
                error = "\"at\" needs the pointer's x and y in pixels";
                return false;
            }
            frame.moved = true;
            frame.aimed = false;
        } else if (word == "on") {
            if (!ReadAim(in, frame.aim)) {
                error =
                    "\"on\" needs a control's label, as Label#N or \"Label text\"#N, and may name an item K";
                return false;
            }
            frame.aimed = true;
            frame.moved = false;
        } else if (word == "press") {
            // "press" and "release" each set an event for this frame and the button state that
            // lasts; "down" and "up" change the lasting state alone. Words apply from left to
            // right, so "press release" is a click within one frame: both events set, the button
            // up afterwards.
            state.pointer.pressed = true;
            state.pointer.down = true;
        } else if (word == "release") {
            state.pointer.released = true;
            state.pointer.down = false;
        } else if (word == "down") {
            state.pointer.down = true;
        } else if (word == "up") {
            state.pointer.down = false;
        } else if (word == "wheel") {
            if (!ReadFloat(in, MAX_NOTCHES, state.pointer.wheel)) {
                error = "\"wheel\" needs a number of notches";
                return false;
            }
        } else if (word == "keys") {
            if (!ReadKeys(in, state.keys)) {
                error = "\"keys\" needs the keys held, of W, A, S and D, or - for none";
                return false;
            }
        } else if (word == "drag") {
            if (!ReadFloat(in, MAX_COORDINATE, state.touch.dragPixels.x) ||
                !ReadFloat(in, MAX_COORDINATE, state.touch.dragPixels.y)) {
                error = "\"drag\" needs a move in pixels, x and y";
                return false;
            }
        } else if (word == "pinch") {
            if (!ReadFloat(in, MAX_NOTCHES, state.touch.pinchNotches)) {
                error = "\"pinch\" needs a number of notches";
                return false;
            }
        } else if (word == "shot") {
            state.screenshot = true;
        } else if (word == "gif") {
            state.toggleRecording = true;
        } else if (word.size() > 1 && word[0] == '*') {
            // "*60" makes this line stand for 60 frames. A lone "*" does not get here and is
            // refused as an unknown word.
            std::istringstream count(word.substr(1));
            if (!ReadLong(count, 1, MAX_REPEAT, repeat)) {
                error = "\"*N\" needs a count of frames from 1 to " + std::to_string(MAX_REPEAT);
                return false;
            }
        } else {
            error = "\"" + word + "\" is not a frame's word";
            return false;
        }
    }
    return true;
}

} // namespace

// Goes through the text line by line, keeping the input so far in `state` and storing a copy of it
// at each "f" line. The caller owns the script returned and gives it back to FreeReplay. A file
// with only the opening line is valid and plays no frames.
ReplayScript *ParseReplay(const std::string &text, std::string &error)
{
    auto script = new ReplayScript();
    FrameInput state = {};
    // The screen that holds for frames standing before the first "screen" line.
    state.screenWidth = 1280;
    state.screenHeight = 720;
    state.density = 1.0f;
    bool magicSeen = false, showNext = false;
    // Blocks of frames to be played several times: where each began
    struct RepeatBlock {
        // An index, not a pointer, since `frames` may move in memory as it grows. Everything from
        // here to the end of `frames` belongs to the block when its "done" is read.
        size_t firstLine;
        long firstFrame;
        long times;
    };
    std::vector<RepeatBlock> blocks;
    long lineNumber = 0;
    size_t start = 0;
    // Deletes the script, so its result must be returned at once and nothing may touch `script`
    // after it.
    auto fail = [&](const std::string &why) {
        error = "line " + std::to_string(lineNumber) + ": " + why;
        delete script;
        return nullptr;
    };
    while (start < text.size()) {
        // The last line need not end in a newline: it then runs to the end of the text, and
        // `start` passes the size and ends the loop.
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        lineNumber++;
        if (line.size() > MAX_LINE_LENGTH)
            return fail("longer than " + std::to_string(MAX_LINE_LENGTH) + " characters");
        // Takes off the "\r" of files with Windows line ends, as ReadWholeFile reads bytes
        // unchanged, and makes a line of blanks count as empty.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        if (line.find('\0') != std::string::npos) return fail("not text");
        // Skipped lines are still counted for messages. As they leave before the checks below,
        // comments may stand ahead of the opening line and after "end".
        if (line.empty() || line[0] == '#') continue;
        if (!magicSeen) {
            if (line != REPLAY_MAGIC)
                return fail(std::string("not a replay: it must begin \"") + REPLAY_MAGIC + "\"");
            magicSeen = true;
            continue;
        }
        if (script->hasEnd) return fail("nothing may follow \"end\"");
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "f") {
            // One-frame events start cleared; what lasts is kept in `state`
            state.pointer.pressed = state.pointer.released = false;
            state.pointer.wheel = 0.0f;
            state.touch = {};
            state.screenshot = state.toggleRecording = false;
            // ReadFloat limits only the magnitude, hence the separate test for a negative time.
            if (!ReadFloat(in, MAX_FRAME_SECONDS, state.frameTime) || state.frameTime < 0.0f)
                return fail("a frame needs its time in seconds, 0 or more");
            ReplayFrame frame = {};
            frame.repeat = 1;
            frame.show = showNext;
            std::string why;
            if (!ReadFrameWords(in, state, frame, why)) return fail(why);
            // Tested before anything is stored, and on the sum, so a single "*N" line cannot carry
            // the total past the limit.
            if (script->frameCount + frame.repeat > MAX_FRAMES) return fail("too many frames");
            if (script->frames.size() >= MAX_FRAME_LINES) return fail("too many frame lines");
            // Copied only after ReadFrameWords has run, or the words of this line would first show
            // in the next frame. After "on" the position in this copy is still that of the last
            // "at"; NextFrameInput puts the true one in.
            frame.input = state;
            script->frames.push_back(frame);
            script->frameCount += frame.repeat;
            // "show" marks just the next frame line, however many other lines stand between the
            // two.
            showNext = false;
            continue;
        }
        std::string rest;
        if (!blocks.empty() && (word == "seed" || word == "hash" || word == "end"))
            return fail("\"" + word + "\" cannot stand in a repeated block");
        if (word == "seed") {
            unsigned int seed = 0;
            if (!ReadSeed(in, seed)) return fail("\"seed\" needs a number from 0 to 4294967295");
            script->seeds.push_back(seed);
        } else if (word == "screen") {
            long w = 0, h = 0;
            float density = 0.0f;
            if (!ReadLong(in, 1, MAX_SCREEN_SIDE, w) || !ReadLong(in, 1, MAX_SCREEN_SIDE, h) ||
                !ReadFloat(in, MAX_DENSITY, density) || density <= 0.0f)
                return fail("\"screen\" needs a width and height in pixels and a density above 0");
            // Lasts until the next "screen" line. Since each frame holds its own copy, a "screen"
            // inside a repeated block is played again with the block.
            state.screenWidth = static_cast<int>(w);
            state.screenHeight = static_cast<int>(h);
            state.density = density;
        } else if (word == "hash" || word == "end") {
            long frame = 0;
            uint64_t hash = 0;
            if (!ReadLong(in, word == "hash" ? 1 : 0, MAX_FRAMES, frame) || !ReadHash(in, hash))
                return fail("\"" + word + "\" needs a frame number and a hash in hexadecimal");
            // The number must equal the frames so far. After one line of "*60", "hash 60" is taken
            // and "hash 59" refused, so a run of frames can be checked only at its end. "end 0" is
            // allowed for a file without frames.
            if (frame != script->frameCount)
                return fail("\"" + word + "\" names frame " + std::to_string(frame) + " after frame " +
                            std::to_string(script->frameCount));
            if (word == "hash") {
                script->hashes.emplace_back(frame, hash);
            } else {
                script->hasEnd = true;
                script->endHash = hash;
            }
        } else if (word == "show") {
            showNext = true;
        } else if (word == "repeat") {
            long times = 0;
            if (!ReadLong(in, 1, MAX_REPEAT, times))
                return fail("\"repeat\" needs a count from 1 to " + std::to_string(MAX_REPEAT));
            if (blocks.size() >= MAX_REPEAT_DEPTH) return fail("repeated blocks stand too deep");
            // Notes where the block starts; its frames are then appended as usual and count as the
            // first playing.
            blocks.push_back(RepeatBlock{script->frames.size(), script->frameCount, times});
        } else if (word == "done") {
            if (blocks.empty()) return fail("\"done\" ends no \"repeat\"");
            const RepeatBlock block = blocks.back();
            blocks.pop_back();
            // Inner blocks are closed first, so these lines already include their copies. With
            // "repeat 3" round one plain line and one of "*10", lines is 2 and frames is 11: 4
            // lines and 22 frames are added, 33 frames in all. An empty block adds nothing.
            const size_t lines = script->frames.size() - block.firstLine;
            const long frames = script->frameCount - block.firstFrame;
            if (lines * static_cast<size_t>(block.times) > MAX_FRAME_LINES ||
                script->frames.size() + lines * static_cast<size_t>(block.times - 1) > MAX_FRAME_LINES)
                return fail("the repeated block holds too many frame lines");
            if (script->frameCount + frames * (block.times - 1) > MAX_FRAMES) return fail("too many frames");
            // Starts at 1 because the first playing is already in `frames`. The limits are tested
            // above, before the vector grows.
            for (long t = 1; t < block.times; t++)
                for (size_t i = 0; i < lines; i++)
                    script->frames.push_back(script->frames[block.firstLine + i]);
            script->frameCount += frames * (block.times - 1);
        } else {
            return fail("\"" + word + "\" is not a replay's line");
        }
        // Catches leftovers on every line but "f", which has left the loop body by now and whose
        // words ReadFrameWords reads to the end.
        if (in >> rest) return fail("\"" + rest + "\" is one word too many");
    }
    if (!blocks.empty()) return fail("a \"repeat\" has no \"done\"");
    if (!magicSeen) {
        lineNumber = 1;
        return fail(std::string("not a replay: it must begin \"") + REPLAY_MAGIC + "\"");
    }
    return script;
}

void FreeReplay(ReplayScript *script) { delete script; }

long ReplayFrameCount(const ReplayScript *script) { return script->frameCount; }

//----------------------------------------------------------------------------------
// State
//----------------------------------------------------------------------------------
namespace {

// `script` doubles as the switch: IsReplaying is true exactly while it is set, from
// StartReplayOrRecording to FinishReplayOrRecording.
struct Replaying {
    ReplayScript *script = nullptr;
    std::string file;
    // Stepped as soon as a line begins, so during play the current line is frames[frameIndex - 1].
    size_t frameIndex = 0; // the script's frame line being played
    long repeatLeft = 0;   // frames of it still to play
    size_t seedIndex = 0;
    size_t hashIndex = 0;
    bool shownNow = false;
    // Kept apart from the script because the place an "on" leads to is known only while playing,
    // and it must last into later frames that name no position.
    Vector2 pointer = {}; // where the replayed pointer stands
    bool watch = false;
    bool stopped = false; // the player closed the window while it played
    bool differs = false;
    long differsAt = 0;
    std::string why; // how it differs
};

// `out` is set only while lines can be written. `failed` outlives it, so that the exit status can
// still tell of a recording that was lost.
struct Recording {
    std::FILE *out = nullptr;
    std::string file, partFile;
    // The frame before, against which RecordFrame writes only what changed.
    FrameInput last = {};
    bool failed = false;
};

Replaying replay;
Recording record;
// Raised by NextFrameInput before the frame runs, so frames are numbered from 1 and AfterFrame
// sees the number of the frame just run.
long framesPlayed = 0;

} // namespace

bool IsReplaying() { return replay.script != nullptr; }
bool ReplayAtGamePace() { return replay.watch; }
bool FrameIsShown() { return replay.shownNow; }
long PlayedFrames() { return framesPlayed; }

//----------------------------------------------------------------------------------
// Recording
//----------------------------------------------------------------------------------
static std::string HashText(uint64_t hash)
{
    char text[17];
    std::snprintf(text, sizeof(text), "%016" PRIx64, hash);
    return text;
}

// A write that fails ends the recording: what was written is removed, the player is told
static void RecordLine(const std::string &line)
{
    // Makes every call harmless when nothing is being recorded or the recording has failed, so
    // callers need not ask first.
    if (record.out == nullptr) return;
    if (std::fputs(line.c_str(), record.out) < 0 || std::fputc('\n', record.out) == EOF) {
        std::fprintf(stderr, "record: cannot write %s (%s): the game is not recorded\n",
                     record.partFile.c_str(), std::strerror(errno));
        std::fclose(record.out);
        record.out = nullptr;
        std::remove(record.partFile.c_str());
        record.failed = true;
    }
}

// The seed is written at the moment it is drawn, which puts the seeds in the file in the order the
// games were made, as ReplayedSeed hands them out.
static unsigned int RecordedClockSeed()
{
    const auto seed = static_cast<unsigned int>(std::time(nullptr));
    RecordLine("seed " + std::to_string(seed));
    return seed;
}

static std::string Number(float v)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(v)); // reads back as the same float
    return text;
}

// The counterpart of ReadFrameWords: what lasts is written when it changes, a one-frame event
// whenever it occurs. A word added to one of the two needs its match in the other.
static void RecordFrame(const FrameInput &in)
{
    FrameInput &last = record.last;
    // The first frame always names its screen, since the reader would otherwise assume its own
    // default. The line goes before the "f" line because it applies to the frames after it.
    if (framesPlayed == 1 || in.screenWidth != last.screenWidth || in.screenHeight != last.screenHeight ||
        in.density != last.density)
        RecordLine("screen " + std::to_string(in.screenWidth) + " " + std::to_string(in.screenHeight) + " " +
                   Number(in.density));
    std::string line = "f " + Number(in.frameTime);
    const InterfacePointer &p = in.pointer;
    // Only pixels are written, so a pointer that a replay placed with "on" is recorded as "at".
    if (framesPlayed == 1 || p.position.x != last.pointer.position.x ||
        p.position.y != last.pointer.position.y)
        line += " at " + Number(p.position.x) + " " + Number(p.position.y);
    // `down` follows what the reader will believe after each word. If the button was released and
    // pressed again within one frame, " press release" would leave the reader with it up, so "
    // down" is added to put that right.
    bool down = last.pointer.down;
    if (p.pressed) line += " press", down = true;
    if (p.released) line += " release", down = false;
    if (p.down != down) line += p.down ? " down" : " up";
    if (p.wheel != 0.0f) line += " wheel " + Number(p.wheel);
    if (in.keys != last.keys) {
        std::string keys;
        if (in.keys & KEY_BIT_PAN_UP) keys += 'W';
        if (in.keys & KEY_BIT_PAN_LEFT) keys += 'A';
        if (in.keys & KEY_BIT_PAN_DOWN) keys += 'S';
        if (in.keys & KEY_BIT_PAN_RIGHT) keys += 'D';
        line += " keys " + (keys.empty() ? std::string("-") : keys);
    }
    if (in.touch.dragPixels.x != 0.0f || in.touch.dragPixels.y != 0.0f)
        line += " drag " + Number(in.touch.dragPixels.x) + " " + Number(in.touch.dragPixels.y);
    if (in.touch.pinchNotches != 0.0f) line += " pinch " + Number(in.touch.pinchNotches);
    if (in.screenshot) line += " shot";
    if (in.toggleRecording) line += " gif";
    RecordLine(line);
    // Comes after the frame's own line, as the reader accepts a hash only for the frames already
    // listed: 600, 1200 and so on.
    if (framesPlayed % REPLAY_HASH_EVERY == 0)
        RecordLine("hash " + std::to_string(framesPlayed) + " " + HashText(GameStateHash()));
    last = in;
}

//----------------------------------------------------------------------------------
// Replaying
//----------------------------------------------------------------------------------
static unsigned int ReplayedSeed()
{
    const std::vector<unsigned int> &seeds = replay.script->seeds;
    // A game reset more often than the recorded one has already gone its own way; the hashes
    // say where
    const unsigned int seed =
        seeds.empty() ? DEFAULT_SEED : seeds[std::min(replay.seedIndex, seeds.size() - 1)];
    // Goes on counting past the end while the lookup is held to the last entry: with seeds 7 and
    // 9, a third game gets 9 again.
    replay.seedIndex++;
    RecordLine("seed " + std::to_string(seed));
    return seed;
}

static bool ReadWholeFile(const std::string &name, std::string &text, std::string &error)
{
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        error = std::string("cannot open it (") + std::strerror(errno) + ")";
        return false;
    }
    std::ostringstream whole;
    // An empty file leaves the text empty without an error here; ParseReplay then refuses it for
    // want of its opening line.
    whole << in.rdbuf();
    if (in.bad()) {
        error = "cannot read it";
        return false;
    }
    text = whole.str();
    return true;
}

bool StartReplayOrRecording()
{
    const char *replayFile = std::getenv("KORVENDAL_REPLAY");
    const char *recordFile = std::getenv("KORVENDAL_RECORD");
    // A variable set to nothing counts as not set.
    if (replayFile != nullptr && replayFile[0] != '\0') {
        std::string text, error;
        if (!ReadWholeFile(replayFile, text, error)) {
            std::printf("replay: %s: %s\n", replayFile, error.c_str());
            std::fflush(stdout);
            return false;
        }
        ReplayScript *script = ParseReplay(text, error);
        if (script == nullptr) {
            std::printf("replay: %s: %s\n", replayFile, error.c_str());
            std::fflush(stdout);
            return false;
        }
        // From here on IsReplaying is true. The recording part below depends on that to leave
        // ReplayedSeed in place instead of putting the clock's seed over it.
        replay.script = script;
        replay.file = replayFile;
        const char *watch = std::getenv("KORVENDAL_REPLAY_WATCH");
        replay.watch = watch != nullptr && std::string_view(watch) == "1";
        newGameSeed = ReplayedSeed;
    }
    // A replay may be recorded too: the recording then holds the replayed game whole, with its
    // hashes (a hand-written replay made into one that checks every platform's state)
    if (recordFile != nullptr && recordFile[0] != '\0') {
        record.file = recordFile;
        record.partFile = record.file + ".part";
        // Opened as binary so that each line ends in a plain newline on every platform.
        record.out = std::fopen(record.partFile.c_str(), "wb");
        if (record.out == nullptr) {
            std::fprintf(stderr, "record: cannot write %s (%s): the game is not recorded\n",
                         record.partFile.c_str(), std::strerror(errno));
            record.failed = true;
            return true; // the game itself can still be played
        }
        RecordLine(REPLAY_MAGIC);
        if (!IsReplaying()) newGameSeed = RecordedClockSeed;
    }
    return true;
}

bool NextFrameInput(FrameInput &input)
{
    // The devices are read during a replay too, so that closing the window still ends it.
    const FrameInput live = ReadDeviceInput();
    if (!IsReplaying()) {
        if (live.quit) return false;
        input = live;
        framesPlayed++;
        return true;
    }
    if (replay.differs) return false;
    if (live.quit) {
        replay.stopped = true;
        return false;
    }
    const std::vector<ReplayFrame> &frames = replay.script->frames;
    replay.shownNow = false;
    // A new line begins only when the last one is used up. For "*3", repeatLeft is 3, 2 and 1 as
    // its frames are handed out, so it equals `repeat` on the first alone; the tests below rest on
    // that.
    if (replay.repeatLeft == 0) {
        if (replay.frameIndex >= frames.size()) return false; // every frame played
        replay.repeatLeft = frames[replay.frameIndex].repeat;
        replay.shownNow = frames[replay.frameIndex].show;
        replay.frameIndex++;
    }
    const ReplayFrame &frame = frames[replay.frameIndex - 1];
    input = frame.input;
    if (frame.moved) replay.pointer = frame.input.pointer.position;
    // The control is looked up once, at the start of the run; the other frames keep the place
    // found even if the control has moved since.
    if (frame.aimed && replay.repeatLeft == frame.repeat) {
        const ControlAim &aim = frame.aim;
        if (!FindDrawnControl(aim.label.c_str(), aim.nth, aim.item, replay.pointer)) {
            replay.differs = true;
            // The frame that needed the control never runs and so is not yet counted, hence the 1
            // added.
            replay.differsAt = framesPlayed + 1;
            replay.why = "no control \"" + aim.label + "\"#" + std::to_string(aim.nth) +
                         (aim.item >= 0 ? " with an item " + std::to_string(aim.item) : std::string()) +
                         " was drawn in the frame before";
            return false;
        }
    }
    // Overrides the snapshot's position, which knows nothing of an earlier "on".
    input.pointer.position = replay.pointer;
    // A held button or key is pressed once: the rest of a run of frames only holds it
    if (replay.repeatLeft != frame.repeat) {
        // The same fields that ParseReplay clears before each "f" line; `down`, the keys and the
        // screen stay as they are through the run.
        input.pointer.pressed = input.pointer.released = false;
        input.pointer.wheel = 0.0f;
        input.touch = {};
        input.screenshot = input.toggleRecording = false;
    }
    replay.repeatLeft--;
    framesPlayed++;
    return true;
}

void AfterFrame(const FrameInput &input)
{
    if (record.out != nullptr) RecordFrame(input);
    if (!IsReplaying()) return;
    const auto &hashes = replay.script->hashes;
    // A loop, because a file may hold more than one hash for the same frame. Skipping none
    // matters: an entry left behind would never equal framesPlayed again, and all later ones would
    // go unchecked.
    while (replay.hashIndex < hashes.size() && hashes[replay.hashIndex].first == framesPlayed) {
        const uint64_t recorded = hashes[replay.hashIndex].second, now = GameStateHash();
        replay.hashIndex++;
        // Only the first difference is kept, as the verdict names it. The next NextFrameInput then
        // returns false, so play ends there.
        if (now != recorded && !replay.differs) {
            replay.differs = true;
            replay.differsAt = framesPlayed;
            replay.why = "state " + HashText(now) + ", recorded " + HashText(recorded);
        }
    }
}

static std::string verdict;
const char *ReplayVerdict() { return verdict.c_str(); }

// The verdict line, printed and kept
template <typename... Args> static void SayVerdict(const char *format, Args... args)
{
    // snprintf cuts a longer verdict off at 511 characters. The arguments go straight to it, so
    // strings must be passed as c_str().
    char line[512];
    std::snprintf(line, sizeof(line), format, args...);
    verdict = line;
    std::printf("%s\n", line);
}

int FinishReplayOrRecording()
{
    // Taken once, so the recording's "end" line and the replay's check speak of the same state.
    const uint64_t hash = GameStateHash();
    if (record.out != nullptr) {
        RecordLine("end " + std::to_string(framesPlayed) + " " + HashText(hash));
        // Asked again because RecordLine drops the file when its write fails.
        if (record.out != nullptr) {
            // Written lines may still be in the stream's buffer, so a full disc can show only now.
            // The rename waits for a close that succeeded.
            const bool closed = std::fclose(record.out) == 0;
            record.out = nullptr;
            if (!closed || std::rename(record.partFile.c_str(), record.file.c_str()) != 0) {
                std::fprintf(stderr, "record: cannot keep %s (%s): the game is not recorded\n",
                             record.file.c_str(), std::strerror(errno));
                std::remove(record.partFile.c_str());
                record.failed = true;
            }
        }
        // When a replay was recorded, the replay's own verdict follows and replaces this one in
        // ReplayVerdict.
        if (!record.failed) SayVerdict("record: %ld frames, state %s", framesPlayed, HashText(hash).c_str());
        std::fflush(stdout);
    }
    if (!IsReplaying()) return record.failed ? 1 : 0;

    int status = REPLAY_MATCHED;
    const ReplayScript &script = *replay.script;
    // The order matters: a difference found during play, or a closed window, also leaves frames
    // unplayed and would otherwise be reported as a game left early.
    if (replay.differs) {
        SayVerdict("replay: differs at frame %ld: %s", replay.differsAt, replay.why.c_str());
        status = REPLAY_DIFFERS;
    } else if (replay.stopped) {
        SayVerdict("replay: stopped at frame %ld of %ld, state %s", framesPlayed, script.frameCount,
                   HashText(hash).c_str());
        status = REPLAY_DIFFERS;
    } else if (framesPlayed < script.frameCount) {
        SayVerdict(
            "replay: differs at frame %ld: the game was left there, %ld frames before the recording ended",
            framesPlayed, script.frameCount - framesPlayed);
        status = REPLAY_DIFFERS;
    } else if (script.hasEnd && hash != script.endHash) {
        // The end hash is compared only once every frame has been played, since it belongs to the
        // last one.
        SayVerdict("replay: differs at frame %ld: state %s, recorded %s", framesPlayed,
                   HashText(hash).c_str(), HashText(script.endHash).c_str());
        status = REPLAY_DIFFERS;
    } else {
        SayVerdict("replay: matched %ld frames, state %s", framesPlayed, HashText(hash).c_str());
    }
    std::fflush(stdout);
    // `script` above refers to this object, so it is freed only after the last verdict is made.
    FreeReplay(replay.script);
    replay.script = nullptr;
    return status;
}
