// The lit 3D scene as a player sees it: pixels read back from a real window
#define GL_GLEXT_PROTOTYPES
#include "busy_scene.h"
#include "core/game_state.h"
#include "presentation/camera_rig.h"
#include "presentation/lighting.h"
#include "presentation/scene_models.h"
#include "presentation/scene_render.h"
#include "presentation/screen_recorder.h"
#include "program/program.h"
#include "raymath.h"
#include "rlgl.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

const Vector3 LIGHT_TARGET = {-0.2f, -0.6f, 0.1f};

// One window for the suite, prepared in the game's start-up order. It stays open until the
// process ends, so the leak checker can still tell the GL driver's own allocations apart.
class SceneTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        SetTraceLogLevel(LOG_WARNING);
        if (IsWindowReady())
            SetWindowSize(1280, 720);
        else
            InitWindow(1280, 720, "Korvendal scene test");
        InitGame();
        PrepareSceneRendering();
        InitCameraRig();
        BuildSceneryModels();
        sceneLightCount = 0;
        InitSceneLighting();

        // A resize reaches the framebuffer over the next frames
        for (int frame = 0; frame < 3; frame++) {
            BeginDrawing();
            ClearBackground(BACKGROUND_COLOR);
            EndDrawing();
        }
    }

    void SetUp() override
    {
        ASSERT_TRUE(IsWindowReady()) << "needs a display (DISPLAY=:N with Xvfb running)";
        ResetGame();
        InitCameraRig();
        ResetLoopState(); // panels closed, as a new game shows them
        monitorWidth = GetScreenWidth();
        monitorHeight = GetScreenHeight();
        sceneInstancing = true;
    }

    // Draw one frame of the 3D scene as the program does and read it back before it is presented
    static Image RenderScene()
    {
        UpdateCameraRig(0.0f); // the rig hands the shader the eye, as in every frame of the game
        DrawFrameScene();
        rlDrawRenderBatchActive();
        Image image = LoadImageFromScreen();
        EndDrawing();
        return image;
    }

    static Color PixelAt(const Image &image, Vector3 world)
    {
        const Vector2 p = GetWorldToScreen(world, cameraRig.camera);
        return GetImageColor(image, static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
    }

    // Look at a point from close by, from the player's side (-z) and above
    static void LookAt(Vector3 point, float distance)
    {
        cameraRig.camera.target = point;
        cameraRig.camera.position = Vector3{point.x, point.y + distance, point.z - distance * 0.6f};
        cameraRig.desiredPosition = cameraRig.camera.position;
        cameraRig.desiredTarget = cameraRig.camera.target;
    }

    static void PlaceEnemy(int slot, EnemyKind kind, Vector3 foot, int16_t health)
    {
        game.enemies.position[slot] = foot;
        game.enemies.maxHealth[slot] = ENEMY_KIND_HEALTH[kind];
        game.enemies.health[slot] = health;
        game.enemies.kind[slot] = kind;
        game.enemies.count = std::max(game.enemies.count, slot + 1);
    }
};

float Hue(Color c)
{
    Vector3 hsv = ColorToHSV(c);
    return hsv.x;
}

float HueDistance(Color a, Color b)
{
    const float d = std::fabs(Hue(a) - Hue(b));
    return std::min(d, 360.0f - d);
}

