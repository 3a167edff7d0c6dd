// Full-frame drawing time: the 3D scene through the lighting shader plus the interface, in a
// real window (Xvfb is fine), at capacity (1000 enemies of all kinds, 1000 projectiles) at
// two window sizes, a typical frame at 1920 x 1080 (also while recording a GIF) and at
// 3840 x 2160, and the peak resident memory at capacity.
//
// At capacity the game's frame is timed against a floor frame in the same window: the same
// meshes and instance count drawn the cheapest way the renderer allows (one instanced draw
// per mesh, a trivial shader, blending off), and against a bare clear and present. The three
// are interleaved frame by frame so a busy machine slows them alike; game / floor is the
// share of the frame the game spends beyond drawing its triangles at all.
// Prints medians in milliseconds.
//
//   KORVENDAL_BENCH_COUNT=n   enemies and projectiles in the capacity runs (default 1000)
//   KORVENDAL_BENCH_SHOT=file save one frame of a busy field with the interface (PNG)
#include "../tests/window/busy_scene.h"
#include "core/game_state.h"
#include "interface/interface.h"
#include "presentation/camera_rig.h"
#include "presentation/lighting.h"
#include "presentation/scene_models.h"
#include "presentation/scene_render.h"
#include "presentation/screen_recorder.h"
#include "presentation/system_gl.h"
#include "program/program.h"
#include "raymath.h"
#include "rlgl.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <time.h>
#include <vector>

namespace {

constexpr int FRAMES = 150;
constexpr int WARM_UP_FRAMES = 10;

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void ResizeWindow(int width, int height)
{
    SetWindowSize(width, height);
    SetWindowPosition(0, 0);
    monitorWidth = width; // the interface anchors on these
    monitorHeight = height;
    // Let the resize reach the framebuffer before timing
    for (int i = 0; i < 3; i++) {
        BeginDrawing();
        ClearBackground(BACKGROUND_COLOR);
        EndDrawing();
    }
}

struct FrameTimes {
    double frame;
    double scene;
    double cpu; // processor time of all the process's threads per frame: steadier on a busy machine
};

double ProcessCpuMilliseconds()
{
    timespec t = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// The frame loop's drawing, the program's own frame, timed
FrameTimes MeasureFrames()
{
    std::vector<double> frameMs, sceneMs, cpuMs;
    for (int frame = 0; frame < WARM_UP_FRAMES + FRAMES; frame++) {
        const double cpuStart = ProcessCpuMilliseconds();
        const Clock::time_point start = Clock::now();
        UpdateCameraRig(0.0f); // the camera rig's part of the frame: it hands the shader the eye
        DrawFrameScene();
        glFinish(); // the software renderer works lazily: count its work in the scene
        const Clock::time_point sceneEnd = Clock::now();
        FinishFrame();
        glFinish();
        const Clock::time_point end = Clock::now();
        if (frame >= WARM_UP_FRAMES) {
            frameMs.push_back(Milliseconds(end - start));
            sceneMs.push_back(Milliseconds(sceneEnd - start));
            cpuMs.push_back(ProcessCpuMilliseconds() - cpuStart);
        }
    }
    return FrameTimes{Median(frameMs), Median(sceneMs), Median(cpuMs)};
}

//----------------------------------------------------------------------------------
// The floor frame: the game's triangles with nothing but their transforms and a colour
//----------------------------------------------------------------------------------
const char *FLOOR_VERTEX_SHADER = R"(#version 330
in vec3 vertexPosition;
in mat4 instanceTransform;
uniform mat4 mvp;
void main() { gl_Position = mvp*(instanceTransform*vec4(vertexPosition, 1.0)); }
)";

const char *FLOOR_FRAGMENT_SHADER = R"(#version 330
uniform vec4 colDiffuse;
out vec4 finalColor;
void main() { finalColor = colDiffuse; }
)";

struct FloorDraw {
    const Mesh *mesh;
    Color color;
    int first;
    int count;
};

struct FloorFrame {
    Shader shader = {};
    unsigned int instanceBuffer = 0;
    std::vector<FloorDraw> draws;
};

