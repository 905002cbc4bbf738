// A level made from nothing in the editor, in a real X window on a private
// X server with the real plug-ins, then played from the menu and won: the
// mouse, the panel and the keys as a level designer uses them. Every step
// waits for what the last one led to, as one watching the screen would.

#include "WholeGame.h"
#include "XSession.h"

#include "foundation/MemoryStream.h"
#include "game/CLevel.h"
#include "game/CUnit.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace quarnel::test {
namespace {

// The new level's number, the first after the starter levels, and its file.
constexpr int kNewLevel = 9;
// 20 x 20 x 2 cells, a player and a diamond, no extra data.
constexpr size_t kNewLevelBytes = 16 + 20 * 20 * 2 * 24 + 4 + 2 * 56 + 4;

// Where the editor's start camera shows the middle of the bottom cell
// (10, 10, 0).
constexpr int kFirstFloorX = 340;
constexpr int kFirstFloorY = 260;

struct Region {
    int x, y, width, height;
};
// Cells 10 to 14 of row 10, in both layers, right of the pulled-out panel.
constexpr Region kRow{300, 190, 280, 130};
// The brush, drawn below and beside the camera's target.
constexpr Region kBrush{190, 140, 100, 100};
// The editor's "Level" line.
constexpr Region kLevelLine{480, 0, 160, 16};
// The pulled-out panel.
constexpr Region kPanel{0, 0, 285, 305};
// The play state's "Level:" line.
constexpr Region kPlayLevelLine{0, 0, 200, 24};

Picture Part(const Picture& shot, const Region& region) {
    return Crop(shot, region.x, region.y, region.width, region.height);
}

bool SamePixels(const Picture& a, const Picture& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

// The player's steps, each sent and then waited for; false once one did
// not come within its guard, so that the rest is skipped.
class Designer {
public:
    Designer(Player& player, const ProgramRun& run) : m_Player(player), m_Run(run) {}

    bool Start() {
        if (!m_Player.FocusWindow()) {
            ADD_FAILURE() << "the window did not come up";
            return false;
        }
        // The first shot shows that the program reads keys.
        m_Menu = m_Player.Shot();
        m_Last = m_Menu;
        return true;
    }
    // `send`, then a shot in which the region differs from the last one.
    bool Changes(const char* what, const Region& region, const std::function<void()>& send) {
        const Picture before = Part(m_Last, region);
        send();
        return Wait(what,
                    [&](const Picture& shot) { return !SamePixels(Part(shot, region), before); });
    }
    bool Tapped(const char* key, const Region& region) {
        return Changes(key, region, [&] { m_Player.Tap(key); });
    }
    // `send`, then shots until the region differs from the last one and
    // two in a row show it alike: whatever moves there has stopped.
    bool Settles(const char* what, const Region& region, const std::function<void()>& send) {
        const Picture before = Part(m_Last, region);
        send();
        Picture previous = before;
        return Wait(what, [&](const Picture& shot) {
            const Picture part = Part(shot, region);
            const bool settled = !SamePixels(part, before) && SamePixels(part, previous);
            previous = part;
            return settled;
        });
    }
    bool ShowsTheMenu(const char* what, const std::function<void()>& send) {
        send();
        return Wait(what, [&](const Picture& shot) { return LooksAlike(shot, m_Menu); });
    }
    bool LeavesTheMenu(const char* what, const std::function<void()>& send) {
        send();
        return Wait(what, [&](const Picture& shot) { return !LooksAlike(shot, m_Menu); });
    }
    bool Logs(const std::string& line, const std::function<void()>& send) {
        send();
        return Until(line.c_str(), [&] { return m_Run.HasLogged(line); });
    }
    bool Writes(const std::string& path, size_t size, const std::function<void()>& send) {
        send();
        return Until(path.c_str(), [&] { return ReadFileBytes(path).size() == size; });
    }
    // The pointer there, and a shot after it: whatever the program draws
    // next aims at where the pointer stands.
    void MoveTo(int x, int y) {
        m_Player.MoveTo(x, y);
        m_Last = m_Player.Shot();
    }
    // On a control: the GUI takes the pointer's moves and buttons in turn.
    void Click(int x, int y) {
        m_Player.MoveTo(x, y);
        m_Player.LeftButton(true);
        m_Player.LeftButton(false);
    }
    Player& Keys() { return m_Player; }

private:
    template <typename Wanted> bool Wait(const char* what, Wanted wanted) {
        SCOPED_TRACE(what);
        bool shown = false;
        m_Last = m_Player.ShotShowing([&](const Picture& shot) { return shown = wanted(shot); });
        return shown;
    }
    template <typename Done> bool Until(const char* what, Done done) {
        if (!PollUntil(kStateGuard, done)) {
            ADD_FAILURE() << what << " did not come within the guard";
            return false;
        }
        return true;
    }

    Player& m_Player;
    const ProgramRun& m_Run;
    Picture m_Menu;
    Picture m_Last;
};

// E, then Shift and ] until the editor shows level 9, which has no file.
bool OpenTheNewLevel(Designer& designer) {
    if (!designer.LeavesTheMenu("E", [&] { designer.Keys().Tap("e"); })) {
        return false;
    }
    designer.Keys().Down("shift");
    bool shown = true;
    for (int number = 2; number <= kNewLevel && shown; ++number) {
        shown = designer.Tapped("bracketright", kLevelLine);
    }
    designer.Keys().Up("shift");
    return shown;
}

// The panel out, 20 x 20 x 2 typed after the size edits' 0 (020 reads as
// 20), then Apply Size.
bool SizeTheLevel(Designer& designer) {
    if (!designer.Settles("the panel", kPanel, [&] { designer.MoveTo(10, 150); })) {
        return false;
    }
    const struct {
        int y;
        const char* digits[2];
    } sizes[] = {{12, {"2", "0"}}, {32, {"2", "0"}}, {52, {"2", nullptr}}};
    for (const auto& size : sizes) {
        designer.Click(170, size.y);
        for (const char* digit : size.digits) {
            if (digit != nullptr) {
                designer.Keys().Tap(digit);
            }
        }
    }
    designer.Click(100, 72);
    return true;
}

// A click on the bottom cell (10, 10, 0) and 1 give the level its first
// floor, four more to its right; Space there places nothing. Back on the
// first, Page Up and Space place the player, and four cells on the brush's
// diamond.
bool BuildTheLevel(Designer& designer) {
    Player& keys = designer.Keys();
    designer.MoveTo(kFirstFloorX, kFirstFloorY);
    bool built = designer.Changes("the click", kRow, [&] { keys.LeftButton(true); });
    keys.LeftButton(false);
    built = built && designer.Tapped("1", kRow) &&
            designer.Logs("CGSEdit: units stand on the floor below; Page Up selects the cell above",
                          [&] { keys.Tap("space"); });
    for (int i = 0; i < 4 && built; ++i) {
        built = designer.Tapped("Right", kRow) && designer.Tapped("1", kRow);
    }
    for (int i = 0; i < 4 && built; ++i) {
        built = designer.Tapped("Left", kRow);
    }
    built = built && designer.Tapped("Prior", kRow) && designer.Tapped("space", kRow);
    for (int i = 0; i < 4 && built; ++i) {
        built = designer.Tapped("Right", kRow);
    }
    // From the player to the diamond.
    for (int type = 2; type <= 7 && built; ++type) {
        built = designer.Tapped("bracketright", kBrush);
    }
    return built && designer.Tapped("space", kRow);
}

// P, N for each starter level, then Right held until the diamond is taken
// and, without a next level, the menu is back.
bool PlayTheLevel(Designer& designer) {
    Player& keys = designer.Keys();
    if (!designer.ShowsTheMenu("Escape", [&] { keys.Tap("Escape"); }) ||
        !designer.LeavesTheMenu("P", [&] { keys.Tap("p"); })) {
        return false;
    }
    bool shown = true;
    for (int number = 2; number <= kNewLevel && shown; ++number) {
        shown = designer.Tapped("n", kPlayLevelLine);
    }
    if (!shown) {
        return false;
    }
    const bool won = designer.ShowsTheMenu("Right", [&] { keys.Down("Right"); });
    keys.Up("Right");
    return won;
}

TEST(XWindowTest, ALevelMadeFromNothingInTheEditorIsSavedAndWon) {
    const XServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start: " << server.Log();

    ProgramRun run;
    // Some fifty steps, each waiting for a shot; within the test's timeout.
    run.SetHangGuard(240);
    const std::string file = run.LevelFile(kNewLevel);
    ASSERT_FALSE(FileExists(file));
    ASSERT_TRUE(FileExists(run.LevelFile(kNewLevel - 1)));
    Player player(run.Folder());
    Designer designer(player, run);
    bool won = false;
    std::thread designing([&] {
        won = designer.Start() && OpenTheNewLevel(designer) && SizeTheLevel(designer) &&
              BuildTheLevel(designer) &&
              designer.Writes(file, kNewLevelBytes, [&] { player.Tap("F2"); }) &&
              PlayTheLevel(designer);
        // Leaves the menu, and ends the program even after a failed step.
        player.Tap("Escape");
        player.Tap("Escape");
    });
    const ProgramResult result = run.Run();
    designing.join();

    EXPECT_TRUE(won);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_FALSE(Contains(result.logLines, "Autsch!"));
    const std::string saved = ReadFileBytes(file);
    CLevel level;
    VQ::IO::MemoryStream stream(saved.data(), static_cast<uint32_t>(saved.size()), 1);
    ASSERT_TRUE(level.Load(stream));
    ASSERT_EQ((std::array{level.Width(), level.Height(), level.Depth()}), (std::array{20, 20, 2}));
    std::vector<vector3i> floors;
    for (int z = 0; z < level.Depth(); ++z) {
        for (int y = 0; y < level.Height(); ++y) {
            for (int x = 0; x < level.Width(); ++x) {
                if (level.GetTile(x, y, z).Floor != -1) {
                    EXPECT_EQ(level.GetTile(x, y, z).Floor, 0);
                    floors.emplace_back(x, y, z);
                }
            }
        }
    }
    EXPECT_EQ(floors, (std::vector<vector3i>{
                          {10, 10, 0}, {11, 10, 0}, {12, 10, 0}, {13, 10, 0}, {14, 10, 0}}));
    ASSERT_EQ(level.m_Units.size(), 2u);
    EXPECT_EQ(level.m_Units.front()->m_Type, 1);
    EXPECT_EQ(level.m_Units.front()->m_Tile, vector3i(10, 10, 1));
    EXPECT_EQ(level.m_Units.back()->m_Type, 7);
    EXPECT_EQ(level.m_Units.back()->m_Tile, vector3i(14, 10, 1));
}

} // namespace
} // namespace quarnel::test
