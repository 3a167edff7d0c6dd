/**********************************************************************************************
 *  scene_render.cpp - drawing the 3D scene of one frame: scenery, enemies, projectiles, tower
 *
 *  Every enemy and projectile is a placement of one of the shared actor models. Drawn one
 *  by one, each placement costs a draw call, which a software renderer cannot afford a
 *  thousand times a frame; so the placements are gathered into instanced draws, and the
 *  enemies' health bars into one buffer of boxes. The gathered path feeds the renderer the
 *  same numbers the one-by-one draws would, in the same order where order can matter, so
 *  both give the same picture to the pixel.
 **********************************************************************************************/
#include "presentation/scene_render.h"

#include "core/game_state.h"
#include "presentation/scene_models.h"
#include "presentation/system_gl.h"
#include "raymath.h"
#include "rlgl.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

bool sceneInstancing = true;
static bool lastSceneGathered = false;

bool LastSceneWasGathered() { return lastSceneGathered; }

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

// Placements per instanced draw. After each chunk the renderer is told to start drawing, so
// its threads fill pixels while this thread prepares the next chunk's vertices.
constexpr int CHUNK_INSTANCES = 100;

//----------------------------------------------------------------------------------
// The model behind an actor: its kind's shared model
//----------------------------------------------------------------------------------
static const Model &EnemyModelAt(int slot) { return EnemyModel(game.enemies.kind[slot]); }
static const Model &ProjectileModelAt(int slot) { return ProjectileModel(game.projectiles.kind[slot]); }

//----------------------------------------------------------------------------------
// Buffers of the gathered path, made once per window
//----------------------------------------------------------------------------------

// Per placement, what a plain draw of it would upload as uniforms, column-major, and the
// size of its model's mesh against the shape the draw uses
struct ActorInstance {
    float16 mvp;
    float16 model;
    float normal[9]; // the normal matrix's upper 3 x 3: normals have no w to carry
    float color[4];  // the material's diffuse colour
    float scale;
};

constexpr int MAX_INSTANCES = MAX_ENEMIES + MAX_PROJECTILES;
static std::array<ActorInstance, MAX_INSTANCES> instances;
static unsigned int instanceBuffer = 0;

// Health bars as world-space boxes: eight corners each, drawn by a fixed index list
struct BarVertex {
    float position[3];
    unsigned char color[4];
};

constexpr int MAX_BARS = 2 * MAX_ENEMIES;
constexpr int BAR_CORNERS = 8;
constexpr int BAR_INDICES = 36;
static_assert(MAX_BARS * BAR_CORNERS <= 65536, "bar corners are indexed by 16 bits");
static std::array<BarVertex, MAX_BARS * BAR_CORNERS> barVertices;
static unsigned int barVertexArray = 0;
static unsigned int barVertexBuffer = 0;
static unsigned int barIndexBuffer = 0;
static Shader barShader = {};

// DrawCube's triangles, in its order, as corners numbered x + 2y + 4z (1 = the positive side)
constexpr std::array<unsigned char, BAR_INDICES> CUBE_CORNERS = {
    4, 5, 6, 7, 6, 5, // front (+z)
    0, 2, 1, 3, 1, 2, // back (-z)
    2, 6, 7, 3, 2, 7, // top (+y)
    0, 5, 4, 1, 5, 0, // bottom (-y)
    1, 3, 7, 5, 1, 7, // right (+x)
    0, 6, 2, 4, 6, 0, // left (-x)
};

// Flat colour with raylib's own vertex transform: the same pixels as DrawCube's batch
// The bar shader's body; its first line, the GLSL version, follows the context (a browser's
// WebGL 2 takes GLSL ES 3.00)
static const char *BAR_VERTEX_SHADER = R"(
in vec3 vertexPosition;
in vec4 vertexColor;
uniform mat4 mvp;
out vec4 fragColor;
void main()
{
    fragColor = vertexColor;
    gl_Position = mvp*vec4(vertexPosition, 1.0);
}
)";

static const char *BAR_FRAGMENT_SHADER = R"(
in vec4 fragColor;
out vec4 finalColor;
void main()
{
    finalColor = fragColor;
}
)";

