/*
 * Checks how a viewer control spins, draws and clones a model, mostly by reading back the text log
 * of calls that reach the recording render control. The fixture puts the viewer in a dialog under
 * the GUI manager and empties the log, so what a test finds there comes from its own updates and
 * display passes. Helpers cut the viewer's calls out of the log and parse logged matrices back
 * into numbers. These are compared with matrices built by hand or, for clipped viewers, by the
 * pixel a point lands on. Time matters in the expected angles, because Display advances the spin
 * again by the last manager update's step.
 */
#include "GuiFixture.h"

#include "gui/CGUIDialog.h"
#include "gui/CGUIVBViewer.h"
#include "math3d/BMesh.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <sstream>

namespace quarnel::test {
namespace {

using ::testing::IsEmpty;
using ::testing::SizeIs;

void ExpectNear(const matrix4& actual, const matrix4& expected) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual.m[i], expected.m[i], 1e-4f) << "element " << i;
    }
}

// The matrix of the last SetTransform of that kind.
matrix4 LastTransform(const CallLog& calls, int which) {
    // Stays as default-constructed when the log holds no transform of that kind.
    matrix4 found;
    const std::string prefix = "SetTransform(" + std::to_string(which) + ", [";
    // Runs through the whole log without stopping, so a later match overwrites an earlier one and
    // the last transform wins.
    for (const std::string& line : calls) {
        if (line.rfind(prefix, 0) != 0) {
            continue;
        }
        // The prefix includes the opening bracket, so the stream starts at the first number.
        // Extraction skips the blanks between the sixteen values and leaves the closing bracket
        // unread.
        std::istringstream in(line.substr(prefix.size()));
        for (float& value : found.m) {
            in >> value;
        }
    }
    return found;
}

// The screen pixel a view-space point lands on through a projection and a
// viewport at (x, y) of w x h.
vector2 Pixel(const matrix4& projection, const vector3& point, float x, float y, float w, float h) {
    // Clip space runs from -1 to 1 with y upwards, while pixels count downwards, hence the flipped
    // y. With x = -100 and w = 200, an ndc.x of 0 lands on pixel 0.
    vector3 ndc;
    projection.transformCoord(point, ndc);
    return vector2(x + (ndc.x + 1.0f) * 0.5f * w, y + (1.0f - ndc.y) * 0.5f * h);
}

class VBViewerTest : public GuiTest {
protected:
    // A viewer of 200 x 200 at (20, 20) in a dialog at (x, y) whose client
    // area starts at (2, 22): the viewer's client origin is (x + 22, y + 42).
    CGUIVBViewer* AddViewer(int32_t x, int32_t y, bool withModel = true) {
        m_Parent = new CGUIDialog(x, y, 300, 300, "ViewerDialog", 1, 0);
        Manager().AddChild(m_Parent);
        auto* viewer = new CGUIVBViewer(20, 20, 200, 200, 1);
        m_Parent->AddChild(viewer);
        if (withModel) {
            viewer->SetModel(m_Buffer, nullptr);
        }
        // Drops what building the dialog and setting the model may have logged, so searches in the
        // log start with the test's own actions.
        m_Control.calls.clear();
        return viewer;
    }
    // The viewer's six calls, up to its drawing.
    CallLog ViewerCalls() const {
        // Takes the first draw call and the five calls before it. With no draw, or fewer than five
        // calls in front, the result is empty. That keeps the iterator from moving before the
        // start of the log, and the caller's size check then fails before it indexes.
        const auto& calls = m_Control.calls;
        const auto drawn = std::find_if(calls.begin(), calls.end(), [](const std::string& line) {
            return line.rfind("DrawVertexBuffer", 0) == 0;
        });
        if (drawn == calls.end() || drawn - calls.begin() < 5) {
            return {};
        }
        return CallLog(drawn - 5, drawn + 1);
    }
    // The viewport the viewer drew in.
    std::string ViewportOfDrawing() const {
        // Remembers the latest viewport until the first draw call, since that one is in force when
        // the model is drawn. Without a draw the result is empty, even if viewports were set.
        std::string viewport;
        for (const std::string& line : m_Control.calls) {
            if (line.rfind("SetViewport", 0) == 0) {
                viewport = line;
            } else if (line.rfind("DrawVertexBuffer", 0) == 0) {
                return viewport;
            }
        }
        return "";
    }