void AddFloorDraw(FloorFrame &floor, std::vector<float16> &transforms, const Model &model,
                  const std::vector<Matrix> &placements)
{
    floor.draws.push_back(FloorDraw{&model.meshes[0], model.materials[0].maps[MATERIAL_MAP_DIFFUSE].color,
                                    static_cast<int>(transforms.size()),
                                    static_cast<int>(placements.size())});
    for (const Matrix &m : placements)
        transforms.push_back(MatrixToFloatV(m));
}

Matrix Moved(Vector3 p) { return MatrixTranslate(p.x, p.y, p.z); }

// A bar as the shared cube scaled to its size
Matrix BarPlacement(const Mesh &cube, Vector3 centre, float width, float height, float length)
{
    const BoundingBox box = GetMeshBoundingBox(cube);
    const Vector3 size = Vector3Subtract(box.max, box.min);
    return MatrixMultiply(MatrixScale(width / size.x, height / size.y, length / size.z), Moved(centre));
}

// Every placement of the current game, one instanced draw per distinct mesh: enemies and all
// health bars share one cube, each projectile kind its sphere
FloorFrame BuildFloorFrame()
{
    FloorFrame floor;
    floor.shader = LoadShaderFromMemory(FLOOR_VERTEX_SHADER, FLOOR_FRAGMENT_SHADER);
    std::vector<float16> transforms;
    const SceneModels &m = sceneModels;
    const float b = game.borderHeight;
    AddFloorDraw(floor, transforms, m.ground, {Moved({0, 0, 0})});
    AddFloorDraw(floor, transforms, m.borderAlongZ, {Moved({-13, b, 0}), Moved({13, b, 0})});
    AddFloorDraw(floor, transforms, m.borderAlongX, {Moved({0, b, 13}), Moved({0, b, -13})});
    AddFloorDraw(floor, transforms, m.tier1, {Moved({0, game.tierHeight[0], 0})});
    AddFloorDraw(floor, transforms, m.tier2, {Moved({0, game.tierHeight[1], 0})});
    AddFloorDraw(floor, transforms, m.tier3, {Moved({0, game.tierHeight[2], 0})});
    const Vector3 top = game.towerPosition;
    AddFloorDraw(floor, transforms, m.towerColumn, {Moved({top.x, top.y - game.towerSize.y, top.z})});

    const Mesh &cube = m.enemyModels[0].meshes[0];
    std::vector<Matrix> cubes;
    for (int i = 0; i < game.enemies.count; i++) {
        const Vector3 foot = game.enemies.position[i];
        cubes.push_back(Moved({foot.x, foot.y + 0.25f, foot.z}));
        const Vector3 bar = {foot.x, foot.y + 0.75f, foot.z};
        const float ratio = std::max(float(game.enemies.health[i]) / float(game.enemies.maxHealth[i]), 0.0f);
        cubes.push_back(BarPlacement(cube, bar, ratio * 0.5f, 0.175f, 0.175f));
        cubes.push_back(BarPlacement(cube, bar, 0.485f, 0.1f, 0.1f));
    }
    const float h = game.towerSize.x / 2.0f;
    const Vector3 towerBar = {top.x, top.y + 0.5f, top.z};
    cubes.push_back(BarPlacement(cube, towerBar, h * float(game.towerHealth) / float(game.towerMaxHealth),
                                 h * 0.2f, h * 0.2f));
    cubes.push_back(BarPlacement(cube, towerBar, h * 0.97f, h * 0.15f, h * 0.15f));
    AddFloorDraw(floor, transforms, m.enemyModels[0], cubes);

    for (ProjectileKind kind : {SingleTargetShot, SplashShot}) {
        const Model *shot = &ProjectileModel(kind);
        std::vector<Matrix> shots;
        for (int j = 0; j < game.projectiles.count; j++) {
            if (game.projectiles.kind[j] != kind) continue;
            const Vector3 p = game.projectiles.position[j];
            const Vector3 heading = game.projectiles.heading[j];
            shots.push_back(MatrixMultiply(MatrixLookAt({0, 0, 0}, heading, {0, 1, 0}), Moved(p)));
        }
        AddFloorDraw(floor, transforms, *shot, shots);
    }

    floor.instanceBuffer =
        rlLoadVertexBuffer(transforms.data(), static_cast<int>(transforms.size() * sizeof(float16)), false);
    return floor;
}

