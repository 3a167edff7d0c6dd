// The capture files without a window: GIF size and palette, file naming that never replaces a
// file, screenshots and GIFs read back whole, and failed writes that leave no file behind
#include "../support/log_capture.h"
#include "presentation/capture_file.h"
#include "presentation/screen_recorder.h"
#include "presentation/screenshot.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Checks the capture code from its small calculations up to whole files on disk. The first tests
// cover the scale and the palette match; the rest run in the CaptureFolder fixture, where each has
// its own working folder, a captured log and a file size limit it can lower to make writes fail.
// Recordings go through StartScreenRecording, RecordScreenFrame and StopScreenRecording in that
// order, and a frame's rows are encoded only on a later call. Results are judged by reading the
// files back and by the log lines.
TEST(ScreenRecorder, ShrinksWideScreensToFitTheGifWidth)
{
    const struct {
        int screenWidth, scale;
    } cases[] = {{640, 1}, {960, 1}, {1280, 2}, {1920, 2}, {2560, 3}, {3840, 4}, {0, 1}};
    // A width of 0 must still give a scale of 1, because the second check divides by it.
    for (const auto &c : cases) {
        EXPECT_EQ(RecordingScale(c.screenWidth), c.scale) << c.screenWidth;
        EXPECT_LE(c.screenWidth / RecordingScale(c.screenWidth), RECORDING_MAX_WIDTH);
    }
}

// The closest entry is the one with the least difference over all channels. For {10, 240, 20} the
// squared differences add up to 725 against pure green and 34796 against the field's green, so
// entry 2 wins.
TEST(ScreenRecorder, MatchesEachColourToTheClosestPaletteEntry)
{
    const Color palette[] = {{0, 0, 0, 255}, {124, 218, 166, 255}, {0, 255, 0, 255}, {255, 255, 255, 255}};
    const struct {
        Color color;
        int entry;
    } cases[] = {
        {{124, 218, 166, 255}, 1}, // exact
        {{120, 222, 160, 255}, 1}, // near the field's green
        {{10, 240, 20, 255}, 2},   // the tower bar's green, not the field's
        {{20, 20, 20, 255}, 0},    {{230, 240, 250, 255}, 3},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NearestPaletteEntry(palette, 4, c.color), c.entry)
            << int(c.color.r) << "," << int(c.color.g) << "," << int(c.color.b);
    // The count limits the search: white is in the array at entry 3, but only entry 0 may be
    // looked at.
    EXPECT_EQ(NearestPaletteEntry(palette, 1, Color{255, 255, 255, 255}), 0); // only one to choose
}

//----------------------------------------------------------------------------------
// Captures in a fresh working folder, with the log kept for the checks
//----------------------------------------------------------------------------------
std::string ReadAll(const fs::path &path)
{
    // Binary mode keeps image bytes unchanged. A file that cannot be opened reads as an empty
    // string, so callers that need the file check for that.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> FilesIn(const fs::path &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
}

// Captures are written under relative names, so each test moves into a folder of its own. The
// working folder, the file size limit and the handling of SIGXFSZ belong to the whole process;
// SetUp saves them and TearDown puts them back for the tests that follow.
class CaptureFolder : public ::testing::Test {
  protected:
    fs::path home, folder;
    rlimit sizeLimit = {};
    void (*previousXfsz)(int) = nullptr;
    std::unique_ptr<LogCapture> log; // the captures' log lines, for the checks

