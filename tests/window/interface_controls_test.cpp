// The interface's real raygui controls in a window, worked with the pointer as a player works them
//
// xdotool moves the X pointer and holds the left button down for several frames while the frame
// loop runs; the window sits at (0, 0) so screen and window coordinates agree.
#include "interface/interface.h"
#include "interface/pointer_input.h"
#include "presentation/scene_render.h"
#include "program/program.h"
#include "raylib.h"
#include "towers/game_api.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {

// One drawn frame: the labels drawn and the cues played in it
struct Frame {
    std::vector<std::string> labels;
    std::vector<Cue> cues;
};

bool Contains(const std::vector<std::string> &labels, const std::string &text)
{
    return std::find(labels.begin(), labels.end(), text) != labels.end();
}

class InterfaceControls : public ::testing::Test {
  protected:
    // The window stays open until the process ends: closing it unloads the GL driver, and the
    // leak checker could then no longer tell the driver's own allocations apart
    static void SetUpTestSuite()
    {
        SetTraceLogLevel(LOG_WARNING);
        OpenGameWindow();
        LoadInterfaceStyle();
        SetTargetFPS(TARGET_FPS);
    }

    void SetUp() override
    {
        ASSERT_TRUE(IsWindowReady()) << "needs a display (DISPLAY=:N with Xvfb running)";
        ASSERT_GE(monitorWidth, 890);
        game = GameState{};
        ResetGame();
        game.splashPriority = ClosestToTower;
        ResetLoopState();
        drawnTextLog = &labels;
        // Park the pointer away from every control and let the window settle there
        RunXdotool({"mousemove", "1000", "1000"});
        RunFrames(5);
        frames.clear();
        cues.clear();
    }

    void TearDown() override { drawnTextLog = nullptr; }

    // One frame as the game draws it: clear, interface, present
    void DrawFrame()
    {
        labels.clear();
        size_t cuesBefore = cues.size();
        SetInterfacePointer(ReadPointerDevices()); // as a live frame hands it on
        BeginDrawing();
        ClearBackground(BACKGROUND_COLOR);
        if (DrawInterface(InterfaceAnchors{monitorWidth, monitorHeight})) exitRequested = true;
        EndDrawing();
        // Heard: the frame's cue list is played and emptied
        cues.insert(cues.end(), game.cues.begin(), game.cues.end());
        game.cues.clear();
        frames.push_back(
            Frame{labels, std::vector<Cue>(cues.begin() + static_cast<long>(cuesBefore), cues.end())});
    }

    void RunFrames(int count)
    {
        for (int i = 0; i < count && !exitRequested; i++)
            DrawFrame();
    }

    // Runs xdotool with these commands while frames go on being drawn, then a few frames more
    // so the X events it sent have surely reached raylib
    void RunXdotool(std::vector<std::string> commands)
    {
        std::vector<char *> argv;
        std::string program = "xdotool";
        argv.push_back(program.data());
        for (std::string &c : commands)
            argv.push_back(c.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ), 0);
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (exitRequested) {
                waitpid(pid, &status, 0); // the loop has ended: no frame is drawn any more
                break;
            }
            DrawFrame();
        }
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "xdotool failed";
        RunFrames(6);
    }

    static std::string Coordinate(float v) { return std::to_string(static_cast<int>(v)); }

    // The button goes down and up in separate steps with frames between them: raylib samples it
    // once per frame, so a press has to outlast a frame however slow the frames are
    void Press(float x, float y)
    {
        RunXdotool({"mousemove", Coordinate(x), Coordinate(y), "mousedown", "1"});
        RunXdotool({"mouseup", "1"});
    }

    // Pressed on one point, released on another
    void Drag(float x0, float y0, float x1, float y1)
    {
        RunXdotool({"mousemove", Coordinate(x0), Coordinate(y0), "mousedown", "1"});
        RunXdotool({"mousemove", Coordinate(x1), Coordinate(y1)});
        RunXdotool({"mouseup", "1"});
    }

    float W() const { return static_cast<float>(monitorWidth); }
    float H() const { return static_cast<float>(monitorHeight); }

    // Centre of the n-th item of an open drop-down list whose box is at (x, 380)
    static float ItemY(int item) { return 380.0f + static_cast<float>(item + 1) * (40.0f + 2.0f) + 20.0f; }

    std::vector<Cue> cues;
    std::vector<std::string> labels;
    std::vector<Frame> frames;
};

TEST_F(InterfaceControls, WindowCoversTheMonitorAtOrigin)
{
    Vector2 position = GetWindowPosition();
    EXPECT_EQ(position.x, 0.0f);
    EXPECT_EQ(position.y, 0.0f);
    EXPECT_EQ(GetScreenWidth(), monitorWidth);
    EXPECT_EQ(GetScreenHeight(), monitorHeight);
}

