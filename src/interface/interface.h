/**********************************************************************************************
 *  interface.h - status lines, panels, purchases and the game-over screen
 *
 *  Drawn over the 3D view each frame from the game record; a press changes the game through
 *  the headless game's own operations, and its cues join the frame's cue list.
 **********************************************************************************************/
#pragma once

#include <string>
#include <vector>

struct InterfaceState {
    bool upgradesPanelOpen;
    bool priorityPanelOpen;
    bool statsPanelOpen;
    bool singlePriorityEditMode;
    bool splashPriorityEditMode;
};

extern InterfaceState interfaceState;

// The monitor size the layout is anchored to
struct InterfaceAnchors {
    int width;
    int height;
};

constexpr const char *PRIORITY_ITEMS = "Closest to tower;Highest health;Lowest health;Strongest";
constexpr const char *STYLE_FILE = "assets/test.rgs";

// When set, every text and control label the interface draws is appended here too
// (tests read the labels of one frame, in drawing order)
extern std::vector<std::string> *drawnTextLog;

// GuiLoadStyle of the style file under assetRoot (a folder ending in its separator, or "" for
// the working folder), if the file is safe to load
void LoadInterfaceStyle(const char *assetRoot = "");
// The status lines and panels, or the game-over screen once the tower has fallen, at the
// interface scale (widgets.h) over a screen of the given size in pixels. Returns true when the
// player pressed Exit.
bool DrawInterface(InterfaceAnchors screen);

//----------------------------------------------------------------------------------
// Style file check (headless)
//----------------------------------------------------------------------------------
// True when raygui's loader can read the file without writing outside its style table or
// reading past the file: a text style whose every property line names a real control and
// property, or a binary style whose property table and font block fit the file. A missing or
// empty file is also safe (the loader leaves the style as it is).
bool StyleFileIsSafe(const char *fileName);