static void PrepareBarBuffers()
{
    const std::string version =
        rlGetVersion() == RL_OPENGL_ES_30 ? "#version 300 es\nprecision highp float;" : "#version 330";
    barShader =
        LoadShaderFromMemory((version + BAR_VERTEX_SHADER).c_str(), (version + BAR_FRAGMENT_SHADER).c_str());

    static std::array<unsigned short, MAX_BARS * BAR_INDICES> indices;
    for (int bar = 0; bar < MAX_BARS; bar++)
        for (int k = 0; k < BAR_INDICES; k++)
            indices[bar * BAR_INDICES + k] = static_cast<unsigned short>(bar * BAR_CORNERS + CUBE_CORNERS[k]);

    barVertexArray = rlLoadVertexArray();
    rlEnableVertexArray(barVertexArray);
    barVertexBuffer = rlLoadVertexBuffer(nullptr, sizeof(barVertices), true);
    rlSetVertexAttribute(RL_DEFAULT_SHADER_ATTRIB_LOCATION_POSITION, 3, RL_FLOAT, false, sizeof(BarVertex),
                         offsetof(BarVertex, position));
    rlEnableVertexAttribute(RL_DEFAULT_SHADER_ATTRIB_LOCATION_POSITION);
    rlSetVertexAttribute(RL_DEFAULT_SHADER_ATTRIB_LOCATION_COLOR, 4, RL_UNSIGNED_BYTE, true,
                         sizeof(BarVertex), offsetof(BarVertex, color));
    rlEnableVertexAttribute(RL_DEFAULT_SHADER_ATTRIB_LOCATION_COLOR);
    barIndexBuffer = rlLoadVertexBufferElement(indices.data(), sizeof(indices), false);
    rlDisableVertexArray();
    rlDisableVertexBuffer();
    rlDisableVertexBufferElement();
}

void PrepareSceneRendering()
{
    if (instanceBuffer != 0) return; // once per window
    instanceBuffer = rlLoadVertexBuffer(nullptr, sizeof(instances), true);
    PrepareBarBuffers();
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
static Vector3 EnemyBarCentre(Vector3 foot) { return Vector3{foot.x, foot.y + ENEMY_BAR_RISE, foot.z}; }

static void DrawEnemyBars(Vector3 foot, int16_t health, int16_t maxHealth)
{
    const Vector3 centre = EnemyBarCentre(foot);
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
        DrawModel(EnemyModelAt(i), EnemyBodyPosition(enemies.position[i]), 1.0f, WHITE);
        DrawEnemyBars(enemies.position[i], enemies.health[i], enemies.maxHealth[i]);
    }

    const ProjectileTable &projectiles = game.projectiles;
    for (int j = 0; j < projectiles.count; j++)
        DrawOrientedModel(ProjectileModelAt(j), projectiles.position[j], projectiles.heading[j], UNIT_SCALE,
                          WHITE);
}

//----------------------------------------------------------------------------------
// Gathered drawing: instanced actors and one buffer of bar boxes
//----------------------------------------------------------------------------------

// Where the lighting shader takes each instance's values; -1 when it takes none
struct InstanceInputs {
    int mvp = -1;
    int model = -1;
    int normal = -1;
    int color = -1;
    int scale = -1;
};

static InstanceInputs FindInstanceInputs(const Shader &shader)
{
    InstanceInputs in;
    if (shader.locs == nullptr) return in;
    in.model = shader.locs[SHADER_LOC_VERTEX_INSTANCETRANSFORM];
    in.mvp = rlGetLocationAttrib(shader.id, "instanceMvp");
    in.normal = rlGetLocationAttrib(shader.id, "instanceNormal");
    in.color = rlGetLocationAttrib(shader.id, "instanceColor");
    in.scale = rlGetLocationAttrib(shader.id, "instanceScale");
    return in;
}

static bool TakesInstances(const InstanceInputs &in)
{
    return in.mvp != -1 && in.model != -1 && in.normal != -1 && in.color != -1 && in.scale != -1;
}

// A plain draw through the lighting shader sees identities in the instance inputs
static void SetPlainInstanceDefaults(const InstanceInputs &in)
{
    const float16 identity = MatrixToFloatV(MatrixIdentity());
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (int column = 0; column < 4; column++) {
        rlSetVertexAttributeDefault(in.mvp + column, &identity.v[column * 4], SHADER_ATTRIB_VEC4, 4);
        rlSetVertexAttributeDefault(in.model + column, &identity.v[column * 4], SHADER_ATTRIB_VEC4, 4);
    }
    for (int column = 0; column < 3; column++)
        rlSetVertexAttributeDefault(in.normal + column, &identity.v[column * 4], SHADER_ATTRIB_VEC3, 3);
    rlSetVertexAttributeDefault(in.color, white, SHADER_ATTRIB_VEC4, 4);
    rlSetVertexAttributeDefault(in.scale, white, SHADER_ATTRIB_FLOAT, 1);
}

