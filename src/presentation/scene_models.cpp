/**********************************************************************************************
 *  scene_models.cpp - building the scene's models from generated meshes
 **********************************************************************************************/
#include "presentation/scene_models.h"

#include <cstring>

// Builds the meshes of the 3D view into one shared set of models and gives each its shader and
// colour. Both build steps must run before the materials are applied, since a model not yet built
// has no material to write to. The renderer then fetches actor models by kind and draws many
// placements from each.
SceneModels sceneModels;

// Returns a reference into sceneModels, not a copy: the gathered drawing finds a model's scale by
// comparing its address.
const Model &EnemyModel(EnemyKind kind) { return sceneModels.enemyModels[kind]; }

const Model &ProjectileModel(ProjectileKind kind)
{
    return kind == SplashShot ? sceneModels.splashShot : sceneModels.singleShot;
}

static Model CubeModel(float width, float height, float length)
{
    return LoadModelFromMesh(GenMeshCube(width, height, length));
}

// The same picture from less work: each distinct vertex stored once and referred to by
// index, so the renderer shades it once (generated spheres repeat every corner for each
// triangle, and every pole point once per slice), and the triangles with two corners on one
// point dropped, as they cover no pixel. Vertices are told apart by position and normal
// only: no shader of the game reads texture coordinates.
static Mesh ShareRepeatedVertices(Mesh generated)
{
    const int count = generated.vertexCount;
    // Indices are 16 bits wide, so a larger mesh is handed back untouched, as is one that already
    // has indices.
    if (generated.indices != nullptr || count > 65535) return generated;

    Mesh shared = {};
    // Each array is sized for the worst case, in which no vertex repeats and no triangle is
    // dropped.
    shared.vertices = static_cast<float *>(MemAlloc(count * 3 * sizeof(float)));
    shared.normals = static_cast<float *>(MemAlloc(count * 3 * sizeof(float)));
    shared.texcoords = static_cast<float *>(MemAlloc(count * 2 * sizeof(float)));
    shared.indices = static_cast<unsigned short *>(MemAlloc(count * sizeof(unsigned short)));

    auto shareVertex = [&](int v) {
        const float *position = &generated.vertices[v * 3];
        const float *normal = &generated.normals[v * 3];
        // A linear search through the vertices kept so far; its cost grows with the square of the
        // count, which suits small meshes built once. The bytes are compared, so 0.0 and -0.0
        // count as different.
        int found = 0;
        while (found < shared.vertexCount &&
               !(std::memcmp(&shared.vertices[found * 3], position, 3 * sizeof(float)) == 0 &&
                 std::memcmp(&shared.normals[found * 3], normal, 3 * sizeof(float)) == 0))
            found++;
        if (found == shared.vertexCount) {
            std::memcpy(&shared.vertices[found * 3], position, 3 * sizeof(float));
            std::memcpy(&shared.normals[found * 3], normal, 3 * sizeof(float));
            // The first vertex with this position and normal decides the texture coordinates;
            // later matches lose theirs.
            std::memcpy(&shared.texcoords[found * 2], &generated.texcoords[v * 2], 2 * sizeof(float));
            shared.vertexCount++;
        }
        return static_cast<unsigned short>(found);
    };
    auto samePoint = [&](int a, int b) {
        return std::memcmp(&generated.vertices[a * 3], &generated.vertices[b * 3], 3 * sizeof(float)) == 0;
    };

    for (int t = 0; t < generated.triangleCount; t++) {
        const int a = 3 * t, b = 3 * t + 1, c = 3 * t + 2;
        if (samePoint(a, b) || samePoint(b, c) || samePoint(c, a)) continue;
        // Corners keep their order and so the triangle's winding. As v - a runs 0, 1, 2, the third
        // kept triangle fills indices 6 to 8.
        for (int v : {a, b, c})
            shared.indices[3 * shared.triangleCount + (v - a)] = shareVertex(v);
        shared.triangleCount++;
    }

    // The lambdas read the generated arrays by reference, so these can be freed only once the loop
    // is done.
    UnloadMesh(generated);
    UploadMesh(&shared, false);
    return shared;
}

static Model SphereModel(float radius)
{
    // Both shots need the same rings and slices, and radii a power of two apart, to share an
    // instanced draw: 0.3 against 0.15 gives a scale of 2. Other ratios make frames with a splash
    // shot fall back to one draw per actor.
    return LoadModelFromMesh(ShareRepeatedVertices(GenMeshSphere(radius, 10, 10)));
}

void BuildActorModels()
{
    for (Model &model : sceneModels.enemyModels)
        model = CubeModel(0.5f, 0.5f, 0.5f);
    sceneModels.singleShot = SphereModel(0.15f);
    sceneModels.splashShot = SphereModel(0.3f);
}

void BuildSceneryModels()
{
    sceneModels.ground = CubeModel(30.0f, 2.0f, 30.0f);
    sceneModels.borderAlongZ = CubeModel(1.0f, 1.0f, 25.0f);
    sceneModels.borderAlongX = CubeModel(25.0f, 1.0f, 1.0f);
    sceneModels.tier1 = CubeModel(21.0f, 1.0f, 21.0f);
    sceneModels.tier2 = CubeModel(17.0f, 1.0f, 17.0f);
    sceneModels.tier3 = CubeModel(12.0f, 1.0f, 12.0f);
    // The tower's size is read here once, so it must be set in the game state beforehand; x is a
    // width, halved into the radius.
    sceneModels.towerColumn =
        LoadModelFromMesh(GenMeshCylinder(game.towerSize.x / 2.0f, game.towerSize.y, 10));
}

static void ApplyMaterial(Model &model, Shader shader, Color color)
{
    model.materials[0].shader = shader;
    model.materials[0].maps[MATERIAL_MAP_DIFFUSE].color = color;
}

// Enemies must all get the same shader, as must both shots: an instanced draw takes the shader of
// its group's first model, while colours travel with each instance.
void ApplySceneMaterials(Shader shader)
{
    ApplyMaterial(sceneModels.ground, shader, GROUND_COLOR);
    ApplyMaterial(sceneModels.borderAlongZ, shader, BORDER_COLOR);
    ApplyMaterial(sceneModels.borderAlongX, shader, BORDER_COLOR);
    ApplyMaterial(sceneModels.tier1, shader, TIER1_COLOR);
    ApplyMaterial(sceneModels.tier2, shader, TIER2_COLOR);
    ApplyMaterial(sceneModels.tier3, shader, TIER3_COLOR);
    ApplyMaterial(sceneModels.towerColumn, shader, TOWER_COLOR);
    for (int kind = 0; kind < ENEMY_KIND_COUNT; kind++)
        ApplyMaterial(sceneModels.enemyModels[kind], shader, ENEMY_COLORS[kind]);
    ApplyMaterial(sceneModels.singleShot, shader, SINGLE_SHOT_COLOR);
    ApplyMaterial(sceneModels.splashShot, shader, SPLASH_SHOT_COLOR);
}
