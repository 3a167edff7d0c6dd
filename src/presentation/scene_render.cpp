/**********************************************************************************************
 *  scene_render.cpp - drawing the 3D scene of one frame: scenery, enemies, projectiles, tower
 *
 *  Every enemy and projectile is a placement of one of the shared actor models. Drawn one
 *  by one, each placement costs a draw call, which a software renderer cannot afford a
 *  thousand times a frame; so the placements of each model are gathered into one instanced
 *  draw. Opaque models under depth testing give the same picture in either order.
 **********************************************************************************************/
#include "presentation/scene_render.h"

#include "core/game_state.h"
#include "presentation/scene_models.h"
#include "raymath.h"
#include "rlgl.h"

#include <algorithm>
#include <array>
#include <malloc.h>

bool sceneInstancing = true;

// Enemy health bars: the coloured part over a thinner background bar
constexpr float ENEMY_BODY_RISE = 0.25f; // half the body cube: it rests on the foot point
constexpr float ENEMY_BAR_RISE = 0.75f;  // bar centre above the foot point
constexpr float ENEMY_BAR_LENGTH = 0.5f;
constexpr float ENEMY_BAR_THICKNESS = 0.175f;
constexpr float ENEMY_BAR_BACK_LENGTH = 0.485f;
constexpr float ENEMY_BAR_BACK_THICKNESS = 0.1f;

// Tower health bar colours: full-intensity, unlike raylib's GREEN and RED
constexpr Color TOWER_BAR_COLOR = {0, 255, 0, 255};
constexpr Color TOWER_BAR_BACK_COLOR = {255, 0, 0, 255};

constexpr Vector3 UNIT_SCALE = {1.0f, 1.0f, 1.0f};

// Instance transforms of one frame, in OpenGL's column order, uploaded once per frame
constexpr int MAX_INSTANCES = MAX_ENEMIES + MAX_PROJECTILES;
static std::array<float16, MAX_INSTANCES> instanceTransforms;
static unsigned int instanceBuffer = 0;

void PrepareSceneRendering()
{
    instanceBuffer = rlLoadVertexBuffer(nullptr, sizeof(instanceTransforms), true);

    // Mesa's software renderer builds each frame in freshly allocated memory and frees it
    // again; returned to the system at once, those pages fault back in on every frame and
    // cost more than the drawing itself. Keep freed memory for reuse instead.
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
}

// A health value below 0 draws an empty bar rather than a negative width
static float HealthRatio(float health, float maxHealth) { return std::max(health / maxHealth, 0.0f); }

static void DrawScenery()
{
    const SceneModels &m = sceneModels;
    DrawModel(m.ground, Vector3{0.0f, 0.0f, 0.0f}, 1.0f, WHITE);
    // Placement heights come from the start-up tables
    DrawModel(m.borderAlongZ, Vector3{-13.0f, game.borderHeight, 0.0f}, 1.0f, WHITE);
    DrawModel(m.borderAlongZ, Vector3{13.0f, game.borderHeight, 0.0f}, 1.0f, WHITE);
    DrawModel(m.borderAlongX, Vector3{0.0f, game.borderHeight, 13.0f}, 1.0f, WHITE);
    DrawModel(m.borderAlongX, Vector3{0.0f, game.borderHeight, -13.0f}, 1.0f, WHITE);
    DrawModel(m.tier1, Vector3{0.0f, game.tierHeight[0], 0.0f}, 1.0f, WHITE);
    DrawModel(m.tier2, Vector3{0.0f, game.tierHeight[1], 0.0f}, 1.0f, WHITE);
    DrawModel(m.tier3, Vector3{0.0f, game.tierHeight[2], 0.0f}, 1.0f, WHITE);
}

static Vector3 EnemyBodyPosition(Vector3 foot) { return Vector3{foot.x, foot.y + ENEMY_BODY_RISE, foot.z}; }

static void DrawEnemyBars(Vector3 foot, int16_t health, int16_t maxHealth)
{
    const Vector3 centre = {foot.x, foot.y + ENEMY_BAR_RISE, foot.z};
    const float ratio = HealthRatio(health, maxHealth);
    DrawCube(centre, ratio * ENEMY_BAR_LENGTH, ENEMY_BAR_THICKNESS, ENEMY_BAR_THICKNESS, GREEN);
    DrawCube(centre, ENEMY_BAR_BACK_LENGTH, ENEMY_BAR_BACK_THICKNESS, ENEMY_BAR_BACK_THICKNESS, RED);
}

