// Which sound each moment of the game plays: the frame's cue for the moment, played through the
// sound bank, starts the sound of that moment's file, told by its content (the nine files
// differ in length), and no other sound. Needs an audio device: tests/scripts/sound_test.sh
// runs it on its own sound server.
#include "../support/log_capture.h"
#include "core/game_state.h"
#include "presentation/sound_bank.h"
#include "raylib.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

const std::filesystem::path PROJECT_ROOT =
    std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();

struct Moment {
    const char *what;
    Cue cue;
    const char *file; // the sound a player hears at that moment
};

const Moment MOMENTS[] = {
    {"a single-target volley is fired", Cue::SingleTargetShoot, "single-target-shoot.wav"},
    {"a single-target projectile hits", Cue::SingleTargetHit, "single-target-hit.wav"},
    {"a splash shot is fired", Cue::SplashShoot, "splash-shoot.wav"},
    {"a splash projectile lands", Cue::Splash, "splash.wav"},
    {"an enemy dies", Cue::EnemyDies, "enemy-dies.wav"},
    {"a purchase goes through", Cue::Upgrade, "upgrade.wav"},
    {"a panel button or drop-down is pressed", Cue::Click, "click.wav"},
    {"the tower loses its last health", Cue::GameOver, "game-over.wav"},
    {"the tower loses health", Cue::TowerHealthLost, "tower-health-lost.wav"},
};

TEST(SoundPlayback, EachMomentsCuePlaysThatMomentsSound)
{
    SetTraceLogLevel(LOG_WARNING);
    InitAudioDevice();
    ASSERT_TRUE(IsAudioDeviceReady());
    const std::string root = (PROJECT_ROOT / "").string();
    LoadSoundBank(root.c_str());
    for (Sound &sound : soundBank.sounds)
        SetSoundPitch(sound, 0.01f); // each sound lasts seconds: still playing when looked at

    for (const Moment &m : MOMENTS) {
        SCOPED_TRACE(m.what);
        // The file's own length as the device plays it
        Sound wanted = LoadSound((PROJECT_ROOT / "assets" / "sounds" / m.file).c_str());
        ASSERT_GT(wanted.frameCount, 0u);

        game.cues = {m.cue};
        PlayCues();
        EXPECT_TRUE(game.cues.empty());
        int playing = 0;
        for (Sound &sound : soundBank.sounds) {
            if (!IsSoundPlaying(sound)) continue;
            playing++;
            EXPECT_EQ(sound.frameCount, wanted.frameCount)
                << "another sound plays: " << sound.frameCount << " frames, " << m.file << " has "
                << wanted.frameCount;
            StopSound(sound);
        }
        EXPECT_EQ(playing, 1);
        UnloadSound(wanted);
    }
    for (Sound &sound : soundBank.sounds)
        UnloadSound(sound);
    CloseAudioDevice();
}

} // namespace
