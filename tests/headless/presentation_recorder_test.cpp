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
    EXPECT_EQ(NearestPaletteEntry(palette, 1, Color{255, 255, 255, 255}), 0); // only one to choose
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