static void DrawTower()
{
    const Vector3 top = game.towerPosition;
    DrawModel(sceneModels.towerColumn, Vector3{top.x, top.y - game.towerSize.y, top.z}, 1.0f, WHITE);

    const Vector3 barCentre = {top.x, top.y + 0.5f, top.z};
    const float h = game.towerSize.x / 2.0f;
    const float ratio = HealthRatio(game.towerHealth, game.towerMaxHealth);
    DrawCube(barCentre, ratio * h, h * 0.2f, h * 0.2f, TOWER_BAR_COLOR);
    DrawCube(barCentre, h * 0.97f, h * 0.15f, h * 0.15f, TOWER_BAR_BACK_COLOR);
}

// Look-at rotation toward the heading; a zero or vertical heading has no such rotation,
// so the model is drawn unturned instead of collapsing to nothing
static Matrix HeadingRotation(Vector3 heading)
{
    const Vector3 up = {0.0f, 1.0f, 0.0f};
    if (Vector3LengthSqr(Vector3CrossProduct(up, heading)) <= 1e-12f) return MatrixIdentity();
    return MatrixLookAt(Vector3{0.0f, 0.0f, 0.0f}, heading, up);
}

// The model's own transform followed by scale, look-at rotation and translation
static Matrix OrientedTransform(const Model &model, Vector3 position, Vector3 heading, Vector3 scale)
{
    const Matrix s = MatrixScale(scale.x, scale.y, scale.z);
    const Matrix r = HeadingRotation(heading);
    const Matrix t = MatrixTranslate(position.x, position.y, position.z);
    return MatrixMultiply(model.transform, MatrixMultiply(MatrixMultiply(s, r), t));
}

void DrawOrientedModel(const Model &model, Vector3 position, Vector3 heading, Vector3 scale, Color tint)
{
    const Matrix transform = OrientedTransform(model, position, heading, scale);
    for (int i = 0; i < model.meshCount; i++) {
        // The material is shared by every user of the model: tint it for this draw only
        Color &diffuse = model.materials[model.meshMaterial[i]].maps[MATERIAL_MAP_DIFFUSE].color;
        const Color base = diffuse;
        diffuse = Color{static_cast<unsigned char>(base.r * tint.r / 255),
                        static_cast<unsigned char>(base.g * tint.g / 255),
                        static_cast<unsigned char>(base.b * tint.b / 255),
                        static_cast<unsigned char>(base.a * tint.a / 255)};
        DrawMesh(model.meshes[i], model.materials[model.meshMaterial[i]], transform);
        diffuse = base;
    }
}

//----------------------------------------------------------------------------------
// One draw per actor, in slot order
//----------------------------------------------------------------------------------
static void DrawActorsOneByOne()
{
    const EnemyTable &enemies = game.enemies;
    for (int i = 0; i < enemies.count; i++) {
        DrawModel(EnemyModel(enemies.kind[i]), EnemyBodyPosition(enemies.position[i]), 1.0f, WHITE);
        DrawEnemyBars(enemies.position[i], enemies.health[i], enemies.maxHealth[i]);
    }

    const ProjectileTable &projectiles = game.projectiles;
    for (int j = 0; j < projectiles.count; j++)
        DrawOrientedModel(ProjectileModel(projectiles.kind[j]), projectiles.position[j],
                          projectiles.heading[j], UNIT_SCALE, WHITE);
}

//----------------------------------------------------------------------------------
// One instanced draw per actor model
//----------------------------------------------------------------------------------
struct InstanceRun {
    const Model *model;
    int first;
    int count;
};

// The model's own transform and position for DrawModel's scale 1 and no rotation
static Matrix PlacedTransform(const Model &model, Vector3 position)
{
    return MatrixMultiply(model.transform, MatrixTranslate(position.x, position.y, position.z));
}