    // Must stay declared before the buffer: members are initialised in declaration order, and the
    // buffer's initialiser takes the mesh's address.
    BMesh m_Mesh;
    Brakko::BVertexBuffer* m_Buffer = m_Renderer.CreateVertexBuffer(&m_Mesh, 0);
    CGUIDialog* m_Parent = nullptr;
};

// Between the viewer's clip and the dialog's again only mode changes come.
TEST_F(VBViewerTest, WithoutAModelNothingIsDrawn) {
    CGUIVBViewer* viewer = AddViewer(0, 0, false);
    EXPECT_EQ(viewer->GetName(), "Screen");
    Manager().Display();
    const auto& calls = m_Control.calls;
    // The dialog is at (0, 0), so the viewer's client area starts at (22, 42) and is 200 x 200.
    auto line = std::find(calls.begin(), calls.end(), "SetViewport([22 42 200 200 0 1])");
    ASSERT_NE(line, calls.end());
    // Walks from the viewer's viewport to the next one starting at x = 0, where the dialog's clip
    // is back. Any transform, texture or draw call in between fails the test.
    for (; line != calls.end() && line->rfind("SetViewport([0 ", 0) != 0; ++line) {
        EXPECT_TRUE(line->rfind("SetRenderMode", 0) == 0 || line->rfind("SetViewport", 0) == 0)
            << *line;
    }
    // Proves the loop stopped at the restored viewport and did not just run off the end of the
    // log.
    EXPECT_NE(line, calls.end());
}

TEST_F(VBViewerTest, ItSetsTextureModeAndAllThreeTransformsThenDraws) {
    CGUIVBViewer* viewer = AddViewer(0, 0);
    matrix4 scaling;
    viewer->SetTransform(scaling.setScaling(2.0f, 2.0f, 2.0f));
    viewer->GetOrientation().Set(vector3(0.0f, 1.0f, -1.0f), vector3(0.0f, 0.0f, 0.0f),
                                 vector3(0.0f, 1.0f, 1.0f));
    viewer->Update(0.5f);
    Manager().Update(0.125f);

    Manager().Display();

    // The update pass and the drawing pass.
    EXPECT_FLOAT_EQ(viewer->GetSpinAngles().z, 1.5f);
    matrix4 spin;
    spin.setRotationAxis(vector3(0.0f, 0.0f, 1.0f), 1.5f);
    matrix4 projection;
    projection.setPerspectiveFov(60.0f, 1.0f, 0.1f, 100.0f);
    matrix4 view;
    viewer->GetOrientation().GetViewMatrix(view);
    const CallLog calls = ViewerCalls();
    // Has to be fatal, because the lines below index six entries and the helper may return none.
    ASSERT_THAT(calls, SizeIs(6));
    EXPECT_EQ(calls[0], "SetTexture(0, null)");
    EXPECT_EQ(calls[1], "SetRenderMode(1)");
    EXPECT_EQ(calls[2].rfind("SetTransform(0, ", 0), 0u);
    EXPECT_EQ(calls[3].rfind("SetTransform(1, ", 0), 0u);
    EXPECT_EQ(calls[4].rfind("SetTransform(2, ", 0), 0u);
    EXPECT_EQ(calls[5], "DrawVertexBuffer(buffer, 0, 0)");
    // Kind 0 carries the model matrix combined with the spin, kind 1 the projection and kind 2 the
    // view. The scaling is uniform, so this product is the same in either order.
    ExpectNear(LastTransform(calls, 0), scaling * spin);
    ExpectNear(LastTransform(calls, 1), projection);
    ExpectNear(LastTransform(calls, 2), view);
}

