// A replay file is outside input: every file that is not a replay gets a message naming the line
// and what is wrong with it, never a crash or a half-read game; a good one is read whole.
#include "program/replay.h"

#include <gtest/gtest.h>
#include <string>

namespace {

const std::string MAGIC = std::string(REPLAY_MAGIC) + "\n";

// One input that must be refused. The error is only a fragment looked up inside the message, so
// wording after it can change without breaking the case.
struct BadFile {
    std::string text;
    std::string error; // what the message must say
};

TEST(ParseReplay, EveryFaultIsNamedWithItsLine)
{
    const BadFile cases[] = {
        {"", "line 1: not a replay"},
        {"hello\n", "line 1: not a replay"},
        {"# a comment\nkorvendal-replay 2\n", "line 2: not a replay"},
        {MAGIC + "f\n", "line 2: a frame needs its time"},
        {MAGIC + "f -1\n", "line 2: a frame needs its time"},
        {MAGIC + "f nan\n", "line 2: a frame needs its time"},
        {MAGIC + "f 1e400\n", "line 2: a frame needs its time"},
        {MAGIC + "f 0.0167 at 5\n", "line 2: \"at\" needs"},
        {MAGIC + "f 0.0167 at 5 1e9\n", "line 2: \"at\" needs"},
        {MAGIC + "f 0.0167 keys WX\n", "line 2: \"keys\" needs"},
        {MAGIC + "f 0.0167 wheel\n", "line 2: \"wheel\" needs"},
        {MAGIC + "f 0.0167 *0\n", "line 2: \"*N\" needs"},
        {MAGIC + "f 0.0167 *99999999999\n", "line 2: \"*N\" needs"},
        {MAGIC + "f 0.0167 on\n", "line 2: \"on\" needs"},
        {MAGIC + "f 0.0167 on \"Damage cost\n", "line 2: \"on\" needs"},
        {MAGIC + "f 0.0167 on Upgrades#0\n", "line 2: \"on\" needs"},
        {MAGIC + "f 0.0167 jump\n", "line 2: \"jump\" is not a frame's word"},
        {MAGIC + "screen 0 720 1\n", "line 2: \"screen\" needs"},
        {MAGIC + "screen 1280 720 0\n", "line 2: \"screen\" needs"},
        {MAGIC + "screen 1280 720 1 2\n", "line 2: \"2\" is one word too many"},
        {MAGIC + "seed -1\n", "line 2: \"seed\" needs"},
        {MAGIC + "seed 4294967296\n", "line 2: \"seed\" needs"},
        {MAGIC + "f 0.0167\nhash 5 00ff\n", "line 3: \"hash\" names frame 5 after frame 1"},
        {MAGIC + "f 0.0167\nhash 1 xyz\n", "line 3: \"hash\" needs"},
        {MAGIC + "f 0.0167\nhash 1 00000000000000000\n", "line 3: \"hash\" needs"},
        {MAGIC + "end 0 00\nf 0.0167\n", "line 3: nothing may follow \"end\""},
        {MAGIC + "repeat 3\nf 0.0167\n", "a \"repeat\" has no \"done\""},
        {MAGIC + "done\n", "line 2: \"done\" ends no \"repeat\""},
        {MAGIC + "repeat 2\nseed 4\ndone\n", "line 3: \"seed\" cannot stand in a repeated block"},
        {MAGIC + "repeat 100000\nf 0.0167 *100000\ndone\n", "line 4: too many frames"},
        {MAGIC + "repeat 1000\nrepeat 1000\nf 0.0167\ndone\ndone\n",
         "line 6: the repeated block holds too many"},
        {MAGIC + "f 0.0167 " + std::string(2000, 'x') + "\n", "line 2: longer than 1024 characters"},
        {MAGIC + std::string("f 0.0167\0 press\n", 16), "line 2: not text"},
        {MAGIC + "bogus\n", "line 2: \"bogus\" is not a replay's line"},
    };
    for (const BadFile &c : cases) {
        // Declared inside the loop, so a message left by an earlier case cannot satisfy this one.
        std::string error;
        ReplayScript *script = ParseReplay(c.text, error);
        EXPECT_EQ(script, nullptr) << c.text;
        // EXPECT_EQ does not end the test, so a script returned by mistake is still released here.
        // In a passing case the argument is null.
        FreeReplay(script);
        EXPECT_NE(error.find(c.error), std::string::npos) << "file: " << c.text << "\nmessage: " << error;
    }
}

TEST(ParseReplay, AGoodFileIsReadWholeWithItsRepeats)
{
    // CR LF line ends, comments, blank lines, trailing blanks and nested blocks all read
    const std::string text =
        "# recorded elsewhere\r\n" + MAGIC + "seed 7\r\nscreen 844 390 3\n\nf 0.0167 at 1 2 press \n" +
        "repeat 3\nf 0.0167 *2\nrepeat 2\nf 0.0167 release\ndone\ndone\nhash 13 00ff\nshow\n" +
        "f 0.0167 on \"Damage cost\"#2 item 1 press keys WASD wheel -1 drag 3 -4 pinch 0.5 shot gif\n" +
        "end 14 0123456789abcdef\n";
    std::string error;
    ReplayScript *script = ParseReplay(text, error);
    // ASSERT rather than EXPECT, because the lines below use the script.
    ASSERT_NE(script, nullptr) << error;
    // The first frame, then three rounds of two frames from "*2" and two from the inner repeat,
    // then the last frame: 1 + 12 + 1 = 14. The "hash 13" and "end 14" lines in the text must
    // agree with this count, so adding a frame means changing them too.
    EXPECT_EQ(ReplayFrameCount(script), 1 + 3 * (2 + 2) + 1);
    FreeReplay(script);
}

} // namespace
