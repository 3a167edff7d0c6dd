// The nine sound files: each loads cleanly as short 16-bit mono PCM, and no two are alike
#include "../support/log_capture.h"
#include "presentation/sound_bank.h"
#include "raylib.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Checks the file that CueFileName gives for every index below CUE_COUNT, starting from the
// project root worked out from this source's own path. One test loads each file, checks its
// format, length and loudness, and keeps its samples so that all pairs can be compared once the
// loop is done. The other pins the name that belongs to each index.
const std::filesystem::path PROJECT_ROOT =
    std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();

TEST(SoundFiles, EachLoadsWithoutWarningAsShortMonoPcm16)
{
    // Held by pointer so that the capture can end before the test does; its lines are copied out
    // before reset() destroys them.
    auto warnings = std::make_unique<LogCapture>(LOG_WARNING);

    std::vector<std::vector<int16_t>> samples;
    for (int i = 0; i < CUE_COUNT; i++) {
        const char *file = CueFileName(static_cast<Cue>(i));
        SCOPED_TRACE(file);
        Wave wave = LoadWave((PROJECT_ROOT / file).c_str());
        ASSERT_TRUE(IsWaveValid(wave));
        EXPECT_EQ(wave.channels, 1u);
        EXPECT_EQ(wave.sampleSize, 16u);
        EXPECT_GT(wave.frameCount, 0u);
        // At most half a second: 22050 frames at 44100 Hz.
        EXPECT_LE(static_cast<float>(wave.frameCount) / static_cast<float>(wave.sampleRate), 0.5f);

        const int16_t *data = static_cast<const int16_t *>(wave.data);
        // frameCount values are the whole sound only because it is mono 16-bit, and the copy must
        // come before UnloadWave frees the data.
        std::vector<int16_t> pcm(data, data + wave.frameCount);
        int peak = 0;
        for (int16_t s : pcm)
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 8000);  // clearly audible
        EXPECT_LT(peak, 32767); // and never clipped
        samples.push_back(std::move(pcm));
        UnloadWave(wave);
    }
    const std::vector<std::string> seen = warnings->lines;
    warnings.reset();
    // The message is built only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(seen.empty()) << seen.front();

    for (size_t a = 0; a < samples.size(); a++)
        for (size_t b = a + 1; b < samples.size(); b++)
            EXPECT_NE(samples[a], samples[b]) << a << " and " << b;
}

// The table's files, in the order of the bank's fields
TEST(SoundFiles, CueFileNamesFollowTheBankOrder)
{
    const char *expected[CUE_COUNT] = {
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
    for (int i = 0; i < CUE_COUNT; i++)
        EXPECT_STREQ(CueFileName(static_cast<Cue>(i)), expected[i]);
}

} // namespace
