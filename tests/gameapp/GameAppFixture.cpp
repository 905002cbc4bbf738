/*
 * Runs the whole program under a script and cleans up behind it. RunGame hangs a callback on the
 * scripted input: each input update moves the fake clock, runs the test's own hook and, at the
 * last pass, shuts the application down. Both doubles write into one call log, which shows the
 * order of calls across them. The names of written files are collected so that the destructor can
 * delete them.
 */
#include "GameAppFixture.h"

#include "foundation/AppPath.h"
#include "foundation/ByteBuffer.h"
#include "foundation/MemoryStream.h"
#include "grafik/CFormatIGF.h"
#include "grafik/ImageData.h"
#include "gui/CGUIComponentDisplayer.h"
#include "leveltext/LevelText.h"
#include "meshfiles/MD3Writer.h"
#include "meshfiles/T3DWriter.h"
#include "platform/file.h"
#include "platform/windowtest.h"
#include "support/FileBytes.h"

#include <algorithm>

namespace quarnel::test {
namespace {

// A little over one fixed step, so that every pass after the first runs
// exactly one.
constexpr uint64_t kPassNanoseconds = 50'000'001;
constexpr plat::DWORD kWindowStyle = 0x100C0000;

// MD3 triangles number their corners from 0, while the T3D faces below count from 1: the same
// three corners are 0, 1, 2 here and 1, 2, 3 there.
std::string OneTriangleMD3() {
    meshfiles::MD3Surface surface;
    surface.st = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}};
    surface.xyz = {{0, 0, 0}, {64, 0, 0}, {0, 64, 0}};
    surface.triangles = {{0, 1, 2}};
    meshfiles::MD3Model model;
    model.surfaces = {surface};
    return meshfiles::WriteMD3(model).bytes;
}

std::string OneTriangleT3D() {
    meshfiles::T3DWriter writer;
    writer.Object().Vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}).Faces({{1, 2, 3, 0}}).End();
    return writer.Bytes();
}

} // namespace

GameAppTest::GameAppTest() {
    // Sleeping in the program must not move the clock, or a pass could run more than the one fixed
    // step that RunGame allows for.
    plat::test::SetSleepAdvancesFakeClock(false);
    m_Renderer = m_RendererModule.Entry<RendererControlFunction>(kRendererControlExport)();
    m_Input = m_InputModule.Entry<InputControlFunction>(kInputControlExport)();
    ResetDoubles();
    ResetGameData();
    WriteTileImage();
    WriteMeshes();
}

GameAppTest::~GameAppTest() {
    // The application goes first, since it may still call the doubles and write into m_Log while
    // it ends.
    m_App.reset();
    for (const std::string& name : m_Written) {
        // The result is ignored: a name may be listed twice, or RemoveFile may have deleted the
        // file already.
        plat::DeleteFileA(ProgramFile(name).c_str());
    }
    m_Renderer->Reset();
    m_Input->Reset();
    ResetGameData();
    plat::test::Reset();
}

void GameAppTest::NextCase() {
    // Ended before the log is cleared, so that its last calls do not show up in the next case.
    // Files already written stay for that case, as m_Written is left alone.
    m_App.reset();
    plat::test::Reset();
    m_Log.clear();
    m_Viewer.Clear();
    m_OnUpdate = nullptr;
    ResetDoubles();
    ResetGameData();
    m_App = std::make_unique<CQuarnel>();
}

void GameAppTest::ResetDoubles() {
    m_Renderer->Reset();
    m_Input->Reset();
    m_Renderer->sharedLog = &m_Log;
    m_Input->sharedLog = &m_Log;
}

void GameAppTest::ResetGameData() {
    m_Data.m_Level.Clear();
    m_Data.m_Sections.clear();
    // The pointers are dropped without deleting what they point to. CGameData outlives each test,
    // so stale ones would reach the next.
    m_Data.m_pTileTexture = nullptr;
    m_Data.m_pSpikeTrapBuffer = nullptr;
    m_Data.m_pDiamondBuffer = nullptr;
    m_Data.m_pPlayerBuffer = nullptr;
    m_Data.m_pBoxBuffer = nullptr;
    m_Data.m_pGuiFont = nullptr;
    m_Data.m_pGameFont = nullptr;
    // The GUI's font went with the renderer that made it.
    CGUIComponentDisplayer::Instance().SetDefaultFont(nullptr);
}