bool Near(Color a, Color b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// A face the light reaches at a slant, lit by the shader: every channel the same share of the
// material's, above the ambient floor and clearly below full. An unlit model shows its material
// as it is, a share of 1; so does, nearly, a face turned squarely to the light from above,
// which is why the points checked lie on faces turned away from it.
::testing::AssertionResult LitLike(Color pixel, Color material)
{
    const float shares[] = {pixel.r / float(material.r), pixel.g / float(material.g),
                            pixel.b / float(material.b)};
    const auto [lowest, highest] = std::minmax({shares[0], shares[1], shares[2]});
    if (lowest < 0.6f || highest > 0.95f || highest - lowest > 0.06f)
        return ::testing::AssertionFailure()
               << "pixel (" << int(pixel.r) << "," << int(pixel.g) << "," << int(pixel.b) << ") vs material ("
               << int(material.r) << "," << int(material.g) << "," << int(material.b) << "): shares "
               << shares[0] << ", " << shares[1] << ", " << shares[2];
    if (HueDistance(pixel, material) > 8.0f)
        return ::testing::AssertionFailure() << "hue " << Hue(pixel) << " vs " << Hue(material);
    return ::testing::AssertionSuccess();
}

TEST_F(SceneTest, EmptyCornerShowsTheClearColour)
{
    // The program's frame clears to the field's green, (124, 218, 166)
    const Color clear = {124, 218, 166, 255};
    Image image = RenderScene();
    EXPECT_TRUE(Near(GetImageColor(image, 3, 3), clear, 0));
    EXPECT_TRUE(Near(GetImageColor(image, image.width - 4, 3), clear, 0));
    UnloadImage(image);
}

TEST_F(SceneTest, TowerAndStepsAreLitInTheirOwnColours)
{
    Image image = RenderScene();
    // Faces turned toward the light from above are brighter than faces turned away
    const Color top = PixelAt(image, Vector3{0.0f, 10.0f, 0.8f});
    const Color side = PixelAt(image, Vector3{0.0f, 7.0f, -2.0f});
    EXPECT_GT(top.r + top.g + top.b, side.r + side.g + side.b + 30);
    UnloadImage(image);

    // The sides turned toward the player and away from the light, each seen from close by:
    // the column, the three steps and the ground under the field
    const struct {
        const char *name;
        Vector3 point;
        Color material;
    } faces[] = {{"column", {0.0f, 7.0f, -2.0f}, TOWER_COLOR},
                 {"top step", {4.0f, 3.5f, -6.0f}, TIER3_COLOR},
                 {"middle step", {4.0f, 2.5f, -8.5f}, TIER2_COLOR},
                 {"lowest step", {4.0f, 1.5f, -10.5f}, TIER1_COLOR},
                 {"ground", {4.0f, 0.0f, -15.0f}, GROUND_COLOR}};
    for (const auto &face : faces) {
        LookAt(face.point, 4.0f);
        image = RenderScene();
        EXPECT_TRUE(LitLike(PixelAt(image, face.point), face.material)) << face.name;
        UnloadImage(image);
    }
}

TEST_F(SceneTest, LightReachesTheShaderInSlotZero)
{
    EXPECT_EQ(mainLight.enabled, 1);
    EXPECT_EQ(mainLight.enabledLoc, GetShaderLocation(lightingShader, "lights[0].enabled"));
    EXPECT_EQ(mainLight.colorLoc, GetShaderLocation(lightingShader, "lights[0].color"));
    EXPECT_NE(mainLight.typeLoc, -1);
    EXPECT_NE(mainLight.positionLoc, -1);
    EXPECT_NE(mainLight.targetLoc, -1);

    float color[4] = {};
    glGetUniformfv(lightingShader.id, mainLight.colorLoc, color);
    EXPECT_EQ(color[0], 1.0f);
    EXPECT_EQ(color[3], 1.0f);
    float target[3] = {};
    glGetUniformfv(lightingShader.id, mainLight.targetLoc, target);
    EXPECT_FLOAT_EQ(target[1], -0.6f);
    float ambient[4] = {};
    glGetUniformfv(lightingShader.id, GetShaderLocation(lightingShader, "ambient"), ambient);
    EXPECT_FLOAT_EQ(ambient[0], 0.7f);
    EXPECT_FLOAT_EQ(ambient[3], 1.0f);

    // The view position follows the eased camera every frame
    cameraRig.desiredPosition.x = 12.0f;
    UpdateCameraRig(0.0167f);
    float view[3] = {};
    glGetUniformfv(lightingShader.id, lightingShader.locs[SHADER_LOC_VECTOR_VIEW], view);
    EXPECT_FLOAT_EQ(view[0], cameraRig.camera.position.x);
    EXPECT_GT(view[0], 0.0f);
}

TEST_F(SceneTest, FurtherLightsTakeTheNextSlotsUntilTheArrayIsFull)
{
    const int before = sceneLightCount;
    ASSERT_EQ(before, 1);
    for (int slot = 1; slot < MAX_SCENE_LIGHTS; slot++) {
        SceneLight extra = AddSceneLight(0, Vector3{0, 0, 0}, LIGHT_TARGET, BLACK, lightingShader);
        const std::string name = "lights[" + std::to_string(slot) + "].target";
        EXPECT_EQ(extra.targetLoc, GetShaderLocation(lightingShader, name.c_str()));
        EXPECT_NE(extra.targetLoc, mainLight.targetLoc);
        extra.enabled = 0; // keep the picture of later tests as the game has it
        UploadSceneLight(lightingShader, extra);
    }
    const SceneLight refused = AddSceneLight(0, Vector3{1, 2, 3}, LIGHT_TARGET, WHITE, lightingShader);
    EXPECT_EQ(sceneLightCount, MAX_SCENE_LIGHTS);
    EXPECT_EQ(refused.enabled, 0);
    EXPECT_EQ(refused.position.y, 0.0f);
    EXPECT_EQ(refused.enabledLoc, 0);
    EXPECT_EQ(refused.colorLoc, 0);
}

TEST_F(SceneTest, EnemyAtFullHealthShowsOnlyGreenAboveIt)
{
    const Vector3 foot = {-8.0f, 2.0f, -10.5f};
    PlaceEnemy(0, HeavyEnemy, foot, 150);
    LookAt(Vector3{foot.x, foot.y + 0.75f, foot.z}, 2.5f);
    Image image = RenderScene();

    for (float dx : {-0.23f, 0.0f, 0.23f})
        EXPECT_TRUE(Near(PixelAt(image, Vector3{foot.x + dx, foot.y + 0.75f, foot.z}), GREEN, 2)) << dx;
    // No red anywhere around the bar
    const Vector2 left = GetWorldToScreen(Vector3{foot.x + 0.4f, foot.y + 0.75f, foot.z}, cameraRig.camera);
    const Vector2 right = GetWorldToScreen(Vector3{foot.x - 0.4f, foot.y + 0.75f, foot.z}, cameraRig.camera);
    int red = 0;
    for (int y = int(left.y) - 30; y <= int(left.y) + 30; y++)
        for (int x = int(std::min(left.x, right.x)); x <= int(std::max(left.x, right.x)); x++)
            if (Near(GetImageColor(image, x, y), RED, 2)) red++;
    EXPECT_EQ(red, 0);
    // The body below is lit in the heavy enemy's colour
    EXPECT_TRUE(
        LitLike(PixelAt(image, Vector3{foot.x, foot.y + 0.25f, foot.z - 0.25f}), ENEMY_COLORS[HeavyEnemy]));
    UnloadImage(image);
}

TEST_F(SceneTest, EnemyNearDeathShowsRedAtBothEnds)
{
    const Vector3 foot = {-8.0f, 2.0f, -10.5f};
    PlaceEnemy(0, HeavyEnemy, foot, 1);
    LookAt(Vector3{foot.x, foot.y + 0.75f, foot.z}, 2.5f);
    Image image = RenderScene();
    for (float dx : {-0.21f, 0.21f})
        EXPECT_TRUE(Near(PixelAt(image, Vector3{foot.x + dx, foot.y + 0.75f, foot.z}), RED, 2)) << dx;
    UnloadImage(image);
}

TEST_F(SceneTest, NegativeHealthDrawsAnEmptyBar)
{
    const Vector3 foot = {-8.0f, 2.0f, -10.5f};
    PlaceEnemy(0, LightEnemy, foot, -40);
    LookAt(Vector3{foot.x, foot.y + 0.75f, foot.z}, 2.5f);
    Image image = RenderScene();
    for (float dx : {-0.21f, 0.0f, 0.21f})
        EXPECT_TRUE(Near(PixelAt(image, Vector3{foot.x + dx, foot.y + 0.75f, foot.z}), RED, 2)) << dx;
    UnloadImage(image);
}

TEST_F(SceneTest, TowerBarAtHalfHealthIsGreenInTheMiddleAndRedAtTheEnds)
{
    game.towerHealth = 10;
    const Vector3 bar = {game.towerPosition.x, game.towerPosition.y + 0.5f, game.towerPosition.z};
    LookAt(bar, 4.0f);
    Image image = RenderScene();
    const Color towerGreen = {0, 255, 0, 255};
    const Color towerRed = {255, 0, 0, 255};
    for (float dx : {-0.4f, 0.0f, 0.4f})
        EXPECT_TRUE(Near(PixelAt(image, Vector3{bar.x + dx, bar.y, bar.z}), towerGreen, 2)) << dx;
    for (float dx : {-0.8f, 0.8f})
        EXPECT_TRUE(Near(PixelAt(image, Vector3{bar.x + dx, bar.y, bar.z}), towerRed, 2)) << dx;
    UnloadImage(image);

    // At game over only the background bar shows
    game.towerHealth = 0;
    image = RenderScene();
    EXPECT_TRUE(Near(PixelAt(image, bar), towerRed, 2));
    UnloadImage(image);
}

// Awkward placements close together: enemies of different kinds on one spot, touching and
// overlapping, bars empty, negative and full; shots of both kinds on one spot, through the
// bars and each other, with zero, vertical and slanted headings
const Vector3 HUDDLE = {-8.0f, 2.0f, -10.5f};

void FillHuddle()
{
    struct Placed {
        EnemyKind kind;
        Vector3 offset;
        int16_t health;
    };
    const Placed placed[] = {{LightEnemy, {0.0f, 0.0f, 0.0f}, 10},   {HeavyEnemy, {0.0f, 0.0f, 0.0f}, 75},
                             {MediumEnemy, {0.2f, 0.0f, 0.0f}, -5},  {LightEnemy, {0.5f, 0.0f, 0.0f}, 0},
                             {HeavyEnemy, {0.0f, 0.0f, 0.25f}, 150}, {MediumEnemy, {-0.3f, 0.0f, 0.1f}, 49}};
    EnemyTable &e = game.enemies;
    e.count = 0;
    for (const Placed &p : placed) {
        e.position[e.count] = Vector3Add(HUDDLE, p.offset);
        e.maxHealth[e.count] = ENEMY_KIND_HEALTH[p.kind];
        e.health[e.count] = p.health;
        e.kind[e.count] = p.kind;
        e.count++;
    }

    struct Shot {
        bool splash;
        Vector3 offset;
        Vector3 heading;
    };
    const Shot shots[] = {
        {false, {0.0f, 1.2f, 0.0f}, {1, 1, 1}},          {true, {0.0f, 1.2f, 0.0f}, {0, -1, 0}},
        {false, {0.1f, 1.3f, 0.0f}, {0, 0, 0}},          {true, {0.3f, 0.7f, 0.0f}, {0, 1, 0}},
        {false, {0.2f, 0.75f, 0.05f}, {-1, 0.2f, 0.3f}}, {true, {-0.2f, 0.8f, 0.1f}, {0.3f, -1, 0}}};
    ProjectileTable &p = game.projectiles;
    p.count = 0;
    for (const Shot &shot : shots) {
        p.position[p.count] = Vector3Add(HUDDLE, shot.offset);
        p.heading[p.count] = shot.heading;
        p.kind[p.count] = shot.splash ? SplashShot : SingleTargetShot;
        p.count++;
    }
}

void FillCapacity() { FillBusyScene(MAX_ENEMIES, MAX_PROJECTILES); }

struct SameFrameCase {
    const char *name;
    void (*fill)();
    bool closeUp; // camera right over the huddle, else the game's own view
    int minActorPixels;
};

int DifferingPixels(const Image &a, const Image &b, std::string &first)
{
    int differing = 0;
    for (int y = 0; y < a.height; y++)
        for (int x = 0; x < a.width; x++) {
            const Color p = GetImageColor(a, x, y), q = GetImageColor(b, x, y);
            if (p.r == q.r && p.g == q.g && p.b == q.b) continue;
            if (differing++ == 0)
                first = "first at (" + std::to_string(x) + ", " + std::to_string(y) +
                        "): " + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) +
                        " vs " + std::to_string(q.r) + "," + std::to_string(q.g) + "," + std::to_string(q.b);
        }
    return differing;
}

