/**********************************************************************************************
 *  camera_rig.cpp - panning, raising and easing the player's camera
 **********************************************************************************************/
#include "presentation/camera_rig.h"

#include "presentation/lighting.h"
#include "raymath.h"

#include <cmath>
#include <initializer_list>

CameraRig cameraRig;

void InitCameraRig()
{
    cameraRig.camera.position = Vector3{0.0f, 50.0f, -10.0f};
    cameraRig.camera.target = Vector3{0.0f, 8.0f, 0.0f};
    cameraRig.camera.up = Vector3{0.0f, 1.6f, 0.0f};
    cameraRig.camera.fovy = 45.0f;
    cameraRig.camera.projection = CAMERA_PERSPECTIVE;
    cameraRig.desiredPosition = cameraRig.camera.position;
    cameraRig.desiredTarget = cameraRig.camera.target;
}

// Position and target eased toward their goals by the share k of the remaining gap
static Vector3 Ease(Vector3 current, Vector3 goal, float k)
{
    return Vector3{current.x + (goal.x - current.x) * k, current.y + (goal.y - current.y) * k,
                   current.z + (goal.z - current.z) * k};
}

void StepCameraRig(CameraRig &rig, CameraInput input, float dt)
{
    const float step = CAMERA_PAN_SPEED * dt;

    // A wins over D, W over S; the goals move together so the view direction never changes
    float panX = 0.0f;
    if (input.panLeft)
        panX = step;
    else if (input.panRight)
        panX = -step;
    float panZ = 0.0f;
    if (input.panUp)
        panZ = step;
    else if (input.panDown)
        panZ = -step;
    const float lift = -input.wheel * CAMERA_WHEEL_STEP; // per notch, not scaled by dt
    panX += input.drag.x;
    panZ += input.drag.y;

    for (Vector3 *goal : {&rig.desiredPosition, &rig.desiredTarget}) {
        goal->x += panX;
        goal->y += lift;
        goal->z += panZ;
    }

    const float k = CAMERA_EASE_RATE * dt;
    rig.camera.position = Ease(rig.camera.position, rig.desiredPosition, k);
    rig.camera.target = Ease(rig.camera.target, rig.desiredTarget, k);
}

float GroundPerPixel(const CameraRig &rig, int screenHeight)
{
    if (screenHeight <= 0) return 0.0f;
    const float distance = Vector3Distance(rig.camera.position, rig.camera.target);
    return 2.0f * distance * std::tan(rig.camera.fovy * DEG2RAD / 2.0f) / static_cast<float>(screenHeight);
}

void UpdateCameraRig(float dt, CameraControls controls)
{
    CameraInput input = {};
    input.panLeft = controls.panLeft;
    input.panRight = controls.panRight;
    input.panUp = controls.panUp;
    input.panDown = controls.panDown;
    input.wheel = controls.wheel + controls.touch.pinchNotches;
    // The field follows the finger: a drag to the right slides it right, as A does (toward +x);
    // a drag down slides it down, as W does (toward +z)
    const float perPixel = GroundPerPixel(cameraRig, controls.screenHeight);
    const Vector2 drag = controls.touch.dragPixels;
    input.drag = Vector2{drag.x * perPixel, drag.y * perPixel};
    StepCameraRig(cameraRig, input, dt);

    UpdateCamera(&cameraRig.camera, CAMERA_CUSTOM); // leaves the camera as the rig set it

    UploadSceneLight(lightingShader, mainLight);
    UploadViewPosition(lightingShader, cameraRig.camera.position);
}
