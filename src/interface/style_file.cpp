/**********************************************************************************************
 *  style_file.cpp - loading the GUI style file, and the check that makes a broken one harmless
 *
 *  raygui's loader writes every property straight into its style table without a range check,
 *  and trusts the sizes of a binary style's font block. A damaged file could so write outside
 *  the table or read past its buffers; such a file is skipped and the default style stays.
 **********************************************************************************************/
#include "interface/interface.h"
#include "interface/widgets.h"
#include "raygui.h"
#include "raylib.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// raygui's own table and line buffer sizes (raygui_impl.c)
extern "C" const int raygui_style_controls;
extern "C" const int raygui_style_properties;
extern "C" const int raygui_style_line_size;
constexpr int32_t MAX_STYLE_GLYPHS = 65536;

static bool IsStyleProperty(int control, int property)
{
    return control >= 0 && control < raygui_style_controls && property >= 0 &&
           property < raygui_style_properties;
}

// The text form, read line by line exactly as raygui reads it: a property line that does not
// parse keeps the ids of the line before, as raygui's loader does
static bool TextStyleIsSafe(std::FILE *file)
{
    std::vector<char> buffer(static_cast<size_t>(raygui_style_line_size), '\0');
    int control = 0;
    int property = 0;
    unsigned int value = 0;
    while (std::fgets(buffer.data(), raygui_style_line_size, file) != nullptr) {
        if (buffer[0] != 'p') continue;
        std::sscanf(buffer.data(), "p %d %d 0x%x", &control, &property, &value);
        if (!IsStyleProperty(control, property)) return false;
    }
    return true;
}

static bool ReadInt32(const std::vector<unsigned char> &data, size_t &at, int32_t &out)
{
    if (data.size() - at < sizeof(int32_t)) return false;
    std::memcpy(&out, data.data() + at, sizeof(int32_t));
    at += sizeof(int32_t);
    return true;
}

static bool ReadInt16(const std::vector<unsigned char> &data, size_t &at, int16_t &out)
{
    if (data.size() - at < sizeof(int16_t)) return false;
    std::memcpy(&out, data.data() + at, sizeof(int16_t));
    at += sizeof(int16_t);
    return true;
}

// The binary form: signature, property table, then an optional embedded font
static bool BinaryStyleIsSafe(const std::vector<unsigned char> &data)
{
    if (data.size() < 12 || std::memcmp(data.data(), "rGS ", 4) != 0) return true; // not read at all

    size_t at = 8;
    int32_t propertyCount = 0;
    ReadInt32(data, at, propertyCount);
    for (int32_t i = 0; i < propertyCount; i++) {
        int16_t control = 0;
        int16_t property = 0;
        int32_t value = 0;
        if (!ReadInt16(data, at, control) || !ReadInt16(data, at, property) || !ReadInt32(data, at, value))
            return false;
        if (!IsStyleProperty(control, property)) return false;
    }

    int32_t fontDataSize = 0;
    if (!ReadInt32(data, at, fontDataSize) || fontDataSize <= 0) return true; // no font block

    int32_t baseSize = 0, glyphCount = 0, fontType = 0;
    int32_t whiteRec[4] = {0};
    int32_t uncompressedSize = 0, compressedSize = 0, width = 0, height = 0, format = 0;
    bool header =
        ReadInt32(data, at, baseSize) && ReadInt32(data, at, glyphCount) && ReadInt32(data, at, fontType);
    for (int32_t &v : whiteRec)
        header = header && ReadInt32(data, at, v);
    header = header && ReadInt32(data, at, uncompressedSize) && ReadInt32(data, at, compressedSize) &&
             ReadInt32(data, at, width) && ReadInt32(data, at, height) && ReadInt32(data, at, format);
    if (!header) return false;
    if (glyphCount <= 0 || glyphCount > MAX_STYLE_GLYPHS || width <= 0 || height <= 0 ||
        format < PIXELFORMAT_UNCOMPRESSED_GRAYSCALE || format > PIXELFORMAT_COMPRESSED_ASTC_8x8_RGBA)
        return false;
    // The atlas upload reads a full image from the buffer the loader fills
    if (uncompressedSize != GetPixelDataSize(width, height, format)) return false;

    bool compressed = compressedSize < uncompressedSize;
    int32_t stored = compressed ? compressedSize : uncompressedSize;
    if (stored <= 0 || data.size() - at < static_cast<size_t>(stored)) return false;
    if (compressed) {
        int unpackedSize = 0;
        unsigned char *unpacked = DecompressData(data.data() + at, stored, &unpackedSize);
        MemFree(unpacked);
        if (unpacked == nullptr || unpackedSize != uncompressedSize) return false;
    }
    at += static_cast<size_t>(stored);

    // Then a rectangle and a glyph record (16 bytes each) per glyph
    return (data.size() - at) / 32 >= static_cast<size_t>(glyphCount);
}

bool StyleFileIsSafe(const char *fileName)
{
    std::FILE *file = std::fopen(fileName, "rb");
    if (file == nullptr) return true; // raygui reads nothing

    std::vector<char> first(static_cast<size_t>(raygui_style_line_size), '\0');
    bool text = std::fgets(first.data(), raygui_style_line_size, file) != nullptr && first[0] == '#';
    std::rewind(file);
    bool safe = true;
    if (text) {
        safe = TextStyleIsSafe(file);
    } else {
        std::vector<unsigned char> data;
        unsigned char chunk[4096];
        size_t got = 0;
        while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
            data.insert(data.end(), chunk, chunk + got);
        safe = BinaryStyleIsSafe(data);
    }
    std::fclose(file);
    return safe;
}

void LoadInterfaceStyle(const char *assetRoot)
{
    // A copy of its own: raygui's loader formats text through the same few buffers
    const std::string file = std::string(assetRoot) + STYLE_FILE;
    // The file holds the sizes at scale 1: loaded at that scale, then taken to the current one
    const float scale = GetInterfaceScale();
    SetInterfaceScale(1.0f);
    if (StyleFileIsSafe(file.c_str())) GuiLoadStyle(file.c_str());
    SetInterfaceScale(scale);
}