// The gathered draws feed the renderer the very numbers of the one-by-one draws, in the
// order that matters, so not a single pixel may differ
TEST_F(SceneTest, GatheredDrawingGivesTheOneByOnePicturePixelForPixel)
{
    const SameFrameCase cases[] = {{"capacity", FillCapacity, false, 20000},
                                   {"huddle", FillHuddle, true, 20000}};
    for (const SameFrameCase &c : cases) {
        SCOPED_TRACE(c.name);
        ResetGame();
        InitCameraRig();
        if (c.closeUp) LookAt(Vector3Add(HUDDLE, Vector3{0.1f, 0.9f, 0.0f}), 2.2f);
        Image scenery = RenderScene(); // no actors yet
        c.fill();

        sceneInstancing = true;
        Image gathered = RenderScene();
        EXPECT_TRUE(LastSceneWasGathered());
        sceneInstancing = false;
        Image oneByOne = RenderScene();
        EXPECT_FALSE(LastSceneWasGathered());

        std::string first;
        EXPECT_GT(DifferingPixels(gathered, scenery, first), c.minActorPixels); // the actors are really there
        EXPECT_EQ(DifferingPixels(gathered, oneByOne, first), 0) << first;
        UnloadImage(scenery);
        UnloadImage(gathered);
        UnloadImage(oneByOne);
    }
}

