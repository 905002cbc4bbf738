#pragma once

// What every part of the game shares: the texture sections of the tile
// image (their indices are the face values of the cells), the one level,
// and the renderer handles of the meshes and fonts (null until loaded).

#include "game/CLevel.h"
#include "math3d/TextureSection.h"

#include <vector>

struct BTexture;
namespace Brakko {
class BRenderer;
class BVertexBuffer;
class BFont;
} // namespace Brakko

class CGameData {
public:
    CGameData() = default;
    CGameData(const CGameData&) = delete;
    CGameData& operator=(const CGameData&) = delete;
    virtual ~CGameData() = default;

    // Built on the first call, destroyed at exit.
    static CGameData& Instance();

    // The tile texture and its sections, the two fonts and the four meshes
    // as vertex buffers, from the program folder. What cannot be loaded
    // stays null: drawing hands the handles on as they are. False, with a
    // line for each, when the texture or a font did not come, without which
    // neither play nor the editor shows anything to go by; a mesh that did
    // not come leaves only its units unseen.
    bool LoadAssets(Brakko::BRenderer* renderer);

    std::vector<TextureSection> m_Sections;
    CLevel m_Level;
    BTexture* m_pTileTexture = nullptr;
    Brakko::BVertexBuffer* m_pSpikeTrapBuffer = nullptr;
    Brakko::BVertexBuffer* m_pDiamondBuffer = nullptr;
    Brakko::BVertexBuffer* m_pPlayerBuffer = nullptr;
    Brakko::BVertexBuffer* m_pBoxBuffer = nullptr;
    Brakko::BFont* m_pGuiFont = nullptr;
    Brakko::BFont* m_pGameFont = nullptr;
};
