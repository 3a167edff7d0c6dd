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
    float wheel;   // mouse wheel movement; positive lowers the camera
};

extern CameraRig cameraRig;

void InitCameraRig();
void UpdateCameraRig(float dt); // input, easing, then the per-frame light and view uploads
void StepCameraRig(CameraRig &rig, CameraInput input, float dt); // panning, height and easing only