// A kind whose model is not a scaled copy of its group's shape cannot join a gathered draw:
// the frame is drawn one by one and still shows it
TEST_F(SceneTest, AnActorOnAnotherModelSendsTheFrameOneByOne)
{
    FillBusyScene(30, 30);
    game.projectiles.kind[7] = SplashShot;
    const Model splashShot = sceneModels.splashShot;
    sceneModels.splashShot = sceneModels.enemyModels[HeavyEnemy];
    const Vector3 odd = game.projectiles.position[7];
    Image image = RenderScene();
    EXPECT_FALSE(LastSceneWasGathered());
    EXPECT_TRUE(LitLike(PixelAt(image, odd), ENEMY_COLORS[HeavyEnemy]));
    UnloadImage(image);

    sceneModels.splashShot = splashShot;
    image = RenderScene();
    EXPECT_TRUE(LastSceneWasGathered());
    UnloadImage(image);
}

TEST_F(SceneTest, MissingShaderFilesFallBackToTheDefaultShader)
{
    const std::filesystem::path home = std::filesystem::current_path();
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "korvendal-no-assets";
    std::filesystem::create_directories(empty);
    std::filesystem::current_path(empty);
    const Shader fallback = LoadLightingShader();
    std::filesystem::current_path(home);

    EXPECT_EQ(fallback.id, rlGetShaderIdDefault());
    ApplySceneMaterials(fallback);
    const Vector3 foot = {-8.0f, 2.0f, -10.5f};
    PlaceEnemy(0, LightEnemy, foot, 10);
    game.projectiles.count = 1;
    game.projectiles.position[0] = Vector3{6.0f, 8.0f, -6.0f};
    game.projectiles.heading[0] = Vector3{1.0f, 1.0f, 1.0f};
    game.projectiles.kind[0] = SplashShot;
    Image image = RenderScene();
    ApplySceneMaterials(lightingShader);

    // Unlit, every model shows its material colour as it is
    EXPECT_TRUE(Near(PixelAt(image, Vector3{0.0f, 7.0f, -2.0f}), TOWER_COLOR, 1));
    EXPECT_TRUE(Near(PixelAt(image, Vector3{4.0f, 4.0f, -4.5f}), TIER3_COLOR, 1));
    EXPECT_TRUE(Near(PixelAt(image, game.projectiles.position[0]), SPLASH_SHOT_COLOR, 1));
    EXPECT_TRUE(Near(GetImageColor(image, 3, 3), BACKGROUND_COLOR, 0));
    UnloadImage(image);
}

