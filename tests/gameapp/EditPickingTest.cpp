// Pointing at cells with the mouse, and what the editor draws.

#include "EditorFixture.h"

#include <algorithm>

using namespace editkeys;

namespace {

// Leaves out the component, since the cell is found from the ray in m_PickStart and m_PickEnd,
// which the tests set themselves.
COutputEvent MouseMove(int32_t componentId) {
    return COutputEvent(OE_MOUSE_MOVE, componentId, nullptr);
}

} // namespace

// A move always updates the hovered cell, but the selection follows only with the select button
// down. The ray at (12.5, 12.5) goes straight down and meets layer 1 before layer 0, so (12, 12,
// 1) wins. At (30, 30) it misses the 20 x 20 grid and both cells become (-1, -1, -1).
TEST_F(EditorTest, TheMouseRayPointsAtTheNearestFlooredCell) {
    EditorProbe& editor = Open();
    // A second floor above (12, 12, 0) is nearer to a ray from above.
    level.GetTile(12, 12, 1).Floor = 3;
    const vector3 from(10.0f, 10.0f, 6.0f);
    const struct {
        const char* name;
        COutputEvent event;
        vector3 start, end;
        bool select;
        vector3i hover, selected;
    } cases[] = {
        {"hover", MouseMove(16), from, {10.8f, 10.8f, 0.0f}, false, {10, 10, 0}, {3, 3, 0}},
        {"select", MouseMove(16), from, {10.8f, 10.8f, 0.0f}, true, {10, 10, 0}, {10, 10, 0}},
        {"nearest",
         MouseMove(16),
         {12.5f, 12.5f, 6.0f},
         {12.5f, 12.5f, 0.0f},
         true,
         {12, 12, 1},
         {12, 12, 1}},
        {"miss clears",
         MouseMove(16),
         {30.0f, 30.0f, 6.0f},
         {30.0f, 30.0f, 0.0f},
         true,
         {-1, -1, -1},
         {-1, -1, -1}},
        {"other component", MouseMove(5), from, {10.8f, 10.8f, 0.0f}, true, {7, 7, 7}, {3, 3, 0}},
        {"other event",
         COutputEvent(0x1003, 16, nullptr),
         from,
         {10.8f, 10.8f, 0.0f},
         true,
         {7, 7, 7},
         {3, 3, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Start values that no picking case expects, so a cell left alone can be told from one
        // that was set.
        editor.m_HoverCell = vector3i(7, 7, 7);
        editor.m_SelectedCell = vector3i(3, 3, 0);
        editor.m_PickStart = c.start;
        editor.m_PickEnd = c.end;
        Input({}, {}, c.select ? kSelectButton : 0);
        // The application hands the GUI's events to the top state.
        m_App.ProcessEvent(c.event);
        EXPECT_EQ(editor.m_HoverCell, c.hover);
        EXPECT_EQ(editor.m_SelectedCell, c.selected);
    }
}

// Checks the recorded calls as a fixed start, a fixed end and the level and brush between them.
// The pick ray is asked for after the projection and view are set, as it depends on both. The
// outline of cell (4, 5, 1) runs from z = 0 to 1: a cell's box reaches from z - 1 up to z.
TEST_F(EditorTest, RenderSetsUpTheSceneThenDrawsLevelBrushOutlineAndTexts) {
    EditorProbe& editor = Open();
    editor.m_SelectedCell = vector3i(4, 5, 1);
    editor.m_HoverCell = vector3i(6, 7, 0);
    // Drops what opening the editor recorded, so that the list begins with this Render().
    m_Renderer->calls.clear();
    editor.Render(m_App.GetRenderer());
    const std::vector<std::string>& calls = m_Renderer->calls;
    const std::vector<std::string> scene = {
        "SetState(13, 7, 0)",
        "SetState(0, 0, 0)",
        "SetState(25, 0, 0)",
        "SetState(25, 0, 1)",
        "SetState(2, 0, 0)",
        "SetState(16, ff808080, 0)",
        "SetTransform(0, [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1])",
        "SetTransform(1, [0.75 0 0 0 0 1 0 0 0 0 1.02041 1 0 0 -1.02041 0])",
        // From (10, 10, 6) straight down, y up the screen's top.
        "SetTransform(2, [1 0 0 0 0 -1 0 0 0 0 -1 0 -10 10 6 1])",
        "GetPickRay(0, 0, 0.1)",
        "SetRenderMode(1)",
    };
    const std::vector<std::string> overlay = {
        "SetTransform(0, [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1])",
        "SetState(2, 1, 0)",
        "DrawBoxOutline([4 5 0], [5 6 1], ffff00ff)",
        "SetRenderMode(3)",
        "DrawText(null, 290, 5, Hit 6,7,0, ffffffff, 0)",
        "DrawText(null, 485, 5, Level 1, ffffffff, 0)",
        "DrawText(null, 290, 15, Sel. 4,5,1, ffffffff, 0)",
    };
    // Must stop the test when it fails: with fewer calls, the iterators below would run past the
    // ends of the list.
    ASSERT_GT(calls.size(), scene.size() + overlay.size());
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + scene.size()), scene);
    EXPECT_EQ(std::vector<std::string>(calls.end() - overlay.size(), calls.end()), overlay);
    // The level's cells, then the brush below and beside the camera's target.
    const auto lastQuad = std::find_if(calls.rbegin(), calls.rend(), [](const std::string& line) {
        // With 0 as its second argument, rfind() looks at the start of the line only, so this asks
        // whether the line begins with the word.
        return line.rfind("DrawQuad", 0) == 0;
    });
    const auto brush = std::find(calls.begin(), calls.end(),
                                 "SetTransform(0, [1 0 0 0 0 1 0 0 0 0 1 0 7 8 -3 1])");
    ASSERT_NE(lastQuad, calls.rend());
    ASSERT_NE(brush, calls.end());
    // base() of the reverse iterator points one past the last quad, so all the level's quads come
    // before the brush's transform.
    EXPECT_LT(lastQuad.base() - calls.begin(), brush - calls.begin());
}

