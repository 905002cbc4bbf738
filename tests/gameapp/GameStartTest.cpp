// Start-up of the whole game, the game data it loads and the loop's two
// state updates per pass.

#include "GameAppFixture.h"

#include "game/CGSMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>

namespace quarnel::test {
namespace {

bool IsMenu(const GameState* state) { return dynamic_cast<const CGSMenu*>(state) != nullptr; }

TEST_F(GameAppTest, StartUpLoadsPluginsAndGameDataThenShowsTheMenu) {
    bool menuOnTop = false;
    std::string name = "unset";
    std::vector<int32_t> diagonal;
    m_OnUpdate = [&](int) {
        menuOnTop = IsMenu(TopState());
        name = TopState() != nullptr ? TopState()->GetName() : "none";
        for (int i = 0; i < 20; ++i) {
            diagonal.push_back(m_Data.m_Level.GetTile(i, i, 1).Floor);
        }
    };
    EXPECT_EQ(RunGame(1), -1);

    const std::string folder = ProgramFile("");
    // Each mesh is one triangle: [vertices faces].
    const CallLog expected{"Input.Init(env, window)",
                           "Init(640, 480, 16, window, 0, env)",
                           "SetState(22, 1a, 0)",
                           "SetState(23, 1a, 0)",
                           "SetMaterial([0 ff808080 0 0 0])",
                           "LoadTexture(" + folder + "images\\tiles.igf, 0, ffff00ff, 0)",
                           "LoadFont(" + folder + "images\\font.tga, 34, ff000000)",
                           "LoadFont(" + folder + "images\\gamefont.tga, 34, ffff00ff)",
                           "CreateVertexBuffer([3 1], 152)",
                           "CreateVertexBuffer([3 1], 152)",
                           "CreateVertexBuffer([3 1], 152)",
                           "CreateVertexBuffer([3 1], 152)"};
    ASSERT_GE(m_Log.size(), expected.size());
    EXPECT_EQ(CallLog(m_Log.begin(), m_Log.begin() + expected.size()), expected);
    EXPECT_TRUE(menuOnTop);
    EXPECT_EQ(name, "");
    EXPECT_EQ(diagonal, std::vector<int32_t>(20, 0));

    const std::vector<TextureSection>& sections = m_Data.m_Sections;
    ASSERT_EQ(sections.size(), 17u);
    const auto rect = [](const TextureSection& s) {
        return std::array<int, 4>{s.x, s.y, s.width, s.height};
    };
    EXPECT_EQ(rect(sections[8]), (std::array<int, 4>{1, 21, 38, 38}));
    EXPECT_EQ(rect(sections[13]), (std::array<int, 4>{201, 1, 18, 18}));
    EXPECT_NE(sections[0].texture, nullptr);
    EXPECT_EQ(sections[0].texture, m_Data.m_pTileTexture);
}

TEST_F(GameAppTest, WithoutTheBoxMeshOnlyTheBoxBufferIsNullAndTheFileIsNamed) {
    RemoveFile("data/box.t3d");
    EXPECT_EQ(RunGame(1), -1);
    EXPECT_EQ(m_Data.m_Sections.size(), 17u);
    EXPECT_NE(m_Data.m_pGuiFont, nullptr);
    EXPECT_NE(m_Data.m_pGameFont, nullptr);
    EXPECT_NE(m_Data.m_pSpikeTrapBuffer, nullptr);
    EXPECT_NE(m_Data.m_pDiamondBuffer, nullptr);
    EXPECT_NE(m_Data.m_pPlayerBuffer, nullptr);
    EXPECT_EQ(m_Data.m_pBoxBuffer, nullptr);
    EXPECT_EQ(LogLines(), CallLog{"LoadT3D Could not open " + ProgramFile("data\\box.t3d")});
}

// The table's size is the number of face values the editor cycles through.
TEST_F(GameAppTest, LoadingTheAssetsAgainReplacesTheSections) {
    const PluginModule<Brakko::BRenderer> renderer(kRendererPlugin);
    ASSERT_NE(renderer.Get(), nullptr);
    m_Data.LoadAssets(renderer.Get());
    m_Data.LoadAssets(renderer.Get());
    EXPECT_EQ(m_Data.m_Sections.size(), 17u);
}

// Without its renderer or its data the game does not start: the run ends
// with 1 and the line that says why, and no state is entered. (Without its
// input too: the whole program's test has that case, since a game run
// without input here would never be told to stop.)
TEST_F(GameAppTest, AStartWithoutRendererOrDataFailsWithOneAndItsLine) {
    const struct {
        const char* name;
        std::function<void()> breakStart;
        std::string line;
    } cases[] = {
        {"the renderer does not start", [this] { m_Renderer->failInit = true; },
         "[Error]CQuarnel::InitInstance the renderer did not start"},
        // Last: the texture file stays away.
        {"the tile texture is missing", [this] { RemoveFile("images/tiles.igf"); },
         "[Error]CGameData::LoadAssets could not load " + ProgramFile("images\\tiles.igf")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NextCase();
        c.breakStart();
        bool updated = false;
        m_OnUpdate = [&](int) { updated = true; };
        EXPECT_EQ(RunGame(1), 1);
        EXPECT_FALSE(updated);
        EXPECT_EQ(TopState(), nullptr);
        const CallLog lines = LogLines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end())
            << testing::PrintToString(lines);
    }
}

// Keeps the time of every update it gets.
class CountingState : public GameState {
public:
    explicit CountingState(std::vector<float>& times) : m_Times(&times) {}
    VQ::ICloneAble* Clone() const override { return new CountingState(*this); }
    void Render(Brakko::BRenderer* /*renderer*/) override {}
    void Update(float seconds) override { m_Times->push_back(seconds); }

private:
    std::vector<float>* m_Times;
};

TEST_F(GameAppTest, EveryStateIsUpdatedTwicePerPassWithTheSameTime) {
    std::vector<float> times;
    std::vector<size_t> perPass;
    m_OnUpdate = [&](int update) {
        if (update == 1) {
            App().ChangeState(new CountingState(times));
        }
        perPass.push_back(times.size());
    };
    EXPECT_EQ(RunGame(4), -1);
    // Counted after each input update, before that pass's state updates.
    EXPECT_EQ(perPass, (std::vector<size_t>{0, 2, 4, 6}));
    ASSERT_EQ(times.size(), 8u);
    EXPECT_GT(times.back(), 0.0f);
    for (size_t i = 0; i < times.size(); i += 2) {
        EXPECT_EQ(times[i], times[i + 1]) << "pass " << i / 2 + 1;
    }
}

} // namespace
} // namespace quarnel::test
