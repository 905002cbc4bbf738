#pragma once

// The level tests' fixture with a renderer that writes down the drawing,
// the seventeen tile sections cut from a stand-in texture record, and
// stand-in mesh handles; the game data gets its own assets back afterwards.

#include "DrawRecorder.h"
#include "LevelFixture.h"

#include "game/TileSections.h"
#include "math3d/BTexture.h"

#include <array>

class DrawingTest : public LevelTest {
protected:
    DrawingTest() : m_Saved(data) {
        UseSections(TileSections::kSections.size());
        data.m_pTileTexture = &tiles;
        data.m_pPlayerBuffer = Mesh(0);
        data.m_pBoxBuffer = Mesh(1);
        data.m_pSpikeTrapBuffer = Mesh(2);
        data.m_pDiamondBuffer = Mesh(3);
        renderer.names = {{&tiles, "tiles"},
                          {Mesh(0), "player"},
                          {Mesh(1), "box"},
                          {Mesh(2), "spikes"},
                          {Mesh(3), "diamond"}};
    }

    // The first count sections of the tile texture.
    void UseSections(size_t count) {
        data.m_Sections.clear();
        for (size_t i = 0; i < count; ++i) {
            const TileSections::Rect& r = TileSections::kSections[i];
            data.m_Sections.emplace_back(&tiles, r.x, r.y, r.width, r.height);
        }
    }

    CGameData& data = CGameData::Instance();
    BTexture tiles{0, 7, {0, 0}, TileSections::kTextureSize, TileSections::kTextureSize};
    DrawRecorder renderer;

private:
    // Handles are only compared, never looked into.
    Brakko::BVertexBuffer* Mesh(int i) {
        return reinterpret_cast<Brakko::BVertexBuffer*>(&m_Meshes[static_cast<size_t>(i)]);
    }

    class SavedAssets {
    public:
        explicit SavedAssets(CGameData& data)
            : m_Data(data), m_Sections(data.m_Sections),
              m_Texture(data.m_pTileTexture), m_Buffers{data.m_pPlayerBuffer, data.m_pBoxBuffer,
                                                        data.m_pSpikeTrapBuffer,
                                                        data.m_pDiamondBuffer} {}
        ~SavedAssets() {
            m_Data.m_Sections = m_Sections;
            m_Data.m_pTileTexture = m_Texture;
            m_Data.m_pPlayerBuffer = m_Buffers[0];
            m_Data.m_pBoxBuffer = m_Buffers[1];
            m_Data.m_pSpikeTrapBuffer = m_Buffers[2];
            m_Data.m_pDiamondBuffer = m_Buffers[3];
        }
        SavedAssets(const SavedAssets&) = delete;
        SavedAssets& operator=(const SavedAssets&) = delete;

    private:
        CGameData& m_Data;
        std::vector<TextureSection> m_Sections;
        BTexture* m_Texture;
        std::array<Brakko::BVertexBuffer*, 4> m_Buffers;
    };

    SavedAssets m_Saved;
    std::array<char, 4> m_Meshes{};
};
