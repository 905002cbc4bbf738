#include "game/CGameData.h"

#include "game/TileSections.h"

#include "foundation/AppPath.h"
#include "foundation/DebugLog.h"
#include "frame/BRenderer.h"
#include "gui/CGUIComponentDisplayer.h"
#include "math3d/BMesh.h"
#include "math3d/LoadT3D.h"
#include "math3d/MD3Loader.h"

#include <memory>
#include <string>

namespace {

// Position, normal, diffuse colour and one set of texture coordinates.
constexpr uint32_t kMeshVertexFormat = 0x152;

constexpr const char* kTileTexture = "images\\tiles.igf";
constexpr const char* kGuiFont = "images\\font.tga";
constexpr const char* kGameFont = "images\\gamefont.tga";
constexpr uint32_t kTileColourKey = 0xFFFF00FF;
constexpr int kFontLayout = 34;
constexpr uint32_t kGuiFontColourKey = 0xFF000000;
constexpr uint32_t kGameFontColourKey = 0xFFFF00FF;

// The renderer keeps its own copy of the mesh, so the mesh goes at once.
Brakko::BVertexBuffer* MakeBuffer(Brakko::BRenderer* renderer, BMesh* loaded, bool withBox) {
    const std::unique_ptr<BMesh> mesh(loaded);
    if (!mesh) {
        return nullptr;
    }
    mesh->CalculateNormals();
    if (withBox) {
        mesh->CalculateBoundingBox();
    }
    return renderer->CreateVertexBuffer(mesh.get(), kMeshVertexFormat);
}

Brakko::BVertexBuffer* LoadMD3Buffer(Brakko::BRenderer* renderer, const char* name) {
    MD3Loader loader;
    return MakeBuffer(renderer, loader.Load(VQ::AppPathString("%s", name).c_str()), true);
}

Brakko::BVertexBuffer* LoadT3DBuffer(Brakko::BRenderer* renderer, const char* name) {
    return MakeBuffer(renderer, LoadT3D(VQ::AppPathString("%s", name).c_str()), false);
}

// Whether the handle came; the line that names the file when not.
bool Came(const void* handle, const char* name) {
    if (handle == nullptr) {
        LogErrorToViewer("CGameData::LoadAssets could not load %s",
                         VQ::AppPathString("%s", name).c_str());
    }
    return handle != nullptr;
}

} // namespace

CGameData& CGameData::Instance() {
    static CGameData instance;
    return instance;
}

bool CGameData::LoadAssets(Brakko::BRenderer* renderer) {
    m_pTileTexture =
        renderer->LoadTexture(VQ::AppPathString("%s", kTileTexture).c_str(), 0, kTileColourKey, 0);
    // A second load replaces the table: its size is the number of face
    // values the editor cycles through.
    m_Sections.clear();
    for (const TileSections::Rect& rect : TileSections::kSections) {
        m_Sections.emplace_back(m_pTileTexture, rect.x, rect.y, rect.width, rect.height, 0);
    }
    m_pGuiFont = renderer->LoadFont(VQ::AppPathString("%s", kGuiFont).c_str(), kFontLayout,
                                    kGuiFontColourKey);
    m_pGameFont = renderer->LoadFont(VQ::AppPathString("%s", kGameFont).c_str(), kFontLayout,
                                     kGameFontColourKey);
    // GUI components built from now on draw in the GUI font.
    CGUIComponentDisplayer::Instance().SetDefaultFont(m_pGuiFont);
    m_pSpikeTrapBuffer = LoadMD3Buffer(renderer, "data\\stachelfalle.md3");
    m_pDiamondBuffer = LoadMD3Buffer(renderer, "data\\diamant.md3");
    m_pPlayerBuffer = LoadT3DBuffer(renderer, "data\\player.t3d");
    m_pBoxBuffer = LoadT3DBuffer(renderer, "data\\box.t3d");
    // Each missing piece gets its line.
    const bool texture = Came(m_pTileTexture, kTileTexture);
    const bool guiFont = Came(m_pGuiFont, kGuiFont);
    const bool gameFont = Came(m_pGameFont, kGameFont);
    return texture && guiFont && gameFont;
}
