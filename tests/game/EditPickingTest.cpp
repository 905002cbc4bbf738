// Pointing at cells with the mouse, and what the editor draws.

#include "EditorFixture.h"

#include <gmock/gmock.h>

using namespace editkeys;
using ::testing::HasSubstr;

namespace {

// The component id decides whether a move picks at all: the cases below expect 16 to cast the ray
// and 5 to leave both cells alone.
COutputEvent MouseMove(int32_t componentId) {
    return COutputEvent(OE_MOUSE_MOVE, componentId, nullptr);
}

} // namespace

TEST_F(EditorTest, TheMouseRayPointsAtTheNearestFlooredCell) {
    EditorProbe& editor = Open();
    // A second floor above (12, 12, 0) is nearer to a ray from above.
    level.GetTile(12, 12, 1).Floor = 3;
    // A slanted ray: on its way from (10, 10, 6) to (10.8, 10.8, 0) x and y stay between 10 and
    // 11, so the floor it meets is that of cell (10, 10, 0).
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
    // Each case starts from marker cells that no ray here points at. A hover cell still at (7, 7,
    // 7) proves the event was ignored, and a selected cell still at (3, 3, 0) proves nothing was
    // selected, while a miss has to write (-1, -1, -1) over them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        editor.m_HoverCell = vector3i(7, 7, 7);
        editor.m_SelectedCell = vector3i(3, 3, 0);
        editor.m_PickStart = c.start;
        editor.m_PickEnd = c.end;
        // The select button is read from the input state, not from the event, so the input has to
        // be set before the event is sent.
        Input({}, {}, c.select ? kSelectButton : 0);
        EXPECT_FALSE(editor.OnGUIEvent(c.event));
        EXPECT_EQ(editor.m_HoverCell, c.hover);
        EXPECT_EQ(editor.m_SelectedCell, c.selected);
    }
}

TEST_F(EditorTest, RenderSetsUpTheSceneThenDrawsOutlineAndTexts) {
    EditorProbe& editor = Open();
    editor.m_SelectedCell = vector3i(4, 5, 1);
    editor.m_HoverCell = vector3i(6, 7, 0);
    m_Renderer->calls.clear();
    editor.Render(m_App.GetRenderer());
    // These are beginnings of lines, compared from position 0. Matrices, the pick ray and the
    // outline's box follow in the recorded line and are not compared.
    const std::vector<std::string> expected = {
        "SetState(13, 7, 0)",
        "SetState(0, 0, 0)",
        "SetState(25, 0, 0)",
        "SetState(25, 0, 1)",
        "SetState(2, 0, 0)",
        "SetState(16, ff808080, 0)",
        "SetTransform(0",
        "SetTransform(1",
        "SetTransform(2",
        "GetPickRay(",
        "SetRenderMode(1)",
        "SetTransform(0",
        "SetState(2, 1, 0)",
        "DrawBoxOutline(",
        "SetRenderMode(3)",
        "DrawText(5, 5, Hit 6,7,0, ffffffff",
        "DrawText(200, 5, Level 1, ffffffff",
        "DrawText(5, 15, Sel. 4,5,1, ffffffff",
    };
    // An assertion, because the loop indexes both lists by the same i and the colour check below
    // reads entry 13.
    ASSERT_EQ(m_Renderer->calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(m_Renderer->calls[i].rfind(expected[i], 0), 0u) << m_Renderer->calls[i];
    }
    // Entry 13, counted from 0, is the DrawBoxOutline line; the outline's colour is looked for
    // anywhere in it.
    EXPECT_THAT(m_Renderer->calls[13], HasSubstr("ff00ff"));
    // The brush stands below and beside the camera's target.
    EXPECT_EQ(Xyz(editor.m_pBrushUnit->GetPosition()), Xyz(vector3(7.0f, 8.0f, -3.0f)));
}

TEST_F(EditorTest, WithoutASelectionNoOutlineIsDrawn) {
    EditorProbe& editor = Open();
    m_Renderer->calls.clear();
    editor.Render(m_App.GetRenderer());
    for (const std::string& line : m_Renderer->calls) {
        // rfind with position 0 can match at the start of the line alone, so npos means that the
        // line is not an outline call.
        EXPECT_EQ(line.rfind("DrawBoxOutline", 0), std::string::npos);
    }
}

TEST_F(EditorTest, WithoutInputNothingActsAndTheLastRayStays) {
    EditorProbe& editor = Open();
    m_App.LoadInput(nullptr);
    editor.m_SelectedCell = vector3i(5, 5, 1);
    // The ray is set by hand because Render has no input to take a mouse position from. It must
    // keep these ends, so that the move event afterwards still finds cell (10, 10, 0).
    editor.m_PickStart = vector3(10.0f, 10.0f, 6.0f);
    editor.m_PickEnd = vector3(10.8f, 10.8f, 0.0f);
    const std::string before = SavedBytes(level);
    editor.Update(kFrame);
    editor.FixedUpdate();
    editor.Render(m_App.GetRenderer());
    EXPECT_FALSE(editor.OnGUIEvent(MouseMove(16)));
    EXPECT_EQ(editor.m_HoverCell, vector3i(10, 10, 0));
    // Hovering works from the stored ray, but selecting needs a button, so the selection stays
    // where it was.
    EXPECT_EQ(editor.m_SelectedCell, vector3i(5, 5, 1));
    EXPECT_EQ(SavedBytes(level), before);
}