// A tile texture the renderer can load: the size of the real one, blank.
void GameAppTest::WriteTileImage() {
    VQ::Graphic::ImageData image;
    ASSERT_TRUE(image.CreateData(256, 256, VQ::Graphic::ImageData::IF_A8R8G8B8));
    ASSERT_TRUE(
        VQ::Graphic::CFormatIGF().Save(ProgramFile("images/tiles.igf").c_str(), &image, nullptr));
    m_Written.push_back("images/tiles.igf");
}

void GameAppTest::WriteMeshes() {
    const struct {
        const char* name;
        std::string bytes;
    } meshes[] = {{"data/stachelfalle.md3", OneTriangleMD3()},
                  {"data/diamant.md3", OneTriangleMD3()},
                  {"data/player.t3d", OneTriangleT3D()},
                  {"data/box.t3d", OneTriangleT3D()}};
    for (const auto& mesh : meshes) {
        ASSERT_TRUE(WriteFileBytes(ProgramFile(mesh.name), mesh.bytes)) << mesh.name;
        m_Written.push_back(mesh.name);
    }
}

int GameAppTest::RunGame(int passes) {
    if (!m_App->Create(kWindowStyle, 640, 480, "Quarnel", 0, 106, 0)) {
        ADD_FAILURE() << "no window";
        return -1;
    }
    bool stopped = false;
    m_Input->onUpdate = [&](int update) {
        plat::test::AdvanceFakeClock(kPassNanoseconds);
        if (m_OnUpdate) {
            m_OnUpdate(update);
        }
        // The hook has already run for this update: RunGame(8) lets it see update 8 before the
        // shut-down.
        if (update == passes) {
            stopped = true;
            m_App->ShutDown(0);
        }
    };
    const int code = m_App->Run();
    // The callback refers to `stopped` and `passes`, which end with this function, so it must not
    // stay installed.
    m_Input->onUpdate = nullptr;
    return stopped ? -1 : code;
}

void GameAppTest::Press(int update, int code) { m_Input->script[update].pressed.push_back(code); }

// Hold(2, 4, code) puts the key into updates 2, 3 and 4 and makes sure update 5 exists; keys
// scripted there earlier are kept.
void GameAppTest::Hold(int from, int to, int code) {
    for (int update = from; update <= to; ++update) {
        m_Input->script[update].held.insert(code);
    }
    // The input plays only scripted updates: this one lets go.
    m_Input->script[to + 1];
}

std::string GameAppTest::ProgramFile(const std::string& name) const {
    return VQ::AppPathString("%s", name.c_str());
}

// The shared level in the game data serves as workspace and is empty afterwards, so this belongs
// before RunGame.
void GameAppTest::WriteLevel(int number, const char* text,
                             const std::function<void(CLevel&)>& edit) {
    CLevel& level = m_Data.m_Level;
    LevelText reader;
    ASSERT_TRUE(reader.Read(text, level)) << reader.Error().line << ": " << reader.Error().message;
    if (edit) {
        edit(level);
    }
    VQ::IO::MemoryStream stream;
    stream.Open(2);
    level.Save(stream);
    level.Clear();
    const VQ::ByteBuffer bytes = stream.ToByteBuffer();
    const std::string name = "data/level" + std::to_string(number) + ".dat";
    ASSERT_TRUE(WriteFileBytes(
        ProgramFile(name), std::string(reinterpret_cast<const char*>(bytes.Data()), bytes.Size())));
    m_Written.push_back(name);
}

void GameAppTest::RemoveFile(const std::string& name) {
    plat::DeleteFileA(ProgramFile(name).c_str());
}

CallLog GameAppTest::LogLines() const {
    CallLog lines = m_Viewer.Lines();
    for (std::string& line : lines) {
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
        }
    }
    return lines;
}

CallLog GameAppTest::CallsFrom(const std::string& from) const {
    const auto start = std::find_if(m_Log.begin(), m_Log.end(), [&](const std::string& line) {
        // Tests for the prefix alone, as rfind may look no further than position 0. When no line
        // matches, the result is empty.
        return line.rfind(from, 0) == 0;
    });
    return CallLog(start, m_Log.end());
}

} // namespace quarnel::test
