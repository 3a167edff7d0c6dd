/**********************************************************************************************
 *  widgets.cpp - text and buttons of the interface, each also noted for tests that read labels,
 *  drawn at the interface scale
 **********************************************************************************************/
#include "interface/widgets.h"

#include "interface/interface.h"
#include "raygui.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

std::vector<std::string> *drawnTextLog = nullptr;

//----------------------------------------------------------------------------------
// The interface scale
//----------------------------------------------------------------------------------
static float interfaceScale = 1.0f;

// raygui's style sizes in pixels, which grow with the interface: every control's border and
// padding, the text's size and spacing, the drop-down's arrow place and item gap
struct StyleSize {
    int control;
    int property;
};
constexpr int SCALED_CONTROLS = 16; // raygui's standard controls
static constexpr std::array<StyleSize, 2 * SCALED_CONTROLS + 4> SizesOfStyle()
{
    std::array<StyleSize, 2 * SCALED_CONTROLS + 4> sizes{};
    for (int control = 0; control < SCALED_CONTROLS; control++) {
        sizes[static_cast<size_t>(2 * control)] = {control, BORDER_WIDTH};
        sizes[static_cast<size_t>(2 * control + 1)] = {control, TEXT_PADDING};
    }
    sizes[2 * SCALED_CONTROLS] = {DEFAULT, TEXT_SIZE};
    sizes[2 * SCALED_CONTROLS + 1] = {DEFAULT, TEXT_SPACING};
    sizes[2 * SCALED_CONTROLS + 2] = {DROPDOWNBOX, ARROW_PADDING};
    sizes[2 * SCALED_CONTROLS + 3] = {DROPDOWNBOX, DROPDOWN_ITEMS_SPACING};
    return sizes;
}
static constexpr auto STYLE_SIZES = SizesOfStyle();
static std::array<int, STYLE_SIZES.size()> styleSizesAtOne{}; // the style's own sizes, at s = 1

InterfaceScale ChooseInterfaceScale(int width, int height, float density)
{
    const float fit =
        std::min(static_cast<float>(width) / LAYOUT_WIDTH, static_cast<float>(height) / LAYOUT_HEIGHT);
    const float wanted = std::min(density, fit);
    const float scale =
        std::max(LEAST_INTERFACE_SCALE, std::floor(wanted / INTERFACE_SCALE_STEP) * INTERFACE_SCALE_STEP);
    return {scale, scale <= fit && scale >= density * LEAST_SCALE_PER_DENSITY};
}

int Scaled(float designPixels) { return static_cast<int>(std::lround(designPixels * interfaceScale)); }

int ScaledTextSize(int designSize)
{
    return 2 * static_cast<int>(std::lround(static_cast<float>(designSize) * interfaceScale / 2.0f));
}

Rectangle Scaled(Rectangle b)
{
    return {static_cast<float>(Scaled(b.x)), static_cast<float>(Scaled(b.y)),
            static_cast<float>(Scaled(b.width)), static_cast<float>(Scaled(b.height))};
}

float GetInterfaceScale() { return interfaceScale; }

void SetInterfaceScale(float scale)
{
    if (scale == interfaceScale) return;
    if (interfaceScale == 1.0f) // the style stands at its own sizes: note them before they change
        for (size_t i = 0; i < STYLE_SIZES.size(); i++)
            styleSizesAtOne[i] = GuiGetStyle(STYLE_SIZES[i].control, STYLE_SIZES[i].property);
    interfaceScale = scale;
    for (size_t i = 0; i < STYLE_SIZES.size(); i++) {
        const StyleSize size = STYLE_SIZES[i];
        const bool text = size.control == DEFAULT && size.property == TEXT_SIZE;
        GuiSetStyle(size.control, size.property,
                    text ? ScaledTextSize(styleSizesAtOne[i])
                         : Scaled(static_cast<float>(styleSizesAtOne[i])));
    }
    GuiSetIconScale(static_cast<unsigned int>(std::max(1L, std::lround(scale))));
}