    void SetUp() override
    {
        home = fs::current_path();
        // The process number and the test's name keep runs at the same time out of each other's
        // folders.
        folder =
            fs::temp_directory_path() / ("korvendal-capture-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left a folder with the same name, and old files in it
        // would shift the numbers the tests expect.
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::current_path(folder);
        log = std::make_unique<LogCapture>();
        getrlimit(RLIMIT_FSIZE, &sizeLimit);
        // Without this the signal would end the whole test program at the first write past the
        // limit.
        previousXfsz = std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails with EFBIG
    }

    // Runs after a failed assertion too, so a recording may still be open. It is stopped first,
    // while its folder and the log are still there; the working folder is left before it is
    // deleted.
    void TearDown() override
    {
        StopScreenRecording();
        setrlimit(RLIMIT_FSIZE, &sizeLimit);
        std::signal(SIGXFSZ, previousXfsz);
        log.reset();
        fs::current_path(home);
        fs::remove_all(folder);
    }

    std::string LogText() const { return log->Text(); }

    // Files written by this process from now on end after this many bytes: a disk that fills
    void LimitFileSize(rlim_t bytes)
    {
        // Only the soft limit is lowered. The hard limit stays as it was, which lets the process
        // raise the soft one again without special rights.
        rlimit limit = sizeLimit;
        limit.rlim_cur = bytes;
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
};

// The number taken is the lowest free one, not one past the highest: with 000, 001 and 003 present
// it is 002. Files of the other kind do not count, and neither does a name that differs in case,
// which needs a file system that tells case apart.
TEST_F(CaptureFolder, NewFilesTakeTheFirstFreeNumberAndNeverReplaceOne)
{
    const struct {
        const char *pattern;
        std::vector<std::string> existing;
        const char *created;
    } cases[] = {
        {"screenshot%03i.png", {}, "screenshot000.png"},
        {"screenshot%03i.png", {"screenshot000.png"}, "screenshot001.png"},
        {"screenrec%03i.gif",
         {"screenrec000.gif", "screenrec001.gif", "screenrec003.gif"},
         "screenrec002.gif"},
        {"screenrec%03i.gif", {"screenshot000.png", "screenshot001.png"}, "screenrec000.gif"}, // apart
        {"screenshot%03i.png", {"screenshot000.PNG"}, "screenshot000.png"},
    };
    int index = 0;
    for (const auto &c : cases) {
        // One subfolder for each case, because the cases share file names and would otherwise take
        // each other's numbers.
        const fs::path caseFolder = folder / std::to_string(index++);
        fs::create_directories(caseFolder);
        fs::current_path(caseFolder);
        for (const auto &name : c.existing)
            std::ofstream(name) << "earlier " << name;

        CaptureFile file = {};
        ASSERT_TRUE(CreateCaptureFile(c.pattern, file)) << c.created << ": " << file.error;
        EXPECT_STREQ(file.name, c.created);
        EXPECT_TRUE(WriteCaptureBytes(file, "new", 3));
        EXPECT_TRUE(CloseCaptureFile(file));
        EXPECT_EQ(ReadAll(c.created), "new");
        // Each earlier file holds its own name, so one that was emptied, overwritten or swapped
        // shows up here.
        for (const auto &name : c.existing)
            EXPECT_EQ(ReadAll(name), "earlier " + name) << "replaced " << name;
        fs::current_path(folder);
    }
}

// The link's target does not exist, so a test that follows the link would call the name free, and
// opening it would create a file elsewhere. The name itself has to count as taken.
TEST_F(CaptureFolder, ANameTakenByADanglingLinkIsPassedOver)
{
    fs::create_symlink(folder / "elsewhere.png", "screenshot000.png");
    CaptureFile file = {};
    ASSERT_TRUE(CreateCaptureFile("screenshot%03i.png", file));
    EXPECT_STREQ(file.name, "screenshot001.png");
    CloseCaptureFile(file);
    // exists() looks through the link, so it turns true only if the target was created.
    EXPECT_FALSE(fs::exists(folder / "elsewhere.png")) << "the link was followed";
}

// With every number used up, creation has to give up with the reason for the last refusal and no
// open handle, and add or change nothing.
TEST_F(CaptureFolder, NoFileWhenEveryNumberIsTaken)
{
    for (int n = 0; n < CAPTURE_MAX_FILES; n++) {
        char name[32];
        std::snprintf(name, sizeof(name), "screenshot%03i.png", n);
        std::ofstream(name) << n;
    }
    CaptureFile file = {};
    EXPECT_FALSE(CreateCaptureFile("screenshot%03i.png", file));
    EXPECT_EQ(file.error, EEXIST);
    EXPECT_EQ(file.handle, -1);
    // The last number is the likeliest to be overwritten by a search that runs out; its file must
    // still hold its own number.
    EXPECT_EQ(ReadAll("screenshot999.png"), "999");
    EXPECT_EQ(FilesIn(folder).size(), static_cast<size_t>(CAPTURE_MAX_FILES));
}

TEST_F(CaptureFolder, AFailedWriteKeepsTheSystemsReasonAndFailsTheClose)
{
    CaptureFile file = {};
    // Linux refuses every write to this device with ENOSPC, a full disk on demand. The handle is
    // set directly because no new file is to be created.
    file.handle = open("/dev/full", O_WRONLY);
    ASSERT_GE(file.handle, 0);
    EXPECT_FALSE(WriteCaptureBytes(file, "bytes", 5));
    EXPECT_EQ(file.error, ENOSPC);
    // The first error sticks: later bytes are refused, and the close reports failure with the same
    // reason, although closing the handle itself may succeed. A caller can therefore check just
    // the close.
    EXPECT_FALSE(WriteCaptureBytes(file, "more", 4)); // nothing after a gap
    EXPECT_FALSE(CloseCaptureFile(file));
    EXPECT_EQ(file.error, ENOSPC);
    EXPECT_EQ(file.handle, -1);
}

//----------------------------------------------------------------------------------
// Screenshots
//----------------------------------------------------------------------------------
Image TestPicture(int width, int height)
{
    // Blue with a yellow top left quarter, so that a flipped picture or swapped red and blue would
    // show when it is read back.
    Image image = GenImageColor(width, height, Color{30, 90, 200, 255});
    ImageDrawRectangle(&image, 0, 0, width / 2, height / 2, Color{250, 200, 10, 255});
    return image;
}

TEST_F(CaptureFolder, AScreenshotGoesNextToAnEarlierOneAndReadsBack)
{
    std::ofstream("screenshot000.png") << "the player's earlier picture";
    Image picture = TestPicture(320, 200);
    EXPECT_TRUE(SaveScreenshotImage(picture));
    UnloadImage(picture);

    EXPECT_EQ(ReadAll("screenshot000.png"), "the player's earlier picture");
    Image saved = LoadImage("screenshot001.png");
    ASSERT_NE(saved.data, nullptr);
    EXPECT_EQ(saved.width, 320);
    EXPECT_EQ(saved.height, 200);
    // For 320 x 200 the quarter covers 160 x 100 pixels: (10, 10) lies inside it and (300, 190) in
    // the plain part.
    const Color corner = GetImageColor(saved, 10, 10), far = GetImageColor(saved, 300, 190);
    EXPECT_EQ(corner.r, 250);
    EXPECT_EQ(corner.b, 10);
    EXPECT_EQ(far.r, 30);
    EXPECT_EQ(far.b, 200);
    UnloadImage(saved);
    EXPECT_NE(LogText().find("[screenshot001.png] Screenshot taken successfully"), std::string::npos)
        << LogText();
}

TEST_F(CaptureFolder, AScreenshotThatDoesNotFitLeavesNoFileAndSaysWhy)
{
    LimitFileSize(1000);
    // Noise hardly compresses, so the file is sure to run past the limit; a plain picture might
    // fit.
    Image picture = GenImageWhiteNoise(320, 200, 0.5f); // far more than 1000 bytes as PNG
    EXPECT_FALSE(SaveScreenshotImage(picture));
    UnloadImage(picture);
    EXPECT_TRUE(FilesIn(folder).empty()) << FilesIn(folder)[0];
    // The end of the line is the system's text for EFBIG, which shows that the reason for the
    // first failed write reaches the log.
    EXPECT_NE(
        LogText().find("[screenshot000.png] Screenshot could not be saved and was removed: File too large"),
        std::string::npos)
        << LogText();
}

//----------------------------------------------------------------------------------
// GIF recordings
//----------------------------------------------------------------------------------

// A frame as the screen reads back: RGBA, bottom row first, one colour
std::vector<uint8_t> SolidFrame(int width, int height, Color color)
{
    // The cast comes first so that the whole product is worked out in size_t rather than int.
    std::vector<uint8_t> frame(static_cast<size_t>(width) * height * 4);
    for (size_t at = 0; at < frame.size(); at += 4) {
        frame[at] = color.r;
        frame[at + 1] = color.g;
        frame[at + 2] = color.b;
        frame[at + 3] = 255;
    }
    return frame;
}

// Each frame has its own colour, so a lost, repeated or misplaced one is noticed. The fourth has
// no frame after it, so StopScreenRecording has to write it out.
TEST_F(CaptureFolder, ARecordingReadsBackWholeWithEveryFrame)
{
    std::ofstream("screenrec000.gif") << "an earlier recording";
    const Color colors[] = {{200, 30, 30, 255}, {30, 200, 30, 255}, {30, 30, 200, 255}, {240, 240, 240, 255}};
    const int screenWidth = 2000, screenHeight = 120; // shrunk by 3 to fit the GIF width
    ASSERT_TRUE(StartScreenRecording(screenWidth, screenHeight));
    EXPECT_TRUE(IsScreenRecording());
    for (Color color : colors)
        RecordScreenFrame(SolidFrame(screenWidth, screenHeight, color).data());
    StopScreenRecording();
    EXPECT_FALSE(IsScreenRecording());
    EXPECT_EQ(ReadAll("screenrec000.gif"), "an earlier recording");

    const std::string bytes = ReadAll("screenrec001.gif");
    ASSERT_FALSE(bytes.empty());
    // A GIF ends with the byte ';', and a file cut short would lack it.
    EXPECT_EQ(bytes.back(), ';') << "no trailer";
    int error = 0;
    GifFileType *gif = DGifOpenFileName("screenrec001.gif", &error);
    ASSERT_NE(gif, nullptr) << GifErrorString(error);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
    // Whole-number division: 2000 / 3 gives 666 and 120 / 3 gives 40.
    EXPECT_EQ(gif->SWidth, screenWidth / 3);
    EXPECT_EQ(gif->SHeight, screenHeight / 3);
    // Stops the test on a wrong count, because the loop below uses the same index for the four
    // colours.
    ASSERT_EQ(gif->ImageCount, 4);
    for (int i = 0; i < gif->ImageCount; i++) {
        // A GIF pixel is an index into the colour table. The first pixel is enough, since the
        // frame has one colour.
        const GifColorType shown = gif->SColorMap->Colors[gif->SavedImages[i].RasterBits[0]];
        // The palette may hold only a near match, hence the wide tolerance; it is still too narrow
        // to confuse two of the four colours.
        EXPECT_NEAR(shown.Red, colors[i].r, 40) << "frame " << i;
        EXPECT_NEAR(shown.Green, colors[i].g, 40) << "frame " << i;
        EXPECT_NEAR(shown.Blue, colors[i].b, 40) << "frame " << i;
    }
    DGifCloseFile(gif, &error);
    EXPECT_NE(LogText().find("[screenrec001.gif] Finish animated GIF recording"), std::string::npos)
        << LogText();
}

// The failure comes in the middle of a recording. The recorder must stop by itself and delete its
// file, without waiting for StopScreenRecording.
TEST_F(CaptureFolder, ARecordingThatStopsFittingEndsAtOnceAndLeavesNoFile)
{
    const int width = 320, height = 240;
    ASSERT_TRUE(StartScreenRecording(width, height));
    // Set after the start, so that the header is already written. The limit is on the file's total
    // size, so those bytes count toward the 4096.
    LimitFileSize(4096); // the header fits, the first frame's rows do not
    Image noise = GenImageWhiteNoise(width, height, 0.5f);
    // The generated image is RGBA with four bytes a pixel, the layout RecordScreenFrame reads.
    const uint8_t *pixels = static_cast<const uint8_t *>(noise.data);
    RecordScreenFrame(pixels);
    EXPECT_TRUE(IsScreenRecording()); // its rows are still to be encoded
    RecordScreenFrame(pixels);        // encodes the first frame's rows: past the limit
    UnloadImage(noise);

    EXPECT_FALSE(IsScreenRecording());
    EXPECT_TRUE(FilesIn(folder).empty()) << FilesIn(folder)[0];
    EXPECT_NE(LogText().find("[screenrec000.gif] GIF recording failed and was removed: File too large"),
              std::string::npos)
        << LogText();

    // The next recording starts again at the same free number
    setrlimit(RLIMIT_FSIZE, &sizeLimit);
    ASSERT_TRUE(StartScreenRecording(width, height));
    RecordScreenFrame(SolidFrame(width, height, WHITE).data());
    StopScreenRecording();
    // The number 000 is free again only because the failed file was removed; otherwise this would
    // be 001.
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"screenrec000.gif"});
}