// The matrices the frame's plain draws start from, read once
struct FrameMatrices {
    Matrix view;
    Matrix projection;
    Matrix stack; // rlgl's own accumulated transform
};

// What DrawMesh would upload for a draw of the model with this transform, computed the same way
static ActorInstance InstanceOf(const Model &model, const Matrix &transform, float scale,
                                const FrameMatrices &frame)
{
    const Matrix matModel = MatrixMultiply(transform, frame.stack);
    const Matrix normal = MatrixTranspose(MatrixInvert(matModel));
    const Color c = model.materials[0].maps[MATERIAL_MAP_DIFFUSE].color;

    ActorInstance instance;
    instance.mvp = MatrixToFloatV(MatrixMultiply(MatrixMultiply(matModel, frame.view), frame.projection));
    instance.model = MatrixToFloatV(matModel);
    const float16 n = MatrixToFloatV(normal);
    for (int column = 0; column < 3; column++)
        for (int row = 0; row < 3; row++)
            instance.normal[column * 3 + row] = n.v[column * 4 + row];
    instance.color[0] = static_cast<float>(c.r) / 255.0f;
    instance.color[1] = static_cast<float>(c.g) / 255.0f;
    instance.color[2] = static_cast<float>(c.b) / 255.0f;
    instance.color[3] = static_cast<float>(c.a) / 255.0f;
    instance.scale = scale;
    return instance;
}

// The model's own transform and position for DrawModel's scale 1 and no rotation
static Matrix PlacedTransform(const Model &model, Vector3 position)
{
    return MatrixMultiply(model.transform, MatrixTranslate(position.x, position.y, position.z));
}

static void PointInstanceInputs(const InstanceInputs &in, int first)
{
    const int stride = sizeof(ActorInstance);
    const int base = first * stride;
    const int columnSize = 4 * sizeof(float);
    for (int column = 0; column < 4; column++) {
        rlSetVertexAttribute(in.mvp + column, 4, RL_FLOAT, false, stride,
                             base + offsetof(ActorInstance, mvp) + column * columnSize);
        rlSetVertexAttribute(in.model + column, 4, RL_FLOAT, false, stride,
                             base + offsetof(ActorInstance, model) + column * columnSize);
    }
    for (int column = 0; column < 3; column++)
        rlSetVertexAttribute(in.normal + column, 3, RL_FLOAT, false, stride,
                             base + offsetof(ActorInstance, normal) + column * 3 * sizeof(float));
    rlSetVertexAttribute(in.color, 4, RL_FLOAT, false, stride, base + offsetof(ActorInstance, color));
    rlSetVertexAttribute(in.scale, 1, RL_FLOAT, false, stride, base + offsetof(ActorInstance, scale));
}

// Every instance input, as one list of attribute locations
static int InstanceAttributes(const InstanceInputs &in, std::array<int, 13> &locations)
{
    int n = 0;
    for (int column = 0; column < 4; column++) {
        locations[n++] = in.mvp + column;
        locations[n++] = in.model + column;
    }
    for (int column = 0; column < 3; column++)
        locations[n++] = in.normal + column;
    locations[n++] = in.color;
    locations[n++] = in.scale;
    return n;
}

// Instances [first, first + count) of the mesh. The uniforms are the identities and white, so
// each instance's own values pass through unchanged.
static void DrawMeshInstances(const Mesh &mesh, const Shader &shader, const InstanceInputs &in, int first,
                              int count)
{
    const int *locs = shader.locs;
    rlEnableShader(shader.id);
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (locs[SHADER_LOC_COLOR_DIFFUSE] != -1)
        rlSetUniform(locs[SHADER_LOC_COLOR_DIFFUSE], white, SHADER_UNIFORM_VEC4, 1);
    const Matrix identity = MatrixIdentity();
    if (locs[SHADER_LOC_MATRIX_MODEL] != -1) rlSetUniformMatrix(locs[SHADER_LOC_MATRIX_MODEL], identity);
    if (locs[SHADER_LOC_MATRIX_NORMAL] != -1) rlSetUniformMatrix(locs[SHADER_LOC_MATRIX_NORMAL], identity);
    rlSetUniformMatrix(locs[SHADER_LOC_MATRIX_MVP], identity);

    std::array<int, 13> attributes;
    const int attributeCount = InstanceAttributes(in, attributes);
    rlEnableVertexArray(mesh.vaoId);
    rlEnableVertexBuffer(instanceBuffer);
    PointInstanceInputs(in, first);
    for (int a = 0; a < attributeCount; a++) {
        rlEnableVertexAttribute(attributes[a]);
        rlSetVertexAttributeDivisor(attributes[a], 1);
    }
    if (mesh.indices != nullptr)
        rlDrawVertexArrayElementsInstanced(0, mesh.triangleCount * 3, nullptr, count);
    else
        rlDrawVertexArrayInstanced(0, mesh.vertexCount, count);

    // The mesh's vertex array serves plain draws too: leave it as it was
    for (int a = 0; a < attributeCount; a++) {
        rlSetVertexAttributeDivisor(attributes[a], 0);
        rlDisableVertexAttribute(attributes[a]);
    }
    rlDisableVertexArray();
    rlDisableVertexBuffer();
    rlDisableShader();
}