TEST_F(VBViewerTest, TheSpinTurnsAboutXThenYThenZInRadiansPerSecond) {
    CGUIVBViewer viewer(0, 0, 10, 10, 1);
    EXPECT_FLOAT_EQ(viewer.GetModelMatrix().m[0], 1.0f);
    EXPECT_FLOAT_EQ(viewer.GetModelMatrix().m[15], 1.0f);
    // Three different rates give three different angles after half a second: 0.5, 1.0 and 1.5. A
    // mixed-up axis would therefore show.
    viewer.SetSpinRate(vector3(1.0f, 2.0f, 3.0f));
    viewer.Update(0.5f);
    EXPECT_FLOAT_EQ(viewer.GetSpinAngles().x, 0.5f);
    EXPECT_FLOAT_EQ(viewer.GetSpinAngles().y, 1.0f);
    EXPECT_FLOAT_EQ(viewer.GetSpinAngles().z, 1.5f);
    matrix4 x;
    matrix4 y;
    matrix4 z;
    x.setRotationAxis(vector3(1.0f, 0.0f, 0.0f), 0.5f);
    y.setRotationAxis(vector3(0.0f, 1.0f, 0.0f), 1.0f);
    z.setRotationAxis(vector3(0.0f, 0.0f, 1.0f), 1.5f);
    // Rotations about different axes do not commute, so this fixes the order x, y, z. No model
    // transform was set, so the world matrix is the spin alone.
    ExpectNear(viewer.WorldMatrix(), x * y * z);
}

TEST_F(VBViewerTest, EachFrameUpdatesAChildTwice) {
    CGUIVBViewer* viewer = AddViewer(0, 0);
    Manager().Update(0.5f);
    // At 2 radians per second, a step of 0.5 adds 1.0. Display repeats the same step and brings
    // the angle to 2.0, so code that relies on the spin speed must count both passes.
    EXPECT_FLOAT_EQ(viewer->GetSpinAngles().z, 1.0f);
    Manager().Display();
    EXPECT_FLOAT_EQ(viewer->GetSpinAngles().z, 2.0f);
}

TEST_F(VBViewerTest, AViewerInAHiddenDialogIsNeitherUpdatedNorDrawn) {
    CGUIVBViewer* viewer = AddViewer(0, 0);
    m_Parent->SetVisible(false);
    viewer->Update(0.0f);
    Manager().Update(0.0f);
    Manager().SetScreenSize(640, 480);
    // Emptied after the screen size change, so the two checks on the log see just what Display
    // sends.
    m_Control.calls.clear();
    Manager().Display();
    EXPECT_FLOAT_EQ(viewer->GetSpinAngles().z, 0.0f);
    EXPECT_THAT(Calls("SetTransform"), IsEmpty());
    EXPECT_THAT(Calls("DrawVertexBuffer"), IsEmpty());
}

TEST_F(VBViewerTest, AClientAreaWithoutSizeDrawsNothing) {
    m_Control.calls.clear();
    // One size lacks width and the other height; either is enough to stop the drawing. The log
    // must stay fully empty, without even a viewport or transform call.
    for (const Point size : {Point(0, 200), Point(200, 0)}) {
        CGUIVBViewer viewer(0, 0, size.x, size.y, 1);
        viewer.SetModel(m_Buffer, nullptr);
        viewer.DisplayOnPage(&m_Renderer, 0, 0);
    }
    EXPECT_THAT(m_Control.calls, IsEmpty());
}