TEST_F(SceneTest, ColumnStandsOnTheTopStepWithTheTowerSize)
{
    const BoundingBox box = GetMeshBoundingBox(sceneModels.towerColumn.meshes[0]);
    EXPECT_NEAR(box.min.y, 0.0f, 1e-5f);
    EXPECT_NEAR(box.max.y, 6.0f, 1e-5f);
    // Ten slices: the widest point of the polygon is within the radius
    EXPECT_NEAR(std::max(box.max.x, box.max.z), 2.0f, 1e-3f);
    EXPECT_EQ(sceneModels.enemyModels[MediumEnemy].materials[0].maps[MATERIAL_MAP_DIFFUSE].color.r, 129);
    EXPECT_EQ(sceneModels.splashShot.materials[0].shader.id, lightingShader.id);
}

TEST_F(SceneTest, OrientedModelsTakeTheTintForOneDrawAndSurviveStraightDownHeadings)
{
    const Vector3 shot = {5.0f, 8.0f, -5.0f};
    const Vector3 falling = {-5.0f, 8.0f, -5.0f};
    UpdateCameraRig(0.0f);
    DrawFrameScene();
    BeginMode3D(cameraRig.camera);
    DrawOrientedModel(sceneModels.singleShot, shot, Vector3{1, 1, 1}, Vector3{3, 3, 3},
                      Color{255, 0, 0, 255});
    // Straight down and zero headings have no look-at rotation: drawn unturned, not lost
    DrawOrientedModel(sceneModels.splashShot, falling, Vector3{0, -1, 0}, Vector3{1, 1, 1}, WHITE);
    DrawOrientedModel(sceneModels.splashShot, Vector3{0, 12, -6}, Vector3{0, 0, 0}, Vector3{1, 1, 1}, WHITE);
    EndMode3D();
    rlDrawRenderBatchActive();
    Image image = LoadImageFromScreen();
    EndDrawing();

    const Color tinted = PixelAt(image, shot);
    EXPECT_GT(tinted.r, 150);
    EXPECT_LT(tinted.g, 40); // white shot times red tint
    EXPECT_TRUE(Near(sceneModels.singleShot.materials[0].maps[MATERIAL_MAP_DIFFUSE].color, WHITE, 0));
    EXPECT_TRUE(Near(PixelAt(image, falling), SPLASH_SHOT_COLOR, 12));
    EXPECT_TRUE(Near(PixelAt(image, Vector3{0, 12, -6}), SPLASH_SHOT_COLOR, 12));
    UnloadImage(image);
}

