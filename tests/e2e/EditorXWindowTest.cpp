// A level made from nothing in the editor, in a real X window on a private
// X server with the real plug-ins, then played from the menu and won: the
// mouse, the panel and the keys as a level designer uses them. Every step
// waits for what the last one led to, as one watching the screen would.

#include "WholeGame.h"
#include "XPerson.h"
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
#include <utility>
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
// The level and the brush, below the editor's lines and right of the
// pushed-in panel's strip, wherever the camera has gone.
constexpr Region kLevelView{30, 30, 610, 450};
// The editor's "Level" line.
constexpr Region kLevelLine{480, 0, 160, 16};
// The editor's "Hit" line, right of the panel, without the "Sel." line
// below it.
constexpr Region kHitLine{285, 3, 150, 12};
constexpr Region kSelectionLine{285, 15, 150, 12};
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
    // Two shots after keys that move the camera were let go: the second
    // shows a frame drawn after the update that took them, the camera at
    // rest, against which the next change is seen.
    void AtRest() {
        m_Last = m_Player.Shot();
        m_Last = m_Player.Shot();
    }
    Player& Keys() { return m_Player; }
    const Picture& Last() const { return m_Last; }
    // The "Hit" line once the pointer stands at (x, y). A move picks with
    // the ray of the frame drawn before it, and a shot shows the frame
    // drawn before the update that took its key, so neither proves that a
    // frame was drawn after a move. The next brush, tapped after the move,
    // does: it changes in a fixed step after the input update that took
    // the move, so a frame showing it was drawn after the move was handled.
    // So the pointer goes there until such a frame (whose ray aims there)
    // is shown, then a pixel on, and the line is read from the frame that
    // shows the brush after that.
    Picture HitLineAt(int x, int y) {
        m_Player.MoveTo(x, y);
        if (!Tapped("bracketright", kLevelView)) {
            return {};
        }
        m_Player.MoveTo(x + 1, y);
        if (!Tapped("bracketright", kLevelView)) {
            return {};
        }
        return Part(m_Last, kHitLine);
    }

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

// The panel out, the width, height and depth typed after the size edits'
// 0 (020 reads as 20), then Apply Size.
bool SizeTheLevel(Designer& designer, const std::array<const char*, 3>& sizes) {
    if (!designer.Settles("the panel", kPanel, [&] { designer.MoveTo(10, 150); })) {
        return false;
    }
    const int rows[] = {12, 32, 52};
    for (size_t i = 0; i < sizes.size(); ++i) {
        designer.Click(170, rows[i]);
        for (const char* digit = sizes[i]; *digit != '\0'; ++digit) {
            designer.Keys().Tap(std::string(1, *digit).c_str());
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

// The program on the test's X server with the designer's steps on a thread
// of their own, while this one serves the program's log; the steps end the
// program.
ProgramResult Design(ProgramRun& run, const std::function<void(Designer&, Player&)>& steps) {
    Player player(run.Folder());
    Designer designer(player, run);
    std::thread designing([&] { steps(designer, player); });
    const ProgramResult result = run.Run();
    designing.join();
    return result;
}

// The level in the file F2 wrote, and its cells with a floor (z, then y,
// then x), each of which has the look given.
std::vector<vector3i> SavedFloors(const std::string& file, CLevel& level, int32_t look) {
    const std::string saved = ReadFileBytes(file);
    VQ::IO::MemoryStream stream(saved.data(), static_cast<uint32_t>(saved.size()), 1);
    EXPECT_TRUE(level.Load(stream));
    std::vector<vector3i> floors;
    for (int z = 0; z < level.Depth(); ++z) {
        for (int y = 0; y < level.Height(); ++y) {
            for (int x = 0; x < level.Width(); ++x) {
                if (level.GetTile(x, y, z).Floor != -1) {
                    EXPECT_EQ(level.GetTile(x, y, z).Floor, look);
                    floors.emplace_back(x, y, z);
                }
            }
        }
    }
    return floors;
}

// A private X server, and a copy of the program whose new level has no file
// yet.
class EditorXWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_Server.Display().empty()) << "Xvfb did not start: " << m_Server.Log();
        // Some fifty steps, each waiting for a shot; within the test's timeout.
        m_Run.SetHangGuard(240);
        ASSERT_FALSE(FileExists(m_File));
        ASSERT_TRUE(FileExists(m_Run.LevelFile(kNewLevel - 1)));
    }

    const XServer m_Server;
    ProgramRun m_Run;
    const std::string m_File = m_Run.LevelFile(kNewLevel);
};