// The eight corners DrawCube makes for a box: each is the centre plus or minus half a side,
// rounded once, as rlgl's translation of the box's own corners gives it
static void WriteBarCorners(BarVertex *corners, Vector3 centre, float width, float height, float length,
                            Color color)
{
    const float hx = width / 2, hy = height / 2, hz = length / 2;
    for (int k = 0; k < BAR_CORNERS; k++) {
        BarVertex &v = corners[k];
        v.position[0] = (k & 1) ? centre.x + hx : centre.x + -hx;
        v.position[1] = (k & 2) ? centre.y + hy : centre.y + -hy;
        v.position[2] = (k & 4) ? centre.z + hz : centre.z + -hz;
        v.color[0] = color.r;
        v.color[1] = color.g;
        v.color[2] = color.b;
        v.color[3] = color.a;
    }
}

// Bars [first, first + count) in the order DrawEnemyBars adds them to rlgl's batch
static void DrawBars(int first, int count, const Matrix &mvp)
{
    rlEnableShader(barShader.id);
    rlSetUniformMatrix(barShader.locs[SHADER_LOC_MATRIX_MVP], mvp);
    rlEnableVertexArray(barVertexArray);
    const std::uintptr_t offset = static_cast<std::uintptr_t>(first) * BAR_INDICES * sizeof(unsigned short);
    rlDrawVertexArrayElements(0, count * BAR_INDICES, reinterpret_cast<const void *>(offset));
    rlDisableVertexArray();
    rlDisableShader();
}

// Start the renderer's threads on what has been drawn so far
static void HandOverChunk() { glFlush(); }

// The power of two by which the shape must be scaled to give the mesh exactly, or 0 when
// the mesh is no such copy of the shape. Generated meshes of one kind at two sizes are
// (their vertices are the unit shape times the size, rounded once).
static float ExactScale(const Mesh &mesh, const Mesh &shape)
{
    if (mesh.vertexCount != shape.vertexCount || mesh.triangleCount != shape.triangleCount) return 0.0f;
    if ((mesh.indices == nullptr) != (shape.indices == nullptr)) return 0.0f;
    if (mesh.indices != nullptr &&
        std::memcmp(mesh.indices, shape.indices, mesh.triangleCount * 3 * sizeof(unsigned short)) != 0)
        return 0.0f;
    if (std::memcmp(mesh.normals, shape.normals, mesh.vertexCount * 3 * sizeof(float)) != 0) return 0.0f;

    const int coordinates = mesh.vertexCount * 3;
    float scale = 0.0f;
    for (int k = 0; k < coordinates && scale == 0.0f; k++)
        if (shape.vertices[k] != 0.0f) scale = mesh.vertices[k] / shape.vertices[k];
    int exponent = 0;
    if (scale <= 0.0f || std::frexp(scale, &exponent) != 0.5f) return 0.0f;
    for (int k = 0; k < coordinates; k++)
        if (mesh.vertices[k] != shape.vertices[k] * scale) return 0.0f;
    return scale;
}

// Actor models drawn as one shape: each model with its scale against the group's shape
template <std::size_t N> struct ShapeGroup {
    std::array<const Model *, N> models;
    std::array<float, N> scales;

    // The scale for a model of the group, 0 for a model outside it or of another shape
    float ScaleOf(const Model *model) const
    {
        for (std::size_t k = 0; k < N; k++)
            if (models[k] == model) return scales[k];
        return 0.0f;
    }
};

template <std::size_t N> static ShapeGroup<N> MakeShapeGroup(const std::array<const Model *, N> &models)
{
    ShapeGroup<N> group = {models, {}};
    for (std::size_t k = 0; k < N; k++)
        group.scales[k] =
            models[k]->meshCount == 1 ? ExactScale(models[k]->meshes[0], models[0]->meshes[0]) : 0.0f;
    return group;
}