void DrawFloorFrame(const FloorFrame &floor)
{
    const int *locs = floor.shader.locs;
    const int transformLoc = locs[SHADER_LOC_VERTEX_INSTANCETRANSFORM];
    rlDisableColorBlend();
    rlEnableShader(floor.shader.id);
    rlSetUniformMatrix(locs[SHADER_LOC_MATRIX_MVP],
                       MatrixMultiply(rlGetMatrixModelview(), rlGetMatrixProjection()));
    for (const FloorDraw &draw : floor.draws) {
        if (draw.count == 0) continue;
        const float colour[4] = {draw.color.r / 255.0f, draw.color.g / 255.0f, draw.color.b / 255.0f, 1.0f};
        rlSetUniform(locs[SHADER_LOC_COLOR_DIFFUSE], colour, SHADER_UNIFORM_VEC4, 1);
        rlEnableVertexArray(draw.mesh->vaoId);
        rlEnableVertexBuffer(floor.instanceBuffer);
        for (int column = 0; column < 4; column++) {
            rlEnableVertexAttribute(transformLoc + column);
            rlSetVertexAttribute(transformLoc + column, 4, RL_FLOAT, false, sizeof(float16),
                                 draw.first * static_cast<int>(sizeof(float16)) +
                                     column * 4 * static_cast<int>(sizeof(float)));
            rlSetVertexAttributeDivisor(transformLoc + column, 1);
        }
        if (draw.mesh->indices != nullptr)
            rlDrawVertexArrayElementsInstanced(0, draw.mesh->triangleCount * 3, nullptr, draw.count);
        else
            rlDrawVertexArrayInstanced(0, draw.mesh->vertexCount, draw.count);
        for (int column = 0; column < 4; column++) {
            rlSetVertexAttributeDivisor(transformLoc + column, 0);
            rlDisableVertexAttribute(transformLoc + column);
        }
    }
    rlDisableVertexArray();
    rlDisableVertexBuffer();
    rlDisableShader();
    rlEnableColorBlend();
}

void UnloadFloorFrame(FloorFrame &floor)
{
    rlUnloadVertexBuffer(floor.instanceBuffer);
    UnloadShader(floor.shader);
}

int FloorTriangles(const FloorFrame &floor)
{
    int triangles = 0;
    for (const FloorDraw &draw : floor.draws)
        triangles += draw.mesh->triangleCount * draw.count;
    return triangles;
}

// One frame of each kind in turn, each timed to the end of its present
struct ComparedTimes {
    double game, floor, clear;
};

ComparedTimes MeasureAgainstFloor(const FloorFrame &floor)
{
    // One frame drawn and presented by `draw`, timed to the end of the renderer's work
    const auto timed = [](auto draw) {
        const Clock::time_point start = Clock::now();
        draw();
        glFinish();
        return Milliseconds(Clock::now() - start);
    };
    std::vector<double> gameMs, floorMs, clearMs;
    for (int frame = 0; frame < WARM_UP_FRAMES + FRAMES; frame++) {
        const double game = timed([] {
            UpdateCameraRig(0.0f);
            DrawFrame(); // the program's own frame
        });
        const double floorFrame = timed([&floor] {
            BeginDrawing();
            ClearBackground(BACKGROUND_COLOR);
            BeginMode3D(cameraRig.camera);
            DrawFloorFrame(floor);
            EndMode3D();
            EndDrawing();
        });
        const double clear = timed([] {
            BeginDrawing();
            ClearBackground(BACKGROUND_COLOR);
            EndDrawing();
        });

        if (frame >= WARM_UP_FRAMES) {
            gameMs.push_back(game);
            floorMs.push_back(floorFrame);
            clearMs.push_back(clear);
        }
    }
    return ComparedTimes{Median(gameMs), Median(floorMs), Median(clearMs)};
}

