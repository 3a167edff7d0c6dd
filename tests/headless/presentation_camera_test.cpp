// The camera rig's panning, wheel and easing, without a window
#include "presentation/camera_rig.h"

#include <gtest/gtest.h>

namespace {

// Drives the camera rig with made-up input and a fixed frame time, and compares its goals and its
// camera with worked-out numbers. Input moves the desired position and target, and the camera then
// closes part of the gap to them within the same StepCameraRig call. Tests that step the rig do so
// on a copy from RestingRig, so no test depends on what another left behind.
constexpr float CAPPED_DT = 0.0167f;

// Clears the shared cameraRig before setting it up, so that nothing from an earlier test survives.
// The return is a copy: stepping it leaves the shared rig alone.
CameraRig RestingRig()
{
    cameraRig = CameraRig{};
    InitCameraRig();
    return cameraRig;
}

TEST(CameraRig, StartsLookingDownAtTheTowerFromBehind)
{
    const CameraRig rig = RestingRig();
    EXPECT_EQ(rig.camera.position.x, 0.0f);
    EXPECT_EQ(rig.camera.position.y, 50.0f);
    EXPECT_EQ(rig.camera.position.z, -10.0f);
    EXPECT_EQ(rig.camera.target.y, 8.0f);
    EXPECT_EQ(rig.camera.up.y, 1.6f);
    EXPECT_EQ(rig.camera.fovy, 45.0f);
    EXPECT_EQ(rig.camera.projection, CAMERA_PERSPECTIVE);
    EXPECT_EQ(rig.desiredPosition.y, 50.0f);
    EXPECT_EQ(rig.desiredTarget.z, 0.0f);
}

// The input lists the keys A, D, W and S, then the wheel, then the finger's drag over the ground.
struct PanCase {
    const char *name;
    CameraInput input;
    float dx, dy, dz; // expected move of both goals in one frame at the capped dt
};

// Position and target must shift by the same amount, otherwise panning would also turn the view.
// The expected values are added to the resting position (0, 50, -10) and target (0, 8, 0).
TEST(CameraRig, KeysAndWheelMoveBothGoals)
{
    // Ten units a second, so 0.167 in this frame. The wheel and the drag are amounts already and
    // are not multiplied by the frame time.
    const float step = 10.0f * CAPPED_DT;
    const PanCase cases[] = {
        {"A pans toward +x", {true, false, false, false, 0.0f, {}}, step, 0, 0},
        {"D pans toward -x", {false, true, false, false, 0.0f, {}}, -step, 0, 0},
        {"A wins over D", {true, true, false, false, 0.0f, {}}, step, 0, 0},
        {"W pans toward +z", {false, false, true, false, 0.0f, {}}, 0, 0, step},
        {"S pans toward -z", {false, false, false, true, 0.0f, {}}, 0, 0, -step},
        {"W wins over S", {false, false, true, true, 0.0f, {}}, 0, 0, step},
        {"one wheel notch lowers by 5", {false, false, false, false, 1.0f, {}}, 0, -5.0f, 0},
        {"wheel back raises, not scaled by dt", {false, false, false, false, -0.5f, {}}, 0, 2.5f, 0},
        {"all at once", {true, false, false, true, 2.0f, {}}, step, -10.0f, -step},
        {"a finger's drag moves both goals by its ground units, beside the keys",
         {true, false, false, false, 0.0f, {2.0f, -3.0f}},
         step + 2.0f,
         0,
         -3.0f},
    };
    for (const PanCase &c : cases) {
        CameraRig rig = RestingRig();
        StepCameraRig(rig, c.input, CAPPED_DT);
        EXPECT_FLOAT_EQ(rig.desiredPosition.x, c.dx) << c.name;
        EXPECT_FLOAT_EQ(rig.desiredPosition.y, 50.0f + c.dy) << c.name;
        EXPECT_FLOAT_EQ(rig.desiredPosition.z, -10.0f + c.dz) << c.name;
        EXPECT_FLOAT_EQ(rig.desiredTarget.x, c.dx) << c.name;
        EXPECT_FLOAT_EQ(rig.desiredTarget.y, 8.0f + c.dy) << c.name;
        EXPECT_FLOAT_EQ(rig.desiredTarget.z, c.dz) << c.name;
    }
}

// One notch takes the position goal from 50 to 45, and the camera moves 0.1002 of those 5 units at
// once, to 49.499. Easing toward the goal of the frame before would leave it at 50.
TEST(CameraRig, EasesByShareOfRemainingGapUsingThisFramesGoals)
{
    CameraRig rig = RestingRig();
    StepCameraRig(rig, CameraInput{false, false, false, false, 1.0f, {}}, CAPPED_DT);
    const float k = 6.0f * CAPPED_DT; // 0.1002
    EXPECT_FLOAT_EQ(rig.camera.position.y, 50.0f - 5.0f * k);
    EXPECT_FLOAT_EQ(rig.camera.target.y, 8.0f - 5.0f * k);
    EXPECT_FLOAT_EQ(rig.camera.position.x, 0.0f);
    // Up vector, field of view and projection never change
    EXPECT_EQ(rig.camera.up.y, 1.6f);
    EXPECT_EQ(rig.camera.fovy, 45.0f);
}

// 600 frames are about ten seconds. Each leaves about 0.9 of the gap, so the 30 units shrink far
// below the tolerance.
TEST(CameraRig, ComesToRestOnItsGoalsWithoutInput)
{
    CameraRig rig = RestingRig();
    rig.desiredPosition = Vector3{30.0f, 20.0f, -40.0f};
    rig.desiredTarget = Vector3{30.0f, -22.0f, -30.0f};
    // The gap along x at the start, from 0 to the goal at 30.
    float gap = 30.0f;
    for (int frame = 0; frame < 600; frame++) {
        StepCameraRig(rig, CameraInput{}, CAPPED_DT);
        const float newGap = rig.desiredPosition.x - rig.camera.position.x;
        ASSERT_LE(newGap, gap); // never overshoots, never stalls early
        gap = newGap;
    }
    EXPECT_NEAR(rig.camera.position.x, 30.0f, 1e-3f);
    EXPECT_NEAR(rig.camera.position.y, 20.0f, 1e-3f);
    EXPECT_NEAR(rig.camera.target.y, -22.0f, 1e-3f);
    EXPECT_NEAR(rig.camera.target.z, -30.0f, 1e-3f);
}

TEST(CameraRig, APixelSpansTheGroundTheViewShowsAtItsTarget)
{
    // 42 up and 10 back from its target, 45 degrees of view: the screen's height spans
    // 2 x 43.174 x tan(22.5 degrees) = 35.767 ground units there
    const CameraRig rig = RestingRig();
    // Multiplying by the height gives back the whole span; one pixel of 720 covers about 0.0497
    // units. Twice the pixels over the same span halve that.
    EXPECT_NEAR(GroundPerPixel(rig, 720) * 720.0f, 35.767f, 1e-3f);
    EXPECT_NEAR(GroundPerPixel(rig, 1440), GroundPerPixel(rig, 720) / 2.0f, 1e-6f);
    EXPECT_EQ(GroundPerPixel(rig, 0), 0.0f); // no screen: no drag
}

// Three notches of 5 units in each of 100 frames lower the goal by 1500, and no limit may stop it.
TEST(CameraRig, MovesWithoutBounds)
{
    CameraRig rig = RestingRig();
    for (int frame = 0; frame < 100; frame++)
        StepCameraRig(rig, CameraInput{false, false, false, false, 3.0f, {}}, CAPPED_DT);
    EXPECT_FLOAT_EQ(rig.desiredPosition.y, 50.0f - 1500.0f); // far below the ground
}

} // namespace