TEST_F(EditorXWindowTest, ALevelMadeFromNothingInTheEditorIsSavedAndWon) {
    bool won = false;
    const ProgramResult result = Design(m_Run, [&](Designer& designer, Player& player) {
        won = designer.Start() && OpenTheNewLevel(designer) &&
              SizeTheLevel(designer, {"20", "20", "2"}) && BuildTheLevel(designer) &&
              designer.Writes(m_File, kNewLevelBytes, [&] { player.Tap("F2"); }) &&
              PlayTheLevel(designer);
        // Leaves the menu, and ends the program even after a failed step.
        player.Tap("Escape");
        player.Tap("Escape");
    });

    EXPECT_TRUE(won);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_FALSE(Contains(result.logLines, "Autsch!"));
    CLevel level;
    const std::vector<vector3i> floors = SavedFloors(m_File, level, 0);
    ASSERT_EQ((std::array{level.Width(), level.Height(), level.Depth()}), (std::array{20, 20, 2}));
    EXPECT_EQ(floors, (std::vector<vector3i>{
                          {10, 10, 0}, {11, 10, 0}, {12, 10, 0}, {13, 10, 0}, {14, 10, 0}}));
    ASSERT_EQ(level.m_Units.size(), 2u);
    EXPECT_EQ(level.m_Units.front()->m_Type, 1);
    EXPECT_EQ(level.m_Units.front()->m_Tile, vector3i(10, 10, 1));
    EXPECT_EQ(level.m_Units.back()->m_Type, 7);
    EXPECT_EQ(level.m_Units.back()->m_Tile, vector3i(14, 10, 1));
}

// The README's new-level row as a level designer follows it, on a 6 x 3
// level: how long to hold Shift + Left and Shift + Up, and the "Hit" line to
// read on the way to cell (0, 0).
constexpr auto kCameraHold = std::chrono::milliseconds(200); // "about a fifth of a second"
// "a tenth of a second moves it about four cells": the correction when the
// "Hit" line names no cell, a few times back, then on past where it began.
constexpr auto kCameraNudge = std::chrono::milliseconds(100);
constexpr int kNudgesBack = 4;
constexpr int kNudgesOn = 8;
constexpr size_t kSmallLevelBytes = 16 + 6 * 3 * 1 * 24 + 4 + 4;
// A cell of the bottom layer is 40 pixels across on the screen; the pointer
// keeps off the panel's strip and inside the window.
constexpr int kCell = 40;
constexpr int kMiddleX = 320;
constexpr int kMiddleY = 240;
// Cells from the middle to the window's top and bottom edges.
constexpr int kDiagonalSteps = 6;

struct Spot {
    int x, y;
    bool InWindow() const { return x >= 30 && x < 640 && y >= 0 && y < 480; }
};

// Where the "Hit" line reads as it did at `beside` (-1,-1,-1), the pointer
// is beside the grid.
class HitReading {
public:
    HitReading(Designer& designer, Picture beside)
        : m_Designer(designer), m_Beside(std::move(beside)) {}

    bool OnTheGrid(const Spot& spot) {
        return spot.InWindow() && !LooksAlike(m_Designer.HitLineAt(spot.x, spot.y), m_Beside);
    }
    // Both keys move the camera alike, so the level lies along the
    // window's diagonal: from the middle along it, a cell at a time to
    // either side in turn.
    bool FindTheGrid(Spot& spot) {
        for (int step = 0; step < 2 * kDiagonalSteps; ++step) {
            const int k = step % 2 == 0 ? -step / 2 : (step + 1) / 2;
            spot = {kMiddleX + k * kCell, kMiddleY + k * kCell};
            if (OnTheGrid(spot)) {
                return true;
            }
        }
        return false;
    }
    // Along (dx, dy) while the grid goes on, a cell at a time, then half a
    // cell: the spot ends within half a cell of the grid's edge, and a
    // quarter of a cell back lies in the edge's cell, clear of its borders.
    Spot ToTheEdge(Spot spot, int dx, int dy) {
        while (OnTheGrid({spot.x + dx * kCell, spot.y + dy * kCell})) {
            spot = {spot.x + dx * kCell, spot.y + dy * kCell};
        }
        if (OnTheGrid({spot.x + dx * kCell / 2, spot.y + dy * kCell / 2})) {
            spot = {spot.x + dx * kCell / 2, spot.y + dy * kCell / 2};
        }
        return {spot.x - dx * kCell / 4, spot.y - dy * kCell / 4};
    }

private:
    Designer& m_Designer;
    Picture m_Beside;
};

// The "Hit" line of the editor's panel-in golden, which names cell (0, 0).
Picture CellZeroHitLine() {
    return Part(LoadPicture(std::string(QUARNEL_GOLDEN_DIR) + "/" + kEditorPanelInGolden + ".tga"),
                kHitLine);
}

// Shift and both arrows held together for that long, through XTEST on the
// test's own connection, so that the server sees them held that long.
void HoldTheCamera(XPerson& person, const char* across, const char* down,
                   std::chrono::milliseconds time) {
    person.Down("Shift_L");
    person.Down(across);
    person.Down(down);
    Pause(time);
    person.Up(across);
    person.Up(down);
    person.Up("Shift_L");
}

