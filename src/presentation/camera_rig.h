/**********************************************************************************************
 *  camera_rig.h - the player's camera, eased toward where the keys and wheel send it
 **********************************************************************************************/
#pragma once

#include "raylib.h"

constexpr float CAMERA_PAN_SPEED = 10.0f;
constexpr float CAMERA_WHEEL_STEP = 5.0f;
constexpr float CAMERA_EASE_RATE = 6.0f;

struct CameraRig {
    Camera3D camera;
    Vector3 desiredPosition;
    Vector3 desiredTarget;
};

// The player's camera controls as read in one frame
struct CameraInput {
    bool panLeft;  // A: toward +x
    bool panRight; // D: toward -x
    bool panUp;    // W: toward +z
    bool panDown;  // S: toward -z
    float wheel;   // mouse wheel movement (a pinch's too, in notches); positive lowers the camera
    Vector2 drag;  // a finger's drag across the field: ground units toward +x and +z
};

// What a touch screen did in one frame: a finger dragged across the field, in screen pixels
// (right, down), and a pinch, in wheel notches (spread: positive, as the wheel turned up)
struct CameraTouch {
    Vector2 dragPixels;
    float pinchNotches;
};

// What the player did to the camera in one frame, as the frame's input holds it: the pan keys
// (W, A, S, D), the wheel in notches, a touch screen's drag and pinch, and the height in pixels
// of the screen the drag was made on
struct CameraControls {
    bool panLeft;
    bool panRight;
    bool panUp;
    bool panDown;
    float wheel;
    CameraTouch touch;
    int screenHeight;
};

extern CameraRig cameraRig;

void InitCameraRig();
// The frame's keys, wheel, drag and pinch (none by default); easing; then the per-frame light
// and view uploads
void UpdateCameraRig(float dt, CameraControls controls = {});
void StepCameraRig(CameraRig &rig, CameraInput input, float dt); // panning, height and easing only
// Ground units a screen pixel spans at the camera's target, on a screen screenHeight pixels tall
float GroundPerPixel(const CameraRig &rig, int screenHeight);