//----------------------------------------------------------------------------------
// The controls of the frame
//----------------------------------------------------------------------------------
constexpr size_t MAX_DRAWN_CONTROLS = 32; // the interface draws at most a dozen at once
constexpr size_t CONTROL_LABEL_SIZE = 64;
// Each control: where it covers (a drop-down with its open list), its box, its label (a
// drop-down's: the item it shows) and whether it is a drop-down
struct DrawnControl {
    Rectangle covered;
    Rectangle box;
    std::array<char, CONTROL_LABEL_SIZE> label;
    bool dropdown;
};
static std::array<DrawnControl, MAX_DRAWN_CONTROLS> drawnControls{};
static size_t drawnControlCount = 0;

void ForgetDrawnControls() { drawnControlCount = 0; }

static void NoteControl(Rectangle covered, Rectangle box, const char *label, bool dropdown)
{
    if (drawnControlCount >= drawnControls.size()) return;
    DrawnControl &c = drawnControls[drawnControlCount++];
    c.covered = covered;
    c.box = box;
    std::snprintf(c.label.data(), c.label.size(), "%s", label);
    c.dropdown = dropdown;
}

bool InterfaceControlAt(Vector2 screenPoint)
{
    for (size_t i = 0; i < drawnControlCount; i++)
        if (CheckCollisionPointRec(screenPoint, drawnControls[i].covered)) return true;
    return false;
}

bool FindDrawnControl(const char *label, int nth, int item, Vector2 &centre)
{
    const size_t length = std::strlen(label);
    int seen = 0;
    for (size_t i = 0; i < drawnControlCount; i++) {
        const DrawnControl &c = drawnControls[i];
        if (std::strncmp(c.label.data(), label, length) != 0 || ++seen != nth) continue;
        if (item >= 0 && !c.dropdown) return false;
        const float gap = static_cast<float>(GuiGetStyle(DROPDOWNBOX, DROPDOWN_ITEMS_SPACING));
        // An open list's items hang below the box, each a box's height and the gap apart
        const float down = (item >= 0) ? static_cast<float>(item + 1) * (c.box.height + gap) : 0.0f;
        centre = Vector2{c.box.x + c.box.width / 2.0f, c.box.y + down + c.box.height / 2.0f};
        return true;
    }
    return false;
}

//----------------------------------------------------------------------------------
// Drawing
//----------------------------------------------------------------------------------
void DrawInterfaceText(const char *text, int x, int y)
{
    if (drawnTextLog != nullptr) drawnTextLog->emplace_back(text);
    DrawText(text, Scaled(static_cast<float>(x)), Scaled(static_cast<float>(y)),
             ScaledTextSize(INTERFACE_TEXT_SIZE), BLACK);
}

bool DrawInterfaceButton(Rectangle bounds, const char *label)
{
    if (drawnTextLog != nullptr) drawnTextLog->emplace_back(label);
    NoteControl(Scaled(bounds), Scaled(bounds), label, false);
    return GuiButton(Scaled(bounds), label);
}

bool DrawInterfaceDropdown(Rectangle bounds, const char *items, int *active, bool editMode)
{
    if (drawnTextLog != nullptr) drawnTextLog->emplace_back(items);
    Rectangle screen = Scaled(bounds);
    // Open, its list of items hangs below the box, each a box's height and the style's gap apart
    Rectangle covered = screen;
    if (editMode) {
        const float itemCount = static_cast<float>(std::count(items, items + std::strlen(items), ';') + 1);
        covered.height =
            (itemCount + 1.0f) *
            (screen.height + static_cast<float>(GuiGetStyle(DROPDOWNBOX, DROPDOWN_ITEMS_SPACING)));
    }
    // Its label is the item it shows, as the player reads it
    std::array<char, CONTROL_LABEL_SIZE> shown{};
    const char *item = items;
    for (int i = 0; i < *active && item != nullptr; i++) {
        item = std::strchr(item, ';');
        if (item != nullptr) item++;
    }
    if (item != nullptr) {
        const size_t length = std::min(std::strcspn(item, ";"), shown.size() - 1);
        std::memcpy(shown.data(), item, length);
    }
    NoteControl(covered, screen, shown.data(), true);
    return GuiDropdownBox(screen, items, active, editMode);
}
