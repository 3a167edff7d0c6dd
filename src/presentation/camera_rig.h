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

extern CameraRig cameraRig;

void InitCameraRig();
void UpdateCameraRig(float dt);  // input, easing, then the per-frame light and view uploads