// Gathers every actor's instance and bar boxes; false when some actor cannot join its
// group's draw, and the frame is drawn one by one instead
static bool GatherActors(const ShapeGroup<ENEMY_KIND_COUNT> &enemyGroup, const ShapeGroup<2> &shotGroup,
                         const FrameMatrices &frame)
{
    const EnemyTable &enemies = game.enemies;
    for (int i = 0; i < enemies.count; i++) {
        const Model &model = EnemyModelAt(i);
        const float scale = enemyGroup.ScaleOf(&model);
        if (scale == 0.0f) return false;
        const Matrix placed = PlacedTransform(model, EnemyBodyPosition(enemies.position[i]));
        instances[i] = InstanceOf(model, placed, scale, frame);

        const Vector3 centre = EnemyBarCentre(enemies.position[i]);
        const float ratio = HealthRatio(enemies.health[i], enemies.maxHealth[i]);
        WriteBarCorners(&barVertices[(2 * i) * BAR_CORNERS], centre, ratio * ENEMY_BAR_LENGTH,
                        ENEMY_BAR_THICKNESS, ENEMY_BAR_THICKNESS, GREEN);
        WriteBarCorners(&barVertices[(2 * i + 1) * BAR_CORNERS], centre, ENEMY_BAR_BACK_LENGTH,
                        ENEMY_BAR_BACK_THICKNESS, ENEMY_BAR_BACK_THICKNESS, RED);
    }

    const ProjectileTable &projectiles = game.projectiles;
    for (int j = 0; j < projectiles.count; j++) {
        const Model &model = ProjectileModelAt(j);
        const float scale = shotGroup.ScaleOf(&model);
        if (scale == 0.0f) return false;
        const Matrix oriented =
            OrientedTransform(model, projectiles.position[j], projectiles.heading[j], UNIT_SCALE);
        instances[enemies.count + j] = InstanceOf(model, oriented, scale, frame);
    }
    return true;
}

// Enemies, their bars and projectiles, each in slot order as the one-by-one draws have them,
// so that where two surfaces meet at the very same depth the same one stays on top
static bool DrawActorsGathered(const InstanceInputs &in)
{
    const SceneModels &m = sceneModels;
    const auto enemyGroup =
        MakeShapeGroup<ENEMY_KIND_COUNT>({&m.enemyModels[0], &m.enemyModels[1], &m.enemyModels[2]});
    const auto shotGroup = MakeShapeGroup<2>({&m.singleShot, &m.splashShot});
    const FrameMatrices frame = {rlGetMatrixModelview(), rlGetMatrixProjection(), rlGetMatrixTransform()};
    if (!GatherActors(enemyGroup, shotGroup, frame)) return false;

    const EnemyTable &enemies = game.enemies;
    const int total = enemies.count + game.projectiles.count;
    rlUpdateVertexBuffer(instanceBuffer, instances.data(), total * static_cast<int>(sizeof(ActorInstance)),
                         0);
    rlUpdateVertexBuffer(barVertexBuffer, barVertices.data(),
                         2 * enemies.count * BAR_CORNERS * static_cast<int>(sizeof(BarVertex)), 0);

    const Matrix barMvp = MatrixMultiply(frame.view, frame.projection);
    const Model &cube = *enemyGroup.models[0];
    for (int first = 0; first < enemies.count; first += CHUNK_INSTANCES) {
        const int count = std::min(CHUNK_INSTANCES, enemies.count - first);
        DrawMeshInstances(cube.meshes[0], cube.materials[0].shader, in, first, count);
        DrawBars(2 * first, 2 * count, barMvp);
        HandOverChunk();
    }
    const Model &shot = *shotGroup.models[0];
    for (int first = enemies.count; first < total; first += CHUNK_INSTANCES) {
        DrawMeshInstances(shot.meshes[0], shot.materials[0].shader, in, first,
                          std::min(CHUNK_INSTANCES, total - first));
        HandOverChunk();
    }
    return true;
}

void DrawScene()
{
    const Shader &shader = sceneModels.enemyModels[0].materials[0].shader;
    const InstanceInputs in = FindInstanceInputs(shader);
    if (TakesInstances(in)) SetPlainInstanceDefaults(in);

    // Every surface of the scene is opaque: blending would only cost time
    rlDrawRenderBatchActive();
    rlDisableColorBlend();

    DrawScenery();
    const bool gathered =
        sceneInstancing && TakesInstances(in) && instanceBuffer != 0 && DrawActorsGathered(in);
    if (!gathered) DrawActorsOneByOne();
    lastSceneGathered = gathered;
    DrawTower();

    rlDrawRenderBatchActive();
    rlEnableColorBlend();
}
