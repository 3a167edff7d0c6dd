/**********************************************************************************************
 *  widgets.h - the drawing helpers every part of the interface shares, and the interface scale
 *
 *  The layout is given in the design's pixels (layout.h). Every helper here multiplies them by
 *  the interface scale s before drawing, and raygui's style sizes are scaled with them, so the
 *  controls are drawn, and pressed, at s times the design's size. At s = 1 every position is
 *  the design's, pixel for pixel.
 **********************************************************************************************/
#pragma once

#include "raylib.h"

constexpr int INTERFACE_TEXT_SIZE = 24;

// The extent the design's layout needs, in its own pixels: the status column and the panels
// side by side, and the statistics panel's last line
constexpr float LAYOUT_WIDTH = 890.0f;
constexpr float LAYOUT_HEIGHT = 680.0f;
// s moves in halves, never below a half: the built-in bitmap font's pixels then fall on fifths
// of a screen pixel (status lines) or on whole pixels (labels) at every scale, as they do at
// the design's size, so its letters are drawn whole and alike wherever they stand. (Finer
// steps give labels fractional font pixels, which a browser's multisampled canvas draws with
// blended edges.)
constexpr float INTERFACE_SCALE_STEP = 0.5f;
constexpr float LEAST_INTERFACE_SCALE = 0.5f;
// Below half the screen's density the status lines would be under 12 of its points: unreadable
constexpr float LEAST_SCALE_PER_DENSITY = 0.5f;

struct InterfaceScale {
    float scale; // design pixels to screen pixels
    bool fits;   // false: the layout does not fit readably, even at the least scale
};

// The scale for a screen of width x height pixels at the given density (screen pixels per
// point: a browser's devicePixelRatio, a monitor's content scale): the density, taken down
// to a step of INTERFACE_SCALE_STEP, and further where the layout would not fit; never below
// LEAST_INTERFACE_SCALE
InterfaceScale ChooseInterfaceScale(int width, int height, float density);
void SetInterfaceScale(float scale); // raygui's style sizes follow; call after the style is loaded
float GetInterfaceScale();
int Scaled(float designPixels);     // design pixels to screen pixels, rounded
int ScaledTextSize(int designSize); // a text size at the scale, rounded to an even size
Rectangle Scaled(Rectangle designBounds);

// The controls drawn in the last frame, in screen pixels: whether a point lies on one (a touch
// there works the control and does not move the camera)
void ForgetDrawnControls(); // at the start of each frame's interface
bool InterfaceControlAt(Vector2 screenPoint);
// Where the nth (from 1) control drawn in the last frame whose label begins with `label` stands
// (a drop-down's label is the item it shows): the centre of its box, or with item >= 0 of that
// item (from 0) of its open list. False when there is no such control. A hand-written replay
// points at controls this way, on any screen.
bool FindDrawnControl(const char *label, int nth, int item, Vector2 &centre);

void DrawInterfaceText(const char *text, int x, int y);        // DrawText at size 24 x s in BLACK
bool DrawInterfaceButton(Rectangle bounds, const char *label); // GuiButton; true when released on it
// GuiDropdownBox; true when pressed (the list opens or closes)
bool DrawInterfaceDropdown(Rectangle bounds, const char *items, int *active, bool editMode);