// The viewer's left half lies beyond the screen's left edge.
TEST_F(VBViewerTest, ACutViewerShowsItsPictureCutNotSqueezed) {
    CGUIVBViewer* viewer = AddViewer(0, 20);
    m_Parent->SetPosition(-122, 20);
    // The client origin is 22 to the right of the dialog, so -122 + 22 = -100. Of the columns -100
    // to 100, those from 0 on are visible, which gives the viewport 100 wide below.
    ASSERT_EQ(viewer->GetWindowRectInRoot().left, -100);
    Manager().Display();

    EXPECT_EQ(ViewportOfDrawing(), "SetViewport([0 62 100 200 0 1])");
    const matrix4 recorded = LastTransform(m_Control.calls, 1);
    matrix4 whole;
    whole.setPerspectiveFov(60.0f, 1.0f, 0.1f, 100.0f);
    for (const vector3& point : {vector3(0.0f, 0.0f, 5.0f), vector3(1.0f, -1.5f, 4.0f)}) {
        // The same point goes once through the full projection in the uncut 200 x 200 rectangle
        // and once through the logged projection in the cut viewport. Equal pixels mean the
        // projection was adjusted for the cut; the plain projection in the narrower viewport would
        // squeeze the picture.
        const vector2 expected = Pixel(whole, point, -100.0f, 62.0f, 200.0f, 200.0f);
        const vector2 shown = Pixel(recorded, point, 0.0f, 62.0f, 100.0f, 200.0f);
        EXPECT_NEAR(shown.x, expected.x, 0.5f);
        EXPECT_NEAR(shown.y, expected.y, 0.5f);
    }
    // A point on the view axis belongs in the middle of the uncut viewer, at -100 + 100 = 0, which
    // is now the left edge of the cut viewport.
    EXPECT_NEAR(Pixel(recorded, vector3(0.0f, 0.0f, 5.0f), 0.0f, 62.0f, 100.0f, 200.0f).x, 0.0f,
                0.5f);
}

TEST_F(VBViewerTest, ACutAtTheBottomKeepsTheRowsInPlace) {
    AddViewer(98, 378);
    Manager().Display();
    // The client origin is (98 + 22, 378 + 42) = (120, 420). On a screen 480 high, 60 of the 200
    // rows remain.
    EXPECT_EQ(ViewportOfDrawing(), "SetViewport([120 420 200 60 0 1])");
    const matrix4 recorded = LastTransform(m_Control.calls, 1);
    matrix4 whole;
    whole.setPerspectiveFov(60.0f, 1.0f, 0.1f, 100.0f);
    const vector3 point(0.5f, 0.5f, 3.0f);
    const vector2 expected = Pixel(whole, point, 120.0f, 420.0f, 200.0f, 200.0f);
    const vector2 shown = Pixel(recorded, point, 120.0f, 420.0f, 200.0f, 60.0f);
    EXPECT_NEAR(shown.x, expected.x, 0.5f);
    EXPECT_NEAR(shown.y, expected.y, 0.5f);
}

TEST_F(VBViewerTest, ACloneKeepsModelCameraMatrixAndSpin) {
    BTexture* texture = m_Renderer.CreateTexture(4, 4, 7, 0);
    CGUIVBViewer viewer(5, 6, 70, 80, 3);
    viewer.SetModel(m_Buffer, texture);
    viewer.GetOrientation().Set(vector3(0.0f, 1.0f, -1.0f), vector3(0.0f, 0.0f, 0.0f),
                                vector3(0.0f, 1.0f, 1.0f));
    matrix4 scaling;
    viewer.SetTransform(scaling.setScaling(2.0f, 2.0f, 2.0f));
    viewer.Update(0.75f);

    // Clone hands over a new object that the caller must delete. The cast checks its dynamic type
    // and gives null for another type.
    const std::unique_ptr<CGUIVBViewer> copy(dynamic_cast<CGUIVBViewer*>(viewer.Clone()));

    ASSERT_NE(copy, nullptr);
    // The name is not carried over: a freshly built viewer is called "Screen", its clone
    // "VBViewer".
    EXPECT_EQ(copy->GetName(), "VBViewer");
    EXPECT_EQ(copy->GetVertexBuffer(), m_Buffer);
    EXPECT_EQ(copy->GetTexture(), texture);
    ExpectNear(copy->GetModelMatrix(), scaling);
    // The running angle is copied along with the settings: 0.75 seconds at 2 radians per second is
    // 1.5.
    EXPECT_FLOAT_EQ(copy->GetSpinAngles().z, 1.5f);
    matrix4 a;
    matrix4 b;
    ExpectNear(copy->GetOrientation().GetViewMatrix(a), viewer.GetOrientation().GetViewMatrix(b));
    // A clone starts outside the control tree, so it has to be added to a parent before the
    // manager reaches it.
    EXPECT_EQ(copy->GetParent(), nullptr);
}

} // namespace
} // namespace quarnel::test
