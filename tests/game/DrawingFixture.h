#pragma once

// The level tests' fixture with the recording renderer in this process, the
// seventeen tile sections cut from a texture it made, and no meshes; the
// game data gets its own assets back afterwards.

#include "LevelFixture.h"

#include "doubles/RecordingRenderer.h"
#include "game/TileSections.h"

#include <array>
#include <sstream>
#include <string>
#include <vector>

using Lines = std::vector<std::string>;

class DrawingTest : public LevelTest {
protected:
    DrawingTest() : m_Saved(data) {
        constexpr int size = TileSections::kTextureSize;
        tiles = renderer.CreateTexture(size, size, 7, 0);
        tilesName = "tex" + std::to_string(control.textures);
        UseSections(TileSections::kSections.size());
        data.m_pTileTexture = tiles;
        data.m_pPlayerBuffer = data.m_pBoxBuffer = nullptr;
        data.m_pSpikeTrapBuffer = data.m_pDiamondBuffer = nullptr;
        control.calls.clear();
    }

    // The first count sections of the tile texture.
    void UseSections(size_t count) {
        data.m_Sections.clear();
        for (size_t i = 0; i < count; ++i) {
            const TileSections::Rect& r = TileSections::kSections[i];
            data.m_Sections.emplace_back(tiles, r.x, r.y, r.width, r.height);
        }
    }

    // As the recording renderer writes a section.
    std::string SectionOf(const TextureSection& s) const {
        std::ostringstream out;
        out << "[" << tilesName << " " << s.x << " " << s.y << " " << s.width << " " << s.height
            << " " << s.uLeft << " " << s.uRight << " " << s.vTop << " " << s.vBottom << " "
            << s.flags << "]";
        return out.str();
    }
    std::string SectionOf(size_t index) const { return SectionOf(data.m_Sections.at(index)); }
    static std::string Quad(const std::string& corners, const std::string& section,
                            const char* colour = "ffffffff") {
        return "DrawQuad(" + corners + ", " + section + ", " + colour + ", 0, 0, 0, -1)";
    }

    // The calls, each world matrix left out of its line.
    Lines Calls() const {
        Lines lines;
        for (const std::string& line : control.calls) {
            lines.push_back(IsWorld(line) ? "SetTransform(0)" : line);
        }
        return lines;
    }
    // The world matrices, in the order they were set.
    std::vector<matrix4> Worlds() const {
        std::vector<matrix4> worlds;
        for (const std::string& line : control.calls) {
            if (IsWorld(line)) {
                std::istringstream values(line.substr(line.find('[') + 1));
                matrix4& m = worlds.emplace_back();
                for (float& value : m.m) {
                    values >> value;
                }
            }
        }
        return worlds;
    }
    void Forget() { control.calls.clear(); }

    // A mesh handle the renderer did not make: it prints as "foreign".
    Brakko::BVertexBuffer* StandInMesh() {
        return reinterpret_cast<Brakko::BVertexBuffer*>(&m_StandInMesh);
    }

    CGameData& data = CGameData::Instance();
    quarnel::test::RendererControl control;
    quarnel::test::RecordingRenderer renderer{control};
    BTexture* tiles = nullptr;
    std::string tilesName;

private:
    static bool IsWorld(const std::string& line) { return line.rfind("SetTransform(0, ", 0) == 0; }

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
    char m_StandInMesh = 0;
};