TEST_F(InterfaceControls, StatusLinesShowNewGameValues)
{
    RunFrames(1);
    const std::vector<std::string> &shown = frames.back().labels;
    for (const char *line : {"Money: 100", "Score: 0", "Tower health: 20", "Level: 10"}) {
        EXPECT_TRUE(Contains(shown, line)) << line;
    }
}

TEST_F(InterfaceControls, EachPanelOpensAndClosesWithOneClick)
{
    struct Panel {
        const char *name;
        Rectangle toggle;
        bool InterfaceState::*flag;
        const char *content;
    };
    const Panel panels[] = {
        {"Upgrades", {80, 80, 270, 40}, &InterfaceState::upgradesPanelOpen, "Damage cost: 10"},
        {"Target priority",
         {W() - 250, 300, 230, 40},
         &InterfaceState::priorityPanelOpen,
         "Splash target tower"},
        {"Show tower stats", {80, 350, 230, 40}, &InterfaceState::statsPanelOpen, "Attack speed: 0.667/s"},
    };
    for (const Panel &panel : panels) {
        SCOPED_TRACE(panel.name);
        float x = panel.toggle.x + panel.toggle.width / 2;
        float y = panel.toggle.y + panel.toggle.height / 2;
        RunFrames(1);
        EXPECT_TRUE(Contains(frames.back().labels, panel.name));

        cues.clear();
        Press(x, y);
        EXPECT_TRUE(interfaceState.*panel.flag);
        EXPECT_EQ(cues, std::vector<Cue>{Cue::Click});
        EXPECT_TRUE(Contains(frames.back().labels, "Close"));
        EXPECT_TRUE(Contains(frames.back().labels, panel.content));

        cues.clear();
        Press(x, y);
        EXPECT_FALSE(interfaceState.*panel.flag);
        EXPECT_EQ(cues, std::vector<Cue>{Cue::Click});
        EXPECT_TRUE(Contains(frames.back().labels, panel.name));
        EXPECT_FALSE(Contains(frames.back().labels, panel.content));
    }
    // Only the pressed panels changed, one click each
    EXPECT_EQ(interfaceState.singlePriorityEditMode, false);
    EXPECT_EQ(game.money, 100);
}

TEST_F(InterfaceControls, PressMovedToAnotherButtonFiresOnlyThatOne)
{
    Drag(215, 100, 195, 370); // from "Upgrades" to "Show tower stats"
    EXPECT_FALSE(interfaceState.upgradesPanelOpen);
    EXPECT_TRUE(interfaceState.statsPanelOpen);
    EXPECT_EQ(cues, std::vector<Cue>{Cue::Click});

    cues.clear();
    Drag(215, 100, 700, 900); // released on no button
    EXPECT_FALSE(interfaceState.upgradesPanelOpen);
    EXPECT_TRUE(cues.empty());
}

TEST_F(InterfaceControls, PurchaseWithExactMoneyAndWithOneLess)
{
    interfaceState.upgradesPanelOpen = true;
    game.money = 10;
    Press(215, 200); // "Damage cost: 10"
    EXPECT_EQ(game.money, 0);
    EXPECT_EQ(game.singleDamage, 2);
    EXPECT_EQ(game.upgradeCost, 20);
    EXPECT_EQ(cues, std::vector<Cue>{Cue::Upgrade});

    cues.clear();
    game.money = 19;
    Press(215, 250); // "Attack speed cost: 20"
    EXPECT_EQ(game.money, 19);
    EXPECT_EQ(game.singleAttackInterval, 1.5f);
    EXPECT_EQ(game.upgradeCost, 20);
    EXPECT_TRUE(cues.empty());
}

TEST_F(InterfaceControls, DamagePurchaseShowsNewPricesInTheSameFrame)
{
    interfaceState.upgradesPanelOpen = true;
    RunFrames(1);
    const std::vector<std::string> &before = frames.back().labels;
    for (const char *label :
         {"Damage cost: 10", "Attack speed cost: 10", "Extra projectiles cost: 150", "Unlock cost: 170"}) {
        EXPECT_TRUE(Contains(before, label)) << label;
    }

    Press(215, 200);
    EXPECT_EQ(game.money, 90);
    auto bought = std::find_if(frames.begin(), frames.end(), [](const Frame &f) { return !f.cues.empty(); });
    ASSERT_NE(bought, frames.end());
    EXPECT_EQ(bought->cues, std::vector<Cue>{Cue::Upgrade});
    // The pressed button was drawn before the purchase; every button after it shows the new prices
    EXPECT_EQ(bought->labels,
              (std::vector<std::string>{"Money: 100", "Score: 0", "Tower health: 20", "Level: 10", "Close",
                                        "Single target tower", "Damage cost: 10", "Attack speed cost: 20",
                                        "Extra projectiles cost: 180", "Splash tower", "Unlock cost: 190",
                                        "Target priority", "Show tower stats"}));
}