void ReportAgainstFloor(int width, int height, const FloorFrame &floor)
{
    ResizeWindow(width, height);
    const ComparedTimes t = MeasureAgainstFloor(floor);
    std::printf("capacity %4d x %4d: game %6.2f ms, floor %6.2f ms, clear and present %5.2f ms, "
                "game / floor %.2f (medians of %d interleaved frames)\n",
                width, height, t.game, t.floor, t.clear, t.game / t.floor, FRAMES);
}

void ReportCapacity(int width, int height)
{
    ResizeWindow(width, height);
    const FrameTimes t = MeasureFrames();
    std::printf("capacity %4d x %4d, %-11s: %7.2f ms per frame (median of %d), 3D scene %7.2f ms = %3.0f %%, "
                "processor time %7.2f ms\n",
                width, height, sceneInstancing ? "instanced" : "one by one", t.frame, FRAMES, t.scene,
                100.0 * t.scene / t.frame, t.cpu);
}

void ReportRecording(int width, int height)
{
    ResizeWindow(width, height);
    FillBusyScene(60, 20);
    const FrameTimes plain = MeasureFrames();

    const std::filesystem::path home = std::filesystem::current_path();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "korvendal-bench-gif";
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    ToggleScreenRecording();
    const FrameTimes recorded = MeasureFrames();
    ToggleScreenRecording();
    std::filesystem::current_path(home);
    std::filesystem::remove_all(folder);

    std::printf("typical  %4d x %4d (60 enemies, 20 projectiles): %6.2f ms per frame (processor %6.2f ms), "
                "%6.2f ms while recording a GIF (processor %6.2f ms)\n",
                width, height, plain.frame, plain.cpu, recorded.frame, recorded.cpu);
}

void ReportTypical(int width, int height)
{
    ResizeWindow(width, height);
    FillBusyScene(60, 20);
    const FrameTimes t = MeasureFrames();
    std::printf("typical  %4d x %4d (60 enemies, 20 projectiles): %6.2f ms per frame (processor %6.2f ms)\n",
                GetRenderWidth(), GetRenderHeight(), t.frame, t.cpu);
}

} // namespace

// Peak resident set of the whole process: a game at capacity with its window, models and shader
static void ReportPeakMemory()
{
#if !defined(_WIN32) // Windows keeps no /proc; under wine the file would describe wine's own process
    FILE *status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return;
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::strncmp(line, "VmHWM:", 6) == 0)
            std::printf("peak resident memory at capacity: %s", line + 6);
    std::fclose(status);
#endif
}

int main()
{
    SetTraceLogLevel(LOG_WARNING);
    StartGameWithoutSound();

    if (const char *shot = std::getenv("KORVENDAL_BENCH_SHOT")) {
        ResizeWindow(1920, 1080);
        FillPictureScene();
        UpdateCameraRig(0.0f); // as the game draws it: the camera rig hands the shader the eye
        DrawFrame();
        TakeScreenshot(shot); // of the frame just presented
        CloseWindow();
        return 0;
    }

    // The table sizes can be lowered for comparisons: KORVENDAL_BENCH_COUNT=0 draws the bare field
    const char *count = std::getenv("KORVENDAL_BENCH_COUNT");
    const int actors = count ? std::clamp(std::atoi(count), 0, MAX_ENEMIES) : MAX_ENEMIES;
    FillBusyScene(actors, actors);
    FloorFrame floor = BuildFloorFrame();
    std::printf("%d enemies, %d projectiles, %d triangles in the floor frame, no frame cap, %s\n",
                game.enemies.count, game.projectiles.count, FloorTriangles(floor), glGetString(GL_RENDERER));
    ReportAgainstFloor(1280, 720, floor);
    ReportAgainstFloor(1920, 1080, floor);
    UnloadFloorFrame(floor);
    sceneInstancing = false; // the same picture with one draw per actor, for comparison
    ReportCapacity(1280, 720);
    sceneInstancing = true;
    ReportPeakMemory();
    ReportRecording(1920, 1080);
    ReportTypical(3840, 2160); // a window this large needs a screen of that size
    CloseWindow();
    return 0;
}