// A click anywhere off the panel gives the keys back to the level, which
// the button kept, and the panel slides in; then both keys held together,
// the camera moving about 40 cells a second.
bool MoveTheCamera(Designer& designer, XPerson& person) {
    if (!designer.Settles("the panel going in", kPanel, [&] { designer.Click(600, 400); })) {
        return false;
    }
    HoldTheCamera(person, "Left", "Up", kCameraHold);
    designer.AtRest();
    return true;
}

// The "Hit" line read along the diagonal; where it names no cell the
// camera went past the level or not far enough (the program's updates were
// given more or less time than the keys were held, as on a busy machine):
// it is nudged back with Shift + Right and Shift + Down, then on with
// Shift + Left and Shift + Up, and the line read after each nudge.
bool FindTheGrid(Designer& designer, XPerson& person, HitReading& hit, Spot& spot) {
    if (hit.FindTheGrid(spot)) {
        return true;
    }
    const struct {
        const char* across;
        const char* down;
        int nudges;
    } legs[] = {{"Right", "Down", kNudgesBack}, {"Left", "Up", kNudgesOn}};
    for (const auto& leg : legs) {
        for (int nudge = 0; nudge < leg.nudges; ++nudge) {
            HoldTheCamera(person, leg.across, leg.down, kCameraNudge);
            designer.AtRest();
            if (hit.FindTheGrid(spot)) {
                return true;
            }
        }
    }
    return false;
}

// The pointer along the window's diagonal until the "Hit" line names a cell
// of the grid, then left and up as far as the grid goes: there the line
// says 0,0,0.
bool PointAtCellZero(Designer& designer, XPerson& person, const Picture& beside, Spot& spot) {
    HitReading hit(designer, beside);
    if (!FindTheGrid(designer, person, hit, spot)) {
        ADD_FAILURE() << "the Hit line named no cell along the window's diagonal";
        return false;
    }
    spot = hit.ToTheEdge(spot, -1, 0);
    spot = hit.ToTheEdge(spot, 0, -1);
    const bool zero = LooksAlike(designer.HitLineAt(spot.x, spot.y), CellZeroHitLine());
    EXPECT_TRUE(zero) << "the Hit line at " << spot.x << ", " << spot.y << " does not say 0,0,0";
    return zero;
}

// A new level 6 x 3 x 1 from nothing, as the README's row says: its number,
// its size in the panel, a click off the panel, Shift + Left and Shift + Up
// held a fifth of a second, and the "Hit" line read to cell (0, 0), the
// camera corrected while it names none; a click selects the cell and 1
// gives it its floor; F2 saves it. The "Hit" line of the level without
// cells reads -1,-1,-1.
bool MakeTheSmallLevel(Designer& designer, const std::string& file) {
    XPerson person;
    if (!person.Ready()) {
        ADD_FAILURE() << "no connection to the X server";
        return false;
    }
    if (!designer.Start() || !OpenTheNewLevel(designer)) {
        return false;
    }
    const Picture beside = Part(designer.Last(), kHitLine);
    Spot spot{};
    if (!SizeTheLevel(designer, {"6", "3", "1"}) || !MoveTheCamera(designer, person) ||
        !PointAtCellZero(designer, person, beside, spot)) {
        return false;
    }
    // The button is held until the selection shows: a press and release
    // within one input update would go unseen.
    Player& keys = designer.Keys();
    const bool selected =
        designer.Changes("the click", kSelectionLine, [&] { keys.LeftButton(true); });
    keys.LeftButton(false);
    const Region aroundCell{spot.x - kCell, spot.y - kCell, 2 * kCell, 2 * kCell};
    return selected && designer.Tapped("1", aroundCell) &&
           designer.Writes(file, kSmallLevelBytes, [&] { keys.Tap("F2"); });
}

TEST_F(EditorXWindowTest, ANewLevelsCellZeroIsFoundAsTheReadmeSays) {
    bool saved = false;
    const ProgramResult result = Design(m_Run, [&](Designer& designer, Player& player) {
        saved = MakeTheSmallLevel(designer, m_File);
        // Back to the menu, which the next Escape leaves; a tap right after
        // the first could fall into the same fixed step and go unseen.
        designer.ShowsTheMenu("Escape", [&] { player.Tap("Escape"); });
        player.Tap("Escape");
    });

    EXPECT_TRUE(saved);
    EXPECT_EQ(result.exitCode, 0);
    CLevel level;
    EXPECT_EQ(SavedFloors(m_File, level, 0), (std::vector<vector3i>{{0, 0, 0}}));
    EXPECT_EQ((std::array{level.Width(), level.Height(), level.Depth()}), (std::array{6, 3, 1}));
}

} // namespace
} // namespace quarnel::test
