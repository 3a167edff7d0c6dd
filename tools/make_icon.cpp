/**********************************************************************************************
 *  make_icon - draws the game's icon: the tower on its stepped base, with the game's own
 *  models, colours and lighting shader, seen from above one corner on a clear background.
 *
 *  make_icon ICON_FOLDER WINDOW_ICON
 *  writes ICON_FOLDER/korvendal-N.png for each icon size, ICON_FOLDER/korvendal.ico (the same
 *  pictures for Windows), the page's home-screen icons (korvendal-192.png, korvendal-512.png
 *  and korvendal-maskable-512.png, the tower inside the middle 80 % on the field's green, as
 *  a phone may cut any shape out of it) and WINDOW_ICON (the one the program shows on its
 *  window). Run from
 *  the project root (it reads the shaders from assets/) with a display; tools/make_icon.sh
 *  does both.
 **********************************************************************************************/
#include "core/game_state.h"
#include "presentation/lighting.h"
#include "presentation/scene_models.h"
#include "presentation/scene_render.h"
#include "raylib.h"
#include "raymath.h"
#include "rlgl.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

constexpr int DRAWN_SIZE = 1024; // drawn large, then scaled down: smooth edges at every size
constexpr int ICON_SIZES[] = {16, 24, 32, 48, 64, 128, 256};
constexpr int PAGE_ICON_SIZES[] = {192, 512}; // a home screen's; PNG only
constexpr int MASKABLE_SIZE = 512;
constexpr int WINDOW_ICON_SIZE = 64;
constexpr Vector3 LIGHT_TARGET = {-0.2f, -0.6f, 0.1f}; // the game's one light

static void PutLittleEndian(std::vector<unsigned char> &out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; i++)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// An .ico file holding each picture as PNG (read by every Windows since Vista)
static bool WriteIco(const char *path, const std::vector<std::vector<unsigned char>> &pngs,
                     const std::vector<int> &sizes)
{
    std::vector<unsigned char> out;
    PutLittleEndian(out, 0, 2);
    PutLittleEndian(out, 1, 2); // an icon
    PutLittleEndian(out, static_cast<uint32_t>(pngs.size()), 2);
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(pngs.size());
    for (size_t i = 0; i < pngs.size(); i++) {
        out.push_back(static_cast<unsigned char>(sizes[i] >= 256 ? 0 : sizes[i])); // 0 means 256
        out.push_back(static_cast<unsigned char>(sizes[i] >= 256 ? 0 : sizes[i]));
        out.push_back(0); // no palette
        out.push_back(0);
        PutLittleEndian(out, 1, 2);  // planes
        PutLittleEndian(out, 32, 2); // bits per pixel
        PutLittleEndian(out, static_cast<uint32_t>(pngs[i].size()), 4);
        PutLittleEndian(out, offset, 4);
        offset += static_cast<uint32_t>(pngs[i].size());
    }
    for (const auto &png : pngs)
        out.insert(out.end(), png.begin(), png.end());
    return SaveFileData(path, out.data(), static_cast<int>(out.size()));
}

