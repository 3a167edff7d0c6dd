/**********************************************************************************************
 *  widgets.cpp - text and buttons of the interface, each also noted for tests that read labels
 **********************************************************************************************/
#include "interface/widgets.h"

#include "interface/interface.h"
#include "raygui.h"

std::vector<std::string> *drawnTextLog = nullptr;

void DrawInterfaceText(const char *text, int x, int y)
{
    if (drawnTextLog != nullptr) drawnTextLog->emplace_back(text);
    DrawText(text, x, y, INTERFACE_TEXT_SIZE, BLACK);
}

bool DrawInterfaceButton(Rectangle bounds, const char *label)
{
    if (drawnTextLog != nullptr) drawnTextLog->emplace_back(label);
    return GuiButton(bounds, label);
}