// Here all the picture data fits and only the very last byte fails, so the error appears while the
// recording is being finished.
TEST_F(CaptureFolder, ARecordingThatCannotWriteItsTrailerIsRemoved)
{
    // The same recording twice: whole, then with room for all but its last byte, the trailer
    const std::vector<uint8_t> frame = SolidFrame(40, 30, Color{30, 200, 30, 255});
    ASSERT_TRUE(StartScreenRecording(40, 30));
    RecordScreenFrame(frame.data());
    StopScreenRecording();
    const std::string whole = ReadAll("screenrec000.gif");
    ASSERT_FALSE(whole.empty());
    ASSERT_EQ(whole.back(), ';');
    // Removed so that the second recording gets the same name, which the log check below expects.
    fs::remove("screenrec000.gif");

    ASSERT_TRUE(StartScreenRecording(40, 30));
    // One byte short of the whole. This relies on the same frame giving the same bytes both times.
    LimitFileSize(whole.size() - 1);
    RecordScreenFrame(frame.data());
    // Returns no result, so the failure can be seen only in the missing file and the log.
    StopScreenRecording();
    EXPECT_FALSE(IsScreenRecording());
    EXPECT_TRUE(FilesIn(folder).empty()) << FilesIn(folder)[0];
    EXPECT_NE(LogText().find(
                  "[screenrec000.gif] GIF recording could not be finished and was removed: File too large"),
              std::string::npos)
        << LogText();
}

// The file is created at the start, before any frame. Stopping then has no picture to keep and
// must delete it.
TEST_F(CaptureFolder, ARecordingWithoutAFrameLeavesNoFile)
{
    ASSERT_TRUE(StartScreenRecording(64, 48));
    EXPECT_TRUE(fs::exists("screenrec000.gif"));
    StopScreenRecording();
    EXPECT_TRUE(FilesIn(folder).empty());
}

} // namespace