// The lighting shader's instance inputs hold identities for a plain draw, as the scene sets them
static void SetPlainInstanceDefaults(Shader shader)
{
    const float16 identity = MatrixToFloatV(MatrixIdentity());
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const int mvp = rlGetLocationAttrib(shader.id, "instanceMvp");
    const int model = shader.locs[SHADER_LOC_VERTEX_INSTANCETRANSFORM];
    const int normal = rlGetLocationAttrib(shader.id, "instanceNormal");
    for (int column = 0; column < 4; column++) {
        rlSetVertexAttributeDefault(mvp + column, &identity.v[column * 4], SHADER_ATTRIB_VEC4, 4);
        rlSetVertexAttributeDefault(model + column, &identity.v[column * 4], SHADER_ATTRIB_VEC4, 4);
    }
    for (int column = 0; column < 3; column++)
        rlSetVertexAttributeDefault(normal + column, &identity.v[column * 4], SHADER_ATTRIB_VEC3, 3);
    rlSetVertexAttributeDefault(rlGetLocationAttrib(shader.id, "instanceColor"), white, SHADER_ATTRIB_VEC4,
                                4);
    rlSetVertexAttributeDefault(rlGetLocationAttrib(shader.id, "instanceScale"), white, SHADER_ATTRIB_FLOAT,
                                1);
}

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_icon ICON_FOLDER WINDOW_ICON\n");
        return 2;
    }
    const std::string folder = argv[1];
    SetConfigFlags(FLAG_WINDOW_HIDDEN);
    InitWindow(256, 256, "Korvendal icon");

    ResetGame();
    FillRouteTables();
    BuildActorModels(); // the materials pass below covers every model
    BuildSceneryModels();
    const Shader shader = LoadLightingShader(330);
    ApplySceneMaterials(shader);
    UploadSceneLight(shader, AddSceneLight(0, Vector3{0.0f, 0.0f, 0.0f}, LIGHT_TARGET, WHITE, shader));

    // Seen from above one corner, straight on, so the base's steps and the column both show
    Camera3D camera = {};
    camera.position = Vector3{30.0f, 26.0f, 30.0f};
    camera.target = Vector3{0.0f, 4.7f, 0.0f};
    camera.up = Vector3{0.0f, 1.0f, 0.0f};
    camera.fovy = 23.5f;
    camera.projection = CAMERA_ORTHOGRAPHIC;
    UploadViewPosition(shader, camera.position);
    SetPlainInstanceDefaults(shader);

    const RenderTexture2D target = LoadRenderTexture(DRAWN_SIZE, DRAWN_SIZE);
    BeginTextureMode(target);
    ClearBackground(BLANK);
    BeginMode3D(camera);
    const SceneModels &m = sceneModels;
    DrawModel(m.tier1, Vector3{0.0f, game.tierHeight[0], 0.0f}, 1.0f, WHITE);
    DrawModel(m.tier2, Vector3{0.0f, game.tierHeight[1], 0.0f}, 1.0f, WHITE);
    DrawModel(m.tier3, Vector3{0.0f, game.tierHeight[2], 0.0f}, 1.0f, WHITE);
    const Vector3 top = game.towerPosition;
    DrawModel(m.towerColumn, Vector3{top.x, top.y - game.towerSize.y, top.z}, 1.0f, WHITE);
    EndMode3D();
    EndTextureMode();

    Image drawn = LoadImageFromTexture(target.texture);
    ImageFlipVertical(&drawn); // a render texture's rows run bottom up

    bool ok = true;
    std::vector<std::vector<unsigned char>> pngs;
    std::vector<int> sizes;
    for (int size : ICON_SIZES) {
        Image icon = ImageCopy(drawn);
        ImageResize(&icon, size, size);
        ok = ExportImage(icon, TextFormat("%s/korvendal-%i.png", folder.c_str(), size)) && ok;
        if (size == WINDOW_ICON_SIZE) ok = ExportImage(icon, argv[2]) && ok;
        int bytes = 0;
        unsigned char *png = ExportImageToMemory(icon, ".png", &bytes);
        ok = png != nullptr && ok;
        if (png != nullptr) pngs.emplace_back(png, png + bytes);
        sizes.push_back(size);
        MemFree(png);
        UnloadImage(icon);
    }
    ok = WriteIco(TextFormat("%s/korvendal.ico", folder.c_str()), pngs, sizes) && ok;
    for (int size : PAGE_ICON_SIZES) {
        Image icon = ImageCopy(drawn);
        ImageResize(&icon, size, size);
        ok = ExportImage(icon, TextFormat("%s/korvendal-%i.png", folder.c_str(), size)) && ok;
        UnloadImage(icon);
    }
    Image maskable = GenImageColor(MASKABLE_SIZE, MASKABLE_SIZE, BACKGROUND_COLOR);
    Image inner = ImageCopy(drawn);
    const int innerSize = MASKABLE_SIZE * 8 / 10;
    ImageResize(&inner, innerSize, innerSize);
    const float margin = static_cast<float>(MASKABLE_SIZE - innerSize) / 2.0f;
    ImageDraw(&maskable, inner, Rectangle{0, 0, static_cast<float>(innerSize), static_cast<float>(innerSize)},
              Rectangle{margin, margin, static_cast<float>(innerSize), static_cast<float>(innerSize)}, WHITE);
    ok = ExportImage(maskable, TextFormat("%s/korvendal-maskable-%i.png", folder.c_str(), MASKABLE_SIZE)) &&
         ok;
    UnloadImage(inner);
    UnloadImage(maskable);
    UnloadImage(drawn);
    CloseWindow();
    return ok ? 0 : 1;
}