// Same uniforms as raylib's DrawMesh, with the per-instance transforms in their attribute
static void DrawMeshInstances(const Mesh &mesh, const Material &material, int first, int count)
{
    const int *locs = material.shader.locs;
    const int transformLoc = locs[SHADER_LOC_VERTEX_INSTANCETRANSFORM];

    rlEnableShader(material.shader.id);
    const Color c = material.maps[MATERIAL_MAP_DIFFUSE].color;
    const float diffuse[4] = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
    if (locs[SHADER_LOC_COLOR_DIFFUSE] != -1)
        rlSetUniform(locs[SHADER_LOC_COLOR_DIFFUSE], diffuse, SHADER_UNIFORM_VEC4, 1);

    const Matrix view = rlGetMatrixModelview();
    const Matrix projection = rlGetMatrixProjection();
    const Matrix model = rlGetMatrixTransform();
    if (locs[SHADER_LOC_MATRIX_VIEW] != -1) rlSetUniformMatrix(locs[SHADER_LOC_MATRIX_VIEW], view);
    if (locs[SHADER_LOC_MATRIX_PROJECTION] != -1)
        rlSetUniformMatrix(locs[SHADER_LOC_MATRIX_PROJECTION], projection);
    if (locs[SHADER_LOC_MATRIX_MODEL] != -1) rlSetUniformMatrix(locs[SHADER_LOC_MATRIX_MODEL], model);
    if (locs[SHADER_LOC_MATRIX_NORMAL] != -1)
        rlSetUniformMatrix(locs[SHADER_LOC_MATRIX_NORMAL], MatrixTranspose(MatrixInvert(model)));
    rlSetUniformMatrix(locs[SHADER_LOC_MATRIX_MVP], MatrixMultiply(MatrixMultiply(model, view), projection));

    rlEnableVertexArray(mesh.vaoId);
    rlEnableVertexBuffer(instanceBuffer);
    const int base = first * static_cast<int>(sizeof(float16));
    for (int column = 0; column < 4; column++) {
        rlEnableVertexAttribute(transformLoc + column);
        rlSetVertexAttribute(transformLoc + column, 4, RL_FLOAT, false, sizeof(float16),
                             base + column * 4 * static_cast<int>(sizeof(float)));
        rlSetVertexAttributeDivisor(transformLoc + column, 1);
    }
    if (mesh.indices != nullptr)
        rlDrawVertexArrayElementsInstanced(0, mesh.triangleCount * 3, nullptr, count);
    else
        rlDrawVertexArrayInstanced(0, mesh.vertexCount, count);

    // The mesh's vertex array serves plain draws too: leave it as it was
    for (int column = 0; column < 4; column++) {
        rlSetVertexAttributeDivisor(transformLoc + column, 0);
        rlDisableVertexAttribute(transformLoc + column);
    }
    rlDisableVertexArray();
    rlDisableVertexBuffer();
    rlDisableShader();
}

static void DrawInstanceRun(const InstanceRun &run)
{
    if (run.count == 0) return;
    const Model &model = *run.model;
    for (int i = 0; i < model.meshCount; i++)
        DrawMeshInstances(model.meshes[i], model.materials[model.meshMaterial[i]], run.first, run.count);
}

static void DrawActorsInstanced()
{
    // Gather each model's placements into one run of the transform table
    std::array<InstanceRun, ENEMY_KIND_COUNT + PROJECTILE_KIND_COUNT> runs;
    int runCount = 0;
    int next = 0;

    const EnemyTable &enemies = game.enemies;
    for (int kind = 0; kind < ENEMY_KIND_COUNT; kind++) {
        const Model &kindModel = EnemyModel(static_cast<EnemyKind>(kind));
        InstanceRun run = {&kindModel, next, 0};
        for (int i = 0; i < enemies.count; i++) {
            if (enemies.kind[i] != kind) continue;
            instanceTransforms[next++] =
                MatrixToFloatV(PlacedTransform(kindModel, EnemyBodyPosition(enemies.position[i])));
            run.count++;
        }
        runs[runCount++] = run;
    }

    const ProjectileTable &projectiles = game.projectiles;
    for (int kind = 0; kind < PROJECTILE_KIND_COUNT; kind++) {
        const Model *shotModel = &ProjectileModel(static_cast<ProjectileKind>(kind));
        InstanceRun run = {shotModel, next, 0};
        for (int j = 0; j < projectiles.count; j++) {
            if (projectiles.kind[j] != kind) continue;
            instanceTransforms[next++] = MatrixToFloatV(
                OrientedTransform(*shotModel, projectiles.position[j], projectiles.heading[j], UNIT_SCALE));
            run.count++;
        }
        runs[runCount++] = run;
    }

    rlUpdateVertexBuffer(instanceBuffer, instanceTransforms.data(), next * static_cast<int>(sizeof(float16)),
                         0);
    for (int r = 0; r < ENEMY_KIND_COUNT; r++)
        DrawInstanceRun(runs[r]);

    for (int i = 0; i < enemies.count; i++)
        DrawEnemyBars(enemies.position[i], enemies.health[i], enemies.maxHealth[i]);

    for (int r = ENEMY_KIND_COUNT; r < runCount; r++)
        DrawInstanceRun(runs[r]);
}

static int InstanceTransformLocation()
{
    const Shader &shader = sceneModels.enemyModels[0].materials[0].shader;
    return shader.locs != nullptr ? shader.locs[SHADER_LOC_VERTEX_INSTANCETRANSFORM] : -1;
}

void DrawScene()
{
    // Plain draws through a shader that takes instance transforms see the identity there
    const int transformLoc = InstanceTransformLocation();
    if (transformLoc != -1) {
        const float16 identity = MatrixToFloatV(MatrixIdentity());
        for (int column = 0; column < 4; column++)
            rlSetVertexAttributeDefault(transformLoc + column, &identity.v[column * 4], SHADER_ATTRIB_VEC4,
                                        4);
    }

    DrawScenery();
    if (sceneInstancing && transformLoc != -1 && instanceBuffer != 0)
        DrawActorsInstanced();
    else
        DrawActorsOneByOne();
    DrawTower();
}
