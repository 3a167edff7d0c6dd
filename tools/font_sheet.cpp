/**********************************************************************************************
 *  font_sheet - draws the game's own text through the interface's own text functions, for the
 *  scripted tests' exact text reader (tests/support/read_text.py).
 *
 *  font_sheet glyphs OUT.png     every printable character, once as a status line draws it
 *                                (DrawText at size 24) and once as a button label (raygui at
 *                                size 20 in the game's style); prints one line per character:
 *                                "CODE WIDTH STATUS-X STATUS-Y BUTTON-X BUTTON-Y BUTTON-W BUTTON-H"
 *                                (WIDTH: the font's own glyph width in font pixels)
 *  font_sheet samples OUT.png    texts the interface shows, in both styles; prints one line per
 *                                text: "status X Y TEXT" or "button X Y W H TEXT"
 *
 *  Drawn into an off-screen target of a hidden window, cleared with the field's colour, so the
 *  renderer is the one the game gets on this machine. Run from the project root (the style
 *  file is read from assets/) with a display.
 *
 *  Built for the page too (build/web/extra/font_sheet.html?glyphs or ?samples): there the
 *  sheet is drawn on the canvas itself, frame after frame, as the game draws its text there
 *  (the canvas may be multisampled where a render target is not), for the page driver's
 *  screenshot of a 1400 x 1400 page. The listing goes to the page's log, each line after
 *  "KORVENDAL SHEET: ", and "KORVENDAL SHEET: drawn" follows once the sheet has been shown.
 **********************************************************************************************/
#include "interface/interface.h"
#include "interface/widgets.h"
#include "raylib.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

constexpr Color FIELD = {124, 218, 166, 255}; // the colour the game clears its frame with
constexpr int SHEET_WIDTH = 1400;
constexpr int SHEET_HEIGHT = 1400;

// The texts the interface draws, with every character it uses
static const char *const SAMPLE_TEXTS[] = {
    "Money: 100",
    "Score: 0",
    "Tower health: 20",
    "Level: 10",
    "Single target tower",
    "Splash tower",
    "Splash target tower",
    "Damage: 13",
    "Attack speed: 0.667/s",
    "Projectile count: 4",
    "Area : 1.500",
    "Game over, score: 2589",
    "Upgrades",
    "Close",
    "Target priority",
    "Show tower stats",
    "Damage cost: 10",
    "Attack speed cost: 20",
    "Extra projectiles cost: 150",
    "Unlock cost: 170",
    "Area cost: 40",
    "Closest to tower",
    "Highest health",
    "Lowest health",
    "Strongest",
    "Restart",
    "Exit",
    "100% 3/4 .,: 6789 ABCDEFGHIJKLMNOPQRSTUVWXYZ",
    "abcdefghijklmnopqrstuvwxyz",
};

// Each line of the listing, printed while the sheet is drawn, when it is to be listed
static const char *listPrefix = nullptr;
static void List(const char *format, auto... values)
{
    if (listPrefix == nullptr) return;
    std::printf("%s", listPrefix);
    std::printf(format, values...);
}

static void DrawGlyphs()
{
    const Font font = GetFontDefault();
    for (int code = 33; code < 127; code++) {
        const int k = code - 33;
        const int statusX = 20 + (k % 16) * 40, statusY = 20 + (k / 16) * 40;
        const Rectangle button = {700.0f + static_cast<float>(k % 16) * 44,
                                  20.0f + static_cast<float>(k / 16) * 44, 40, 40};
        const char text[2] = {static_cast<char>(code), '\0'};
        DrawInterfaceText(text, statusX, statusY);
        DrawInterfaceButton(button, text);
        const int width = static_cast<int>(font.recs[GetGlyphIndex(font, code)].width);
        List("%d %d %d %d %d %d %d %d\n", code, width, statusX, statusY, static_cast<int>(button.x),
             static_cast<int>(button.y), static_cast<int>(button.width), static_cast<int>(button.height));
    }
    // The space has no ink: its width is the font's too
    const int space = static_cast<int>(font.recs[GetGlyphIndex(font, ' ')].width);
    List("32 %d 0 0 0 0 0 0\n", space);
}

static void DrawSamples()
{
    int y = 10;
    for (const char *text : SAMPLE_TEXTS) {
        DrawInterfaceText(text, 10, y);
        List("status %d %d %s\n", 10, y, text);
        const Rectangle button = {700, static_cast<float>(y), 600, 40};
        DrawInterfaceButton(button, text);
        List("button %d %d %d %d %s\n", 700, y, 600, 40, text);
        y += 46;
    }
}

#ifdef __EMSCRIPTEN__
static bool pageGlyphs = true; // the page's sheet: the glyphs, or the samples

static void PageFrame()
{
    static int frame = 0;
    listPrefix = frame == 0 ? "KORVENDAL SHEET: " : nullptr;
    BeginDrawing();
    ClearBackground(FIELD);
    if (pageGlyphs)
        DrawGlyphs();
    else
        DrawSamples();
    EndDrawing();
    // The page's loading cover goes with the first frame; the browser shows a frame after it
    // has been drawn, so a later one says the sheet is on the screen
    if (++frame == 1) {
        EM_ASM({
            if (typeof window.korvendalStarted == 'function') window.korvendalStarted();
        });
    }
    if (frame == 3) std::printf("KORVENDAL SHEET: drawn\n");
}

int main()
{
    pageGlyphs = std::strcmp(emscripten_run_script_string("location.search"), "?samples") != 0;
    SetTraceLogLevel(LOG_WARNING);
    InitWindow(SHEET_WIDTH, SHEET_HEIGHT, "font_sheet");
    LoadInterfaceStyle();
    emscripten_set_main_loop(PageFrame, 0, true); // does not return
    return 0;
}
#else
int main(int argc, char **argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "glyphs") != 0 && std::strcmp(argv[1], "samples") != 0)) {
        std::fprintf(stderr, "usage: font_sheet glyphs|samples OUT.png\n");
        return 2;
    }
    SetTraceLogLevel(LOG_WARNING);
    SetConfigFlags(FLAG_WINDOW_HIDDEN);
    InitWindow(320, 240, "font_sheet");
    listPrefix = "";
    LoadInterfaceStyle();
    RenderTexture2D target = LoadRenderTexture(SHEET_WIDTH, SHEET_HEIGHT);
    BeginTextureMode(target);
    ClearBackground(FIELD);
    if (std::strcmp(argv[1], "glyphs") == 0)
        DrawGlyphs();
    else
        DrawSamples();
    EndTextureMode();

    Image sheet = LoadImageFromTexture(target.texture);
    ImageFlipVertical(&sheet); // render targets are stored bottom row first
    const bool saved = ExportImage(sheet, argv[2]);
    UnloadImage(sheet);
    UnloadRenderTexture(target);
    CloseWindow();
    return saved ? 0 : 1;
}
#endif
