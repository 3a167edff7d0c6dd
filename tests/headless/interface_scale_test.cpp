// The interface scale chosen for screens from a phone to a 4K monitor, and raygui's style sizes
// following it
#include "interface/interface.h"
#include "interface/widgets.h"
#include "raygui.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

struct Screen {
    const char *name;
    int width, height; // screen pixels
    float density;
    float scale;
    bool fits;
};

TEST(ChooseInterfaceScale, FromAPhoneToA4KMonitor)
{
    const Screen screens[] = {
        {"1280 x 720 at density 1: the design's pixels", 1280, 720, 1.0f, 1.0f, true},
        {"1920 x 1080 at density 1", 1920, 1080, 1.0f, 1.0f, true},
        {"a 4K monitor at 200 %", 3840, 2160, 2.0f, 2.0f, true},
        {"1080p at 200 %: 2 would not fit", 1920, 1080, 2.0f, 1.5f, true},
        {"1440 x 900 laptop at 2", 2880, 1800, 2.0f, 2.0f, true},
        {"a phone held sideways, 844 x 390 at 3", 2532, 1170, 3.0f, 1.5f, true},
        {"a tablet held upright, 768 x 1024 at 2", 1536, 2048, 2.0f, 1.5f, true},
        {"a phone held upright, 390 x 844 at 3: unreadable", 1170, 2532, 3.0f, 1.0f, false},
        {"125 %: down to the half below", 2400, 1350, 1.25f, 1.0f, true},
        {"a browser window of 1000 x 640 at density 1", 1000, 640, 1.0f, 0.5f, true},
        {"a small window at density 1", 640, 480, 1.0f, 0.5f, true},
        {"a window too small even at the least scale", 400, 300, 1.0f, 0.5f, false},
        {"a page zoomed out to 30 %: never below a half", 1280, 720, 0.3f, 0.5f, true},
    };
    for (const Screen &s : screens) {
        const InterfaceScale chosen = ChooseInterfaceScale(s.width, s.height, s.density);
        EXPECT_EQ(chosen.scale, s.scale) << s.name;
        EXPECT_EQ(chosen.fits, s.fits) << s.name;
    }
}

TEST(SetInterfaceScale, StyleSizesFollowAndComeBackExactly)
{
    // The game's style, from the project's assets wherever the test runs: text 20, spacing 1,
    // borders 2, arrow padding 16
    const std::string root =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().string() + "/";
    LoadInterfaceStyle(root.c_str());
    ASSERT_EQ(GuiGetStyle(DEFAULT, TEXT_SIZE), 20);

    SetInterfaceScale(1.5f);
    EXPECT_EQ(GuiGetStyle(DEFAULT, TEXT_SIZE), 30);
    EXPECT_EQ(GuiGetStyle(BUTTON, BORDER_WIDTH), 3);
    EXPECT_EQ(GuiGetStyle(DROPDOWNBOX, ARROW_PADDING), 24);
    EXPECT_EQ(Scaled(Rectangle{80, 350, 230, 40}).y, 525.0f);

    SetInterfaceScale(0.5f);
    EXPECT_EQ(GuiGetStyle(DEFAULT, TEXT_SIZE), 10);
    EXPECT_EQ(ScaledTextSize(INTERFACE_TEXT_SIZE), 12);

    // The style loaded again at scale 2 is taken to it, and back at 1 it is the file's own
    SetInterfaceScale(2.0f);
    LoadInterfaceStyle(root.c_str());
    EXPECT_EQ(GuiGetStyle(DEFAULT, TEXT_SIZE), 40);
    EXPECT_EQ(GuiGetStyle(DROPDOWNBOX, DROPDOWN_ITEMS_SPACING), 4);
    SetInterfaceScale(1.0f);
    EXPECT_EQ(GuiGetStyle(DEFAULT, TEXT_SIZE), 20);
    EXPECT_EQ(GuiGetStyle(DEFAULT, TEXT_SPACING), 1);
    EXPECT_EQ(GuiGetStyle(BUTTON, BORDER_WIDTH), 2);
    EXPECT_EQ(GuiGetStyle(DROPDOWNBOX, ARROW_PADDING), 16);
}

} // namespace
