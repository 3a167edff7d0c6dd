// The GUI style file: ours loads and reads well on the field; a damaged one is never handed to raygui
#include "interface/interface.h"
#include "raygui.h"
#include "raylib.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Checks which style files StyleFileIsSafe accepts and whether the project's own style has enough
// contrast to be read. The helpers build text and binary styles in memory, some of them damaged on
// purpose, and WriteTemp puts them on disk because the check takes a path. The last test loads the
// real style into raygui and measures the colours that GuiGetStyle then returns.
const std::filesystem::path PROJECT_ROOT =
    std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();

// Binary mode keeps the bytes as given. The same name gives the same path and overwrites it, so
// names must differ within a table of cases.
std::string WriteTemp(const std::string &name, const std::string &bytes)
{
    std::filesystem::path path = std::filesystem::temp_directory_path() / ("korvendal_style_" + name);
    std::FILE *file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return path.string();
}

// Appends the value in the machine's own byte order. Callers name the type because it sets the
// width: Put<int16_t>(out, 400) adds two bytes, although 400 is an int.
template <typename T> void Put(std::string &out, T value)
{
    out.append(reinterpret_cast<const char *>(&value), sizeof(T));
}

// Builds a 12-byte header, 8 bytes for each property and a closing 4-byte font flag. The declared
// count is passed apart from the list so that a file can promise more than it holds, as with 5000
// declared and one present.
std::string BinaryStyle(std::vector<std::array<int16_t, 2>> properties, int32_t declaredCount)
{
    std::string out = "rGS ";
    Put<int16_t>(out, 400);
    Put<int16_t>(out, 0);
    Put<int32_t>(out, declaredCount);
    for (auto [control, property] : properties) {
        Put<int16_t>(out, control);
        Put<int16_t>(out, property);
        Put<uint32_t>(out, 0x112233ffu);
    }
    Put<int32_t>(out, 0); // no font
    return out;
}

// A binary style with a font block whose atlas is declared w × h grayscale but holds `stored` bytes
std::string BinaryStyleWithFont(int32_t width, int32_t height, int32_t stored, int32_t glyphs)
{
    std::string out = BinaryStyle({}, 0);
    // Takes off the 4-byte "no font" flag that BinaryStyle ends with, so that the font block
    // stands in its place.
    out.resize(out.size() - 4);
    Put<int32_t>(out, 1); // font data present
    Put<int32_t>(out, 10);
    Put<int32_t>(out, glyphs);
    Put<int32_t>(out, 0);
    for (int i = 0; i < 4; i++)
        Put<int32_t>(out, 0);
    // Both sizes follow from the declared width and height, not from the bytes stored: 64 x 64
    // declares 4096 even when only 100 follow.
    Put<int32_t>(out, width * height);
    Put<int32_t>(out, width * height);
    Put<int32_t>(out, width);
    Put<int32_t>(out, height);
    Put<int32_t>(out, PIXELFORMAT_UNCOMPRESSED_GRAYSCALE);
    out.append(static_cast<size_t>(stored), '\x7f');
    out.append(static_cast<size_t>(glyphs) * 32, '\0');
    return out;
}

TEST(StyleFile, ShippedStyleIsSafe) { EXPECT_TRUE(StyleFileIsSafe((PROJECT_ROOT / STYLE_FILE).c_str())); }

TEST(StyleFile, WhichFilesAreHandedToRaygui)
{
    struct Case {
        const char *name;
        std::string bytes;
        bool safe;
    };
    const std::string header = "# style\n";
    // The cases sit on the edges of the ranges: control 15 and property 23 pass, control 16 and
    // property 24 do not. Files with nothing to apply, such as an empty one, count as safe.
    const Case cases[] = {
        {"empty", "", true},
        {"text_ok", header + "p 00 02 0x112233ff\np 15 23 0x00000001\n", true},
        {"text_comment_only", header + "# nothing here\n", true},
        {"text_bad_control", header + "p 16 00 0x112233ff\n", false},
        {"text_negative_property", header + "p 01 -1 0x112233ff\n", false},
        {"text_huge_property", header + "p 00 900000 0x112233ff\n", false},
        {"text_unparsed_keeps_ids", header + "p 02 03 0x1\np zz\n", true},
        {"text_garbage_lines", header + "hello\n\x01\x02\nfoo bar\n", true},
        {"binary_ok", BinaryStyle({{0, 1}, {2, 12}}, 2), true},
        {"binary_bad_control", BinaryStyle({{0, 1}, {40, 2}}, 2), false},
        {"binary_bad_property", BinaryStyle({{3, 24}}, 1), false},
        {"binary_truncated_table", BinaryStyle({{0, 1}}, 5000), false},
        {"binary_wrong_signature", "XYZW0000", true},
        {"binary_font_ok", BinaryStyleWithFont(8, 8, 64, 4), true},
        {"binary_font_short_atlas", BinaryStyleWithFont(64, 64, 100, 4), false},
        {"binary_font_no_glyphs", BinaryStyleWithFont(8, 8, 64, 0), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StyleFileIsSafe(WriteTemp(c.name, c.bytes).c_str()), c.safe);
    }
    EXPECT_TRUE(StyleFileIsSafe("/nonexistent/korvendal/style.rgs"));
}

// WCAG contrast ratio of two colours
double Luminance(Color c)
{
    // Undoes the sRGB encoding of one channel: values up to 10 take the straight line, from 11 on
    // the power curve. 0 gives 0 and 255 gives 1.
    auto channel = [](unsigned char v) {
        double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

// The lighter colour goes on top, so the order of the arguments does not matter. The result runs
// from 1 for equal colours to 21 for black and white.
double Contrast(Color a, Color b)
{
    double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(StyleFile, ShippedStyleReadsClearlyOnTheField)
{
    GuiLoadStyle((PROJECT_ROOT / STYLE_FILE).c_str());
    const Color field = {124, 218, 166, 255};

    // Label text on its base in every state a player sees, for buttons and drop-downs
    for (int control : {BUTTON, DROPDOWNBOX}) {
        // raygui keeps border, base and text colour together for each state, so a step of 3 goes
        // from normal to focused to pressed. The disabled state is left out.
        for (int state = 0; state < 3; state++) {
            SCOPED_TRACE(control * 10 + state);
            Color base = GetColor(GuiGetStyle(control, BASE_COLOR_NORMAL + state * 3));
            Color text = GetColor(GuiGetStyle(control, TEXT_COLOR_NORMAL + state * 3));
            EXPECT_GE(Contrast(text, base), 7.0);
        }
    }
    // Unselected items of an open list lie on the panel background
    Color panel = GetColor(GuiGetStyle(DEFAULT, BACKGROUND_COLOR));
    EXPECT_GE(Contrast(GetColor(GuiGetStyle(DROPDOWNBOX, TEXT_COLOR_NORMAL)), panel), 7.0);
    // A closed button stands out from the green field
    EXPECT_GE(Contrast(GetColor(GuiGetStyle(BUTTON, BASE_COLOR_NORMAL)), field), 3.0);
    EXPECT_GE(GuiGetStyle(DEFAULT, TEXT_SIZE), 10);
}

} // namespace
