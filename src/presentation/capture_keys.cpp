/**********************************************************************************************
 *  capture_keys.cpp - the capture keys' filter in GLFW's key callback
 **********************************************************************************************/
#include "presentation/capture_keys.h"

#include "raylib.h"

#include <GLFW/glfw3.h>

// A GLFW key callback set in front of raylib's turns F12 presses into two flags, which the Take
// functions read and clear. Other keys go on to the callback it displaced. Several presses between
// two calls count as one.
static bool recordingPressed = false;
static bool screenshotPressed = false;
static GLFWwindow *filteredWindow = nullptr;
static GLFWkeyfun raylibKeyCallback = nullptr;

// Ctrl+F12 records, a plain F12 takes a screenshot; every other key goes on to raylib
static void FilterCaptureKeys(GLFWwindow *window, int key, int scancode, int action, int mods)
{
    if (key == GLFW_KEY_F12) {
        if (action == GLFW_PRESS) {
            // Either sign of Ctrl is enough: the event's own modifier bits or the key state raylib
            // keeps.
            const bool control =
                (mods & GLFW_MOD_CONTROL) != 0 || IsKeyDown(KEY_LEFT_CONTROL) || IsKeyDown(KEY_RIGHT_CONTROL);
            if (control)
                recordingPressed = true;
            else
                screenshotPressed = true;
        }
        // Repeats and releases of F12 stop here too, setting no flag.
        return;
    }
    if (raylibKeyCallback != nullptr) raylibKeyCallback(window, key, scancode, action, mods);
}

void InstallCaptureKeys()
{
    GLFWwindow *window = glfwGetCurrentContext();
    if (window == nullptr || window == filteredWindow) return;
    GLFWkeyfun previous = glfwSetKeyCallback(window, FilterCaptureKeys);
    // Kept as its own predecessor, the filter would call itself without end on the next ordinary
    // key.
    if (previous != FilterCaptureKeys) raylibKeyCallback = previous;
    filteredWindow = window;
}

bool TakeScreenshotPress()
{
    const bool pressed = screenshotPressed;
    screenshotPressed = false;
    return pressed;
}

bool TakeRecordingPress()
{
    const bool pressed = recordingPressed;
    recordingPressed = false;
    return pressed;
}
