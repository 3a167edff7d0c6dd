// The GIF recorder's size, palette and file naming, without a window
#include "presentation/screen_recorder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(ScreenRecorder, ShrinksWideScreensToFitTheGifWidth)
{
    const struct {
        int screenWidth, scale;
    } cases[] = {{640, 1}, {960, 1}, {1280, 2}, {1920, 2}, {2560, 3}, {3840, 4}, {0, 1}};
    for (const auto &c : cases) {
        EXPECT_EQ(RecordingScale(c.screenWidth), c.scale) << c.screenWidth;
        EXPECT_LE(c.screenWidth / RecordingScale(c.screenWidth), RECORDING_MAX_WIDTH);
    }
}

TEST(ScreenRecorder, PaletteKeepsBlackWhiteAndPrimariesApart)
{
    EXPECT_EQ(PaletteIndex(0, 0, 0), 0);
    EXPECT_EQ(PaletteIndex(255, 255, 255), 251); // the last used entry of 6 x 7 x 6
    EXPECT_EQ(PaletteIndex(255, 0, 0), 5 * 7 * 6);
    EXPECT_EQ(PaletteIndex(0, 255, 0), 6 * 6);
    EXPECT_EQ(PaletteIndex(0, 0, 255), 5);
    // Close colours share an entry, the field and the tower's green bar do not
    EXPECT_EQ(PaletteIndex(124, 218, 166), PaletteIndex(126, 216, 168));
    EXPECT_NE(PaletteIndex(124, 218, 166), PaletteIndex(0, 255, 0));
}

TEST(ScreenRecorder, TakesTheFirstFreeFileNumber)
{
    const std::filesystem::path home = std::filesystem::current_path();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("korvendal-recorder-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);

    EXPECT_EQ(NextRecordingNumber(), 0);
    std::ofstream("screenrec000.gif") << "x";
    std::ofstream("screenrec001.gif") << "x";
    std::ofstream("screenrec003.gif") << "x";
    std::ofstream("screenshot002.png") << "x"; // screenshots count separately
    EXPECT_EQ(NextRecordingNumber(), 2);

    std::filesystem::current_path(home);
    std::filesystem::remove_all(folder);
}

} // namespace
