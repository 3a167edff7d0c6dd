// The positions file the scripted tests find the interface by (tests/support/interface_layout.txt)
// against the interface's own numbers, on monitors of several sizes
#include "interface/layout.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The two parent steps drop the file name and the headless folder, which leaves tests. The path
// comes from the compiler, so if it was compiled as a relative path, the test must run from a
// folder where it still resolves.
const std::filesystem::path LAYOUT_FILE =
    std::filesystem::path(__FILE__).parent_path().parent_path() / "support" / "interface_layout.txt";

// An expression of the file: whole numbers, W, H, "+", "-" and "/" (whole-number division,
// binding tighter), as the shell's arithmetic reads it
int Evaluate(const std::string &text, InterfaceAnchors a)
{
    // The read position is shared with the lambda below, so each factor starts where the last one
    // stopped.
    size_t at = 0;
    // Reads one value and the divisions that follow it, which is what makes "/" bind tighter. On a
    // width of 1920, "W/2-100" gives 960 here, and the outer loop then takes off 100 to reach 860.
    auto factor = [&]() {
        int value = 0;
        if (text[at] == 'W')
            value = a.width, at++;
        else if (text[at] == 'H')
            value = a.height, at++;
        else {
            // stoi stops at the first character that isn't part of the number and reports how many
            // it used. It throws if there is no number at all, which fails the test.
            size_t used = 0;
            value = std::stoi(text.substr(at), &used);
            at += used;
        }
        while (at < text.size() && text[at] == '/') {
            at++;
            size_t used = 0;
            // Integer division drops the remainder at each step, so a quarter of 1366 is 341.
            value /= std::stoi(text.substr(at), &used);
            at += used;
        }
        return value;
    };
    int total = factor();
    // Works from left to right, so "10-4+2" is 8 and not 4.
    while (at < text.size()) {
        const char op = text[at++];
        const int term = factor();
        total = (op == '+') ? total + term : total - term;
    }
    return total;
}

struct Place {
    // Kept as text because the same expression is evaluated again for each monitor size.
    std::vector<std::string> fields; // x, y and, for controls, width and height
};

std::map<std::string, Place> ReadLayout()
{
    std::map<std::string, Place> places;
    // If the file can't be opened, the loop reads nothing and the map stays empty, which the test
    // checks for first.
    std::ifstream in(LAYOUT_FILE);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line.starts_with("//")) continue;
        std::istringstream fields(line);
        std::string name, field;
        fields >> name;
        Place place;
        // Fields are split at white space, so an expression must be written without spaces: "W -
        // 10" would count as three fields.
        while (fields >> field)
            place.fields.push_back(field);
        places[name] = place;
    }
    return places;
}

// The zero width marks a place that has only a corner; the test uses it to tell text from
// controls.
Rectangle TextAt(int x, int y) { return {static_cast<float>(x), static_cast<float>(y), 0, 0}; }