TEST_F(SceneTest, RecordingWritesAGifOfWhatIsShown)
{
    const std::filesystem::path home = std::filesystem::current_path();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("korvendal-gif-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);

    Image shown = RenderScene(); // what the recorded frames show
    std::filesystem::current_path(folder);
    ToggleScreenRecording();
    ASSERT_TRUE(IsScreenRecording());
    for (int frame = 0; frame < 2 * RECORDING_FRAME_STEP + 1; frame++)
        DrawFrame(); // the program's frame, which hands each one to the recorder
    ToggleScreenRecording();
    EXPECT_FALSE(IsScreenRecording());

    // Started and stopped before any frame was kept: nothing is left behind
    ToggleScreenRecording();
    ToggleScreenRecording();
    EXPECT_FALSE(std::filesystem::exists("screenrec001.gif"));
    std::filesystem::current_path(home);

    int error = 0;
    GifFileType *gif = DGifOpenFileName((folder / "screenrec000.gif").c_str(), &error);
    ASSERT_NE(gif, nullptr) << "giflib error " << error;
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    const int scale = RecordingScale(GetRenderWidth());
    EXPECT_EQ(gif->SWidth, GetRenderWidth() / scale);
    EXPECT_EQ(gif->SHeight, GetRenderHeight() / scale);
    EXPECT_EQ(gif->ImageCount, 3); // frames 0, 4 and 8 of the nine drawn

    GraphicsControlBlock control = {};
    ASSERT_EQ(DGifSavedExtensionToGCB(gif, 1, &control), GIF_OK);
    EXPECT_GE(control.DelayTime, 2);

    // The last GIF frame shows the scene: the field's corner and the lit tower column
    const SavedImage &last = gif->SavedImages[gif->ImageCount - 1];
    const ColorMapObject *palette = gif->SColorMap;
    auto gifColor = [&](int x, int y) {
        const GifColorType c = palette->Colors[last.RasterBits[y * gif->SWidth + x]];
        return Color{c.Red, c.Green, c.Blue, 255};
    };
    // Made from the scene's own colours, the palette keeps them close
    EXPECT_TRUE(Near(gifColor(1, 1), GetImageColor(shown, 3, 3), 6));
    const Vector2 column = GetWorldToScreen(Vector3{0.0f, 7.0f, -2.0f}, cameraRig.camera);
    const Color columnShown = GetImageColor(shown, int(column.x), int(column.y));
    EXPECT_TRUE(Near(gifColor(int(column.x) / scale, int(column.y) / scale), columnShown, 10));
    const Vector2 step = GetWorldToScreen(Vector3{-7.0f, 3.0f, 0.0f}, cameraRig.camera);
    EXPECT_TRUE(Near(gifColor(int(step.x) / scale, int(step.y) / scale),
                     GetImageColor(shown, int(step.x), int(step.y)), 10));
    EXPECT_TRUE(LitLike(columnShown, TOWER_COLOR));

    DGifCloseFile(gif, &error);
    UnloadImage(shown);
    std::filesystem::remove_all(folder);
}

} // namespace