TEST_F(InterfaceControls, UnlockedSplashOffersItsThreeUpgrades)
{
    interfaceState.upgradesPanelOpen = true;
    interfaceState.statsPanelOpen = true;
    game.money = 170;
    Press(505, 200); // "Unlock cost: 170"
    EXPECT_EQ(game.splashUnlocked, 1);
    EXPECT_EQ(game.money, 0);
    EXPECT_EQ(cues, std::vector<Cue>{Cue::Upgrade});
    const std::vector<std::string> &shown = frames.back().labels;
    for (const char *label : {"Damage cost: 20", "Attack speed cost: 20", "Area cost: 40", "Splash tower",
                              "Damage: 10", "Attack speed: 0.125/s", "Area : 1.500"}) {
        EXPECT_TRUE(Contains(shown, label)) << label;
    }
    EXPECT_FALSE(Contains(shown, "Unlock cost: 190"));

    game.money = 80;
    Press(505, 300); // "Area cost: 40"
    Press(505, 300); // "Area cost: 60": not enough left
    EXPECT_EQ(game.money, 40);
    EXPECT_TRUE(Contains(frames.back().labels, "Area : 1.600"));
    EXPECT_EQ(cues, (std::vector<Cue>{Cue::Upgrade, Cue::Upgrade}));
}

TEST_F(InterfaceControls, ChoosingAPriorityTakesTwoPressesEach)
{
    interfaceState.priorityPanelOpen = true;
    struct Dropdown {
        float x;
        int32_t GameState::*priority;
        bool InterfaceState::*editMode;
        int choice;
    };
    const Dropdown dropdowns[] = {
        {W() - 250, &GameState::singlePriority, &InterfaceState::singlePriorityEditMode, LowestHealth},
        {W() - 500, &GameState::splashPriority, &InterfaceState::splashPriorityEditMode, Strongest},
    };
    for (const Dropdown &d : dropdowns) {
        SCOPED_TRACE(d.x);
        cues.clear();
        Press(d.x + 115, 400); // the closed box opens
        EXPECT_TRUE(interfaceState.*d.editMode);
        EXPECT_EQ(game.*d.priority, ClosestToTower);
        EXPECT_EQ(cues, std::vector<Cue>{Cue::Click});

        Press(d.x + 115, ItemY(d.choice)); // the release on an item chooses it and closes
        EXPECT_FALSE(interfaceState.*d.editMode);
        EXPECT_EQ(game.*d.priority, d.choice);
        EXPECT_EQ(cues, (std::vector<Cue>{Cue::Click, Cue::Click}));
    }
}

TEST_F(InterfaceControls, PressOutsideAnOpenListKeepsTheChoice)
{
    interfaceState.priorityPanelOpen = true;
    game.singlePriority = HighestHealth;
    Press(W() - 135, 400);
    ASSERT_TRUE(interfaceState.singlePriorityEditMode);
    cues.clear();
    Press(700, 900);
    EXPECT_FALSE(interfaceState.singlePriorityEditMode);
    EXPECT_EQ(game.singlePriority, HighestHealth);
    EXPECT_EQ(cues, std::vector<Cue>{Cue::Click});
}

TEST_F(InterfaceControls, RestartKeepsSplashPriorityAndResetsSingle)
{
    interfaceState.priorityPanelOpen = true;
    interfaceState.statsPanelOpen = true;
    game.singlePriority = Strongest;
    game.splashPriority = LowestHealth;
    game.money = 555;
    game.score = 42;
    game.towerHealth = 0;
    RunFrames(1);
    EXPECT_EQ(frames.back().labels, (std::vector<std::string>{"Game over, score: 42", "Restart", "Exit"}));

    Press(W() / 2 - 200 + 115, static_cast<float>(monitorHeight / 4 + 150 + 20));
    EXPECT_EQ(cues, std::vector<Cue>{Cue::Click});
    EXPECT_EQ(game.towerHealth, 20);
    EXPECT_EQ(game.money, 100);
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.singlePriority, ClosestToTower);
    EXPECT_EQ(game.splashPriority, LowestHealth);
    EXPECT_FALSE(exitRequested);
    // The panels come back as they were, with the new game's values
    const std::vector<std::string> &shown = frames.back().labels;
    EXPECT_TRUE(Contains(shown, "Money: 100"));
    EXPECT_TRUE(Contains(shown, "Splash target tower"));
    EXPECT_TRUE(Contains(shown, "Damage: 1"));
}

TEST_F(InterfaceControls, ExitIsSetInAFullyDrawnFrame)
{
    game.towerHealth = -2;
    game.score = 7;
    Press(W() / 2 - 200 + 115, static_cast<float>(monitorHeight / 4 + 250 + 20));
    EXPECT_TRUE(exitRequested);
    EXPECT_EQ(cues, std::vector<Cue>{Cue::Click});
    // The loop stopped after the frame of the press, which was drawn in full and presented
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().cues, std::vector<Cue>{Cue::Click});
    EXPECT_EQ(frames.back().labels, (std::vector<std::string>{"Game over, score: 7", "Restart", "Exit"}));
    EXPECT_EQ(game.towerHealth, -2);
}

} // namespace