TEST(InterfaceLayout, PositionsFileHoldsTheInterfacesNumbers)
{
    const auto places = ReadLayout();
    ASSERT_FALSE(places.empty()) << LAYOUT_FILE;
    // With several sizes, a plain number can't pass where the interface's place depends on the
    // width or height.
    for (InterfaceAnchors a :
         {InterfaceAnchors{1920, 1080}, InterfaceAnchors{1280, 720}, InterfaceAnchors{1366, 768}}) {
        namespace l = layout;
        const int hud = a.width - l::HUD_FROM_RIGHT;
        const Vector2 over = l::GameOverCorner(a);
        // splash_unlock and splash_damage expect the same rectangle, since both use row 0 of the
        // splash column.
        const std::map<std::string, Rectangle> wanted = {
            {"money", TextAt(hud, l::MONEY_Y)},
            {"score", TextAt(hud, l::SCORE_Y)},
            {"health", TextAt(hud, l::HEALTH_Y)},
            {"level", TextAt(hud, l::LEVEL_Y)},
            {"upgrades_toggle", l::UPGRADES_TOGGLE},
            {"single_heading", TextAt(l::SINGLE_COLUMN_X, l::HEADING_Y)},
            {"splash_heading", TextAt(l::SPLASH_COLUMN_X, l::HEADING_Y)},
            {"single_damage", l::PurchaseButton(l::SINGLE_COLUMN_X, 0)},
            {"single_speed", l::PurchaseButton(l::SINGLE_COLUMN_X, 1)},
            {"extra_projectile", l::PurchaseButton(l::SINGLE_COLUMN_X, 2)},
            {"splash_unlock", l::PurchaseButton(l::SPLASH_COLUMN_X, 0)},
            {"splash_damage", l::PurchaseButton(l::SPLASH_COLUMN_X, 0)},
            {"splash_speed", l::PurchaseButton(l::SPLASH_COLUMN_X, 1)},
            {"splash_area", l::PurchaseButton(l::SPLASH_COLUMN_X, 2)},
            {"priority_toggle", l::PriorityToggle(a)},
            {"single_priority_heading", TextAt(a.width - l::PRIORITY_FROM_RIGHT, l::PRIORITY_HEADING_Y)},
            {"splash_priority_heading",
             TextAt(a.width - l::SPLASH_PRIORITY_FROM_RIGHT, l::PRIORITY_HEADING_Y)},
            {"single_priority", l::PriorityBox(a, l::PRIORITY_FROM_RIGHT)},
            {"splash_priority", l::PriorityBox(a, l::SPLASH_PRIORITY_FROM_RIGHT)},
            {"stats_toggle", l::STATS_TOGGLE},
            {"stats_single", TextAt(l::STATS_X, l::STATS_SINGLE_Y[0])},
            {"stats_single_damage", TextAt(l::STATS_X, l::STATS_SINGLE_Y[1])},
            {"stats_single_speed", TextAt(l::STATS_X, l::STATS_SINGLE_Y[2])},
            {"stats_projectiles", TextAt(l::STATS_X, l::STATS_SINGLE_Y[3])},
            {"stats_splash", TextAt(l::STATS_X, l::STATS_SPLASH_Y[0])},
            {"stats_splash_damage", TextAt(l::STATS_X, l::STATS_SPLASH_Y[1])},
            {"stats_splash_speed", TextAt(l::STATS_X, l::STATS_SPLASH_Y[2])},
            {"stats_splash_area", TextAt(l::STATS_X, l::STATS_SPLASH_Y[3])},
            {"game_over_message",
             TextAt(static_cast<int>(over.x), static_cast<int>(over.y) + l::GAME_OVER_MESSAGE_Y)},
            {"restart", {over.x, over.y + l::RESTART_Y, l::PANEL_BUTTON_WIDTH, l::BUTTON_HEIGHT}},
            {"exit", {over.x, over.y + l::EXIT_Y, l::PANEL_BUTTON_WIDTH, l::BUTTON_HEIGHT}},
        };
        // Equal sizes, together with finding each wanted name below, mean that the file has no
        // extra names. This check doesn't stop the test, so the loop can still report which name
        // is absent.
        EXPECT_EQ(places.size(), wanted.size()) << "the file and the interface name different places";
        for (const auto &[name, rect] : wanted) {
            SCOPED_TRACE(name + " on " + std::to_string(a.width) + "x" + std::to_string(a.height));
            auto found = places.find(name);
            // Has to stop the test, because the next line reads through the iterator.
            ASSERT_NE(found, places.end()) << "not in the positions file";
            const auto &f = found->second.fields;
            const bool control = rect.width > 0;
            // Also stops the test, since a shorter list would be indexed past its end below.
            ASSERT_EQ(f.size(), control ? 4u : 2u);
            // The interface works in floats and the file in whole numbers, so the fraction is cut
            // off before comparing.
            EXPECT_EQ(Evaluate(f[0], a), static_cast<int>(rect.x));
            EXPECT_EQ(Evaluate(f[1], a), static_cast<int>(rect.y));
            if (control) {
                EXPECT_EQ(Evaluate(f[2], a), static_cast<int>(rect.width));
                EXPECT_EQ(Evaluate(f[3], a), static_cast<int>(rect.height));
            }
        }
    }
}

} // namespace