TEST_F(EditorTest, WithoutASelectionNoOutlineIsDrawn) {
    EditorProbe& editor = Open();
    m_Renderer->calls.clear();
    editor.Render(m_App.GetRenderer());
    for (const std::string& line : m_Renderer->calls) {
        EXPECT_EQ(line.rfind("DrawBoxOutline", 0), std::string::npos);
    }
}

// The frame, the step and the drawing all have to cope with a null input. Render() then leaves the
// ray as it was, so the move still finds the hovered cell from it, while the selection stays
// because no button can be down.
TEST_F(EditorTest, WithoutInputNothingActsAndTheLastRayStays) {
    EditorProbe& editor = Open();
    m_App.LoadInput(nullptr);
    editor.m_SelectedCell = vector3i(5, 5, 1);
    editor.m_PickStart = vector3(10.0f, 10.0f, 6.0f);
    editor.m_PickEnd = vector3(10.8f, 10.8f, 0.0f);
    const std::string before = SavedBytes(level);
    editor.Update(kFrame);
    editor.FixedUpdate();
    editor.Render(m_App.GetRenderer());
    EXPECT_FALSE(editor.OnGUIEvent(MouseMove(16)));
    EXPECT_EQ(editor.m_HoverCell, vector3i(10, 10, 0));
    EXPECT_EQ(editor.m_SelectedCell, vector3i(5, 5, 1));
    EXPECT_EQ(SavedBytes(level), before);
}

// Where the ray meets no floored cell, the bottom layer's cell under it is
// pointed at, so that a new level can be given its first floor.
TEST_F(EditorTest, WithoutAFlooredCellOnTheRayTheBottomLayerIsPointedAt) {
    EditorProbe& editor = Open();
    const struct {
        const char* name;
        std::vector<vector3i> floors;
        vector3 start, end;
        vector3i picked;
    } cases[] = {
        {"no floors, straight down", {}, {2.5f, 0.5f, 6.0f}, {2.5f, 0.5f, 0.0f}, {2, 0, 0}},
        // From the start camera, through the side boxes below the one whose
        // top the ray enters first.
        {"no floors, slanting", {}, {10.0f, 10.0f, 6.0f}, {2.6f, 0.6f, 0.0f}, {2, 0, 0}},
        {"a floor beside the ray", {{4, 0, 0}}, {1.5f, 0.5f, 6.0f}, {1.5f, 0.5f, 0.0f}, {1, 0, 0}},
        {"a floor above the bottom layer",
         {{2, 0, 1}},
         {2.5f, 0.5f, 6.0f},
         {2.5f, 0.5f, 0.0f},
         {2, 0, 1}},
        // The ray enters the bottom cell (0, 0, 0) first, then the floored
        // one beside it through its side.
        {"a farther floored cell wins",
         {{1, 0, 0}},
         {0.2f, 0.5f, 0.2f},
         {1.8f, 0.5f, -0.8f},
         {1, 0, 0}},
        {"outside the grid", {}, {8.5f, 0.5f, 6.0f}, {8.5f, 0.5f, 0.0f}, {-1, -1, -1}},
        {"beside the grid's bottom", {}, {2.5f, 3.5f, -0.5f}, {2.5f, 2.5f, -0.5f}, {2, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new grid each round removes the floors of the case before.
        level.Create(5, 1, 2, "");
        for (const vector3i& cell : c.floors) {
            // Floor 0 is a real floor; a cell without one holds -1.
            level.GetTile(cell).Floor = 0;
        }
        // Lies outside the 5 x 1 grid and matches no expected cell, so a selection that was not
        // updated is noticed.
        editor.m_SelectedCell = vector3i(3, 3, 0);
        editor.m_PickStart = c.start;
        editor.m_PickEnd = c.end;
        Input({}, {}, kSelectButton);
        m_App.ProcessEvent(MouseMove(16));
        EXPECT_EQ(editor.m_HoverCell, c.picked);
        EXPECT_EQ(editor.m_SelectedCell, c.picked);
    }
    // A level without cells has nothing to point at.
    level.Create(0, 0, 0, "");
    editor.m_PickStart = vector3(0.5f, 0.5f, 6.0f);
    editor.m_PickEnd = vector3(0.5f, 0.5f, 0.0f);
    // The select button is still down from the loop's last Input(), so this miss clears the
    // selection too.
    m_App.ProcessEvent(MouseMove(16));
    EXPECT_EQ(editor.m_SelectedCell, vector3i(-1, -1, -1));
}
