/*
 * Pins down the text that a renderer double writes for each call, and the few answers it gives.
 * The renderer and the test share one RendererControl: drawing calls append their line to its
 * calls list, the test clears that list and compares it, and switches in the same block make Init
 * or BeginScene fail. Pictures come from the image loader in the Environment given to Init, and an
 * environment variable can send the lines to a file as well.
 */
#include "doubles/RecordingRenderer.h"

#include "foundation/Environment.h"
#include "grafik/CFormatTGA.h"
#include "grafik/ImageFormatManager.h"
#include "math3d/BMesh.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"
#include "support/ViewerLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace quarnel::test {
namespace {

class RecordingRendererTest : public ::testing::Test {
protected:
    // Declared before the renderer that is built on it, so it is constructed first and destroyed
    // last.
    RendererControl m_Control;
    RecordingRenderer m_Renderer{m_Control};
};

// Runs one after the other on one renderer: the handles the first calls
// make are the ones the later lines name.
TEST_F(RecordingRendererTest, EveryCallIsOneLineWithAllItsArguments) {
    // A texture, a buffer address and a font that the renderer did not make; passing them has to
    // give "foreign" where its own handles get a name.
    BTexture foreign{};
    int notABuffer = 0;
    RecordingFont notOurFont;
    BMesh mesh;
    mesh.AddVertex(0.0f, 0.0f, 0.0f);
    mesh.AddFace(Mesh::tFace(0, 0, 0));
    // These four are filled in by the cases below. The lambdas capture them by reference, so a
    // later case sees the handle an earlier one stored, and moving a case ahead of the one that
    // makes its handle would turn the name into "null".
    BTexture* first = nullptr;
    Brakko::BFont* font = nullptr;
    Brakko::BFont* builtin = nullptr;
    Brakko::BVertexBuffer* buffer = nullptr;
    matrix4 matrix;
    matrix.setIdentity();
    tLight light;
    light.type = 3;
    light.diffuse = 0xFFFFFFFF;
    light.direction = vector3(0.0f, -1.0f, 0.5f);
    tMaterial material;
    material.words[1] = 0xFF808080;
    // Given as a position and a size but printed by its edges: 1 + 3 and 2 + 4 make it [1 2 4 6]
    // in the Present line.
    const Rect rect{1, 2, 3, 4};
    using R = RecordingRenderer;
    struct Case {
        std::function<void(R&)> call;
        const char* line;
    };
    // Colours and the vertex format are expected in hex without a prefix, so 0x152 reads 152,
    // while sizes and positions are decimal. A null handle reads "null", but a null text reads
    // "(null)".
    const Case cases[] = {
        {[](R& r) { r.Init(64, 48, 16, nullptr, 0, nullptr); }, "Init(64, 48, 16, null, 0, null)"},
        {[&](R& r) { first = r.CreateTexture(8, 4, 5, 0); }, "CreateTexture(8, 4, 5, 0)"},
        {[](R& r) { r.CreateTexture(2, 2, 7, 1); }, "CreateTexture(2, 2, 7, 1)"},
        {[&](R& r) { r.SetTexture(0, first); }, "SetTexture(0, tex1)"},
        {[&](R& r) { r.SetTexture(1, &foreign); }, "SetTexture(1, foreign)"},
        {[](R& r) { r.SetTexture(0, nullptr); }, "SetTexture(0, null)"},
        {[&](R& r) { r.UpdateTexture(first, nullptr, 3, -1); }, "UpdateTexture(tex1, null, 3, -1)"},
        {[&](R& r) { r.ReleaseTexture(first); }, "ReleaseTexture(tex1)"},
        {[&](R& r) { r.SetTransform(1, matrix); },
         "SetTransform(1, [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1])"},
        {[](R& r) { r.SetState(16, 0xFF000000, 0); }, "SetState(16, ff000000, 0)"},
        {[](R& r) {
             r.SetViewport(Viewport{1, 2, 30, 40, 0.0f, 0.5f});
         },
         "SetViewport([1 2 30 40 0 0.5])"},
        {[&](R& r) { r.SetLight(0, light); },
         "SetLight(0, [3 ffffffff 0 0 [0 0 0] [0 -1 0.5] 0 0 0 0 0 0 0])"},
        {[&](R& r) { r.SetMaterial(material); }, "SetMaterial([0 ff808080 0 0 0])"},
        {[](R& r) { r.SetRenderMode(4); }, "SetRenderMode(4)"},
        {[](R& r) { r.Clear(1, 0); }, "Clear(1, 0)"},
        {[](R& r) { r.BeginScene(); }, "BeginScene"},
        {[&](R& r) { buffer = r.CreateVertexBuffer(&mesh, 0x152); },
         "CreateVertexBuffer([1 1], 152)"},
        {[](R& r) { r.CreateVertexBuffer(nullptr, 0x152); }, "CreateVertexBuffer(null, 152)"},
        {[&](R& r) { r.DrawVertexBuffer(buffer, 0, 0); }, "DrawVertexBuffer(buffer, 0, 0)"},
        {[&](R& r) {
             r.DrawVertexBuffer(reinterpret_cast<Brakko::BVertexBuffer*>(&notABuffer), 0, 0);
         },
         "DrawVertexBuffer(foreign, 0, 0)"},
        {[&](R& r) { font = r.LoadFont("data/font.tga", 34, 0xFFFF00FF); },
         "LoadFont(data/font.tga, 34, ffff00ff)"},
        {[&](R& r) { r.DrawText(font, 5, 6, "Hi", 0xFFFFFFFF, 0.5f); },
         "DrawText(font, 5, 6, Hi, ffffffff, 0.5)"},
        {[&](R& r) { builtin = r.CreateFont(); }, "CreateFont"},
        {[&](R& r) { r.DrawText(builtin, 5, 6, nullptr, 0xFF, 0.0f); },
         "DrawText(builtin, 5, 6, (null), ff, 0)"},
        {[&](R& r) { r.DrawTextScaled(&notOurFont, 1, 2, "a", 2.0f, 0.5f, 0xFF, 3, 4, 5, 0.0f); },
         "DrawTextScaled(foreign, 1, 2, a, 2, 0.5, ff, 3, 4, 5, 0)"},
        {[](R& r) { r.DrawText(nullptr, 0, 0, "x", 0, 0.0f); }, "DrawText(null, 0, 0, x, 0, 0)"},
        {[](R& r) {
             // Neither vector shows up in the line; only the point and the length of 100 do.
             vector3 start, end;
             r.GetPickRay(10, 20, start, end, 100.0f);
         },
         "GetPickRay(10, 20, 100)"},
        {[](R& r) { r.DrawLine(Point(1, 2), Point(3, 4), 0xFF00FF00, 0, 0.0f); },
         "DrawLine([1 2], [3 4], ff00ff00, 0, 0)"},
        {[](R& r) { r.FillRect(2, 3, 4, 5, 0xFF00FF00, 0, 0, 0, 0.0f); },
         "FillRect(2, 3, 4, 5, ff00ff00, 0, 0, 0, 0)"},
        {[](R& r) { r.DrawTexturedRect(0, 1, 2, 3, 0, 0, 1, 0, 0, 1, 1, 1, 0xFF, 7, 8, 9, 0.0f); },
         "DrawTexturedRect(0, 1, 2, 3, [0 0 1 0 0 1 1 1], ff, 7, 8, 9, 0)"},
        {[&](R& r) {
             // The texture is 8 by 4, so the section from (1, 2) of size 4 by 2 spans 1/8 = 0.125
             // to 5/8 = 0.625 across and 2/4 = 0.5 to 4/4 = 1 down. Its name and size are still
             // expected after the ReleaseTexture case above.
             TextureSection section(first, 1, 2, 4, 2, TextureSection::kMirrorHorizontal);
             r.DrawSection(10, 11, section, 0xFFFFFFFF, -1, -1, -1, 0.0f);
         },
         "DrawSection(10, 11, [tex1 1 2 4 2 0.125 0.625 0.5 1 4], ffffffff, -1, -1, -1, 0)"},
        {[](R& r) {
             // A default section has no texture and prints as null with nine zeros.
             const vector3 a(0, 0, 0), b(1, 0, 0), c(0, 1, 0), d(1, 1, 0);
             r.DrawQuad(a, b, c, d, TextureSection(), 0x80FFFFFF, 1, 2, 3, 4);
         },
         "DrawQuad([0 0 0], [1 0 0], [0 1 0], [1 1 0], [null 0 0 0 0 0 0 0 0 0], 80ffffff, 1, "
         "2, 3, 4)"},
        {[](R& r) { r.DrawBox(vector3(1, 2, 3), vector3(4, 5, 6), 0xFF0000FF); },
         "DrawBox([1 2 3], [4 5 6], ff0000ff)"},
        {[](R& r) { r.DrawBoxOutline(vector3(0, 0, 0), vector3(1, 1, 1), 0xFFFFFF00); },
         "DrawBoxOutline([0 0 0], [1 1 1], ffffff00)"},
        {[](R& r) { r.EndScene(); }, "EndScene"},
        {[&](R& r) { r.Present(&rect, nullptr); }, "Present([1 2 4 6], null)"},
        {[](R& r) { r.ToggleFullscreen(); }, "ToggleFullscreen"},
        {[](R& r) { r.Reset(); }, "Reset"},
        {[](R& r) { r.Shutdown(); }, "Shutdown"},
        {[](R& r) { r.Release(); }, "Release"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Emptied before each call so that the comparison below also fails when one call writes
        // two lines or none.
        m_Control.calls.clear();
        c.call(m_Renderer);
        EXPECT_EQ(m_Control.calls, std::vector<std::string>{c.line});
    }
}

TEST_F(RecordingRendererTest, QueriesAnswerWithoutALine) {
    ASSERT_TRUE(m_Renderer.Init(64, 48, 16, nullptr, 0, nullptr));
    m_Renderer.SetViewport(Viewport{1, 2, 30, 40, 0.0f, 0.5f});
    // Drops the lines of Init and SetViewport; whatever is in the list at the end would have come
    // from a query.
    m_Control.calls.clear();
    Viewport viewport;
    m_Renderer.GetViewport(viewport);
    EXPECT_EQ(viewport.width, 30u);
    EXPECT_EQ(viewport.maxDepth, 0.5f);
    EXPECT_EQ(m_Renderer.Width(), 64);
    EXPECT_EQ(m_Renderer.Height(), 48);
    EXPECT_TRUE(m_Renderer.IsWindowed());
    EXPECT_TRUE(m_Control.calls.empty());
}

TEST_F(RecordingRendererTest, SwitchesFailTheInitAndTheScene) {
    m_Control.failInit = true;
    m_Control.beginScene = false;
    // BeginScene is asked even though Init failed, since each switch works by itself. Resetting
    // the control block puts both back, and the same renderer then succeeds.
    EXPECT_FALSE(m_Renderer.Init(64, 48, 16, nullptr, 0, nullptr));
    EXPECT_FALSE(m_Renderer.BeginScene());
    m_Control.Reset();
    EXPECT_TRUE(m_Renderer.Init(64, 48, 16, nullptr, 0, nullptr));
    EXPECT_TRUE(m_Renderer.BeginScene());
}

TEST_F(RecordingRendererTest, EveryFontIsEightPixelsACharacterAndTenHigh) {
    // No font.tga is written here and the 34 does not change the height: a loaded font measures
    // just like the built-in one. Three characters give 3 * 8 = 24, and a null text is 0 wide but
    // still 10 high.
    for (Brakko::BFont* font : {m_Renderer.CreateFont(), m_Renderer.LoadFont("font.tga", 34, 0)}) {
        EXPECT_EQ(font->TextWidth("abc"), 24);
        EXPECT_EQ(font->TextWidth(""), 0);
        EXPECT_EQ(font->TextWidth(nullptr), 0);
        EXPECT_EQ(font->TextHeight("abc"), 10);
        EXPECT_EQ(font->TextHeight(nullptr), 10);
        EXPECT_EQ(font->CharacterGap(), 0);
    }
}

TEST_F(RecordingRendererTest, TexturesHaveTheAskedOrTheLoadedSize) {
    TempDir dir;
    VQ::Graphic::ImageFormatManager manager;
    VQ::Graphic::CFormatTGA tga;
    manager.RegisterFormat("TGA Image", &tga);
    VQ::Service::Environment environment;
    environment.SetService("ImageLoader", &manager);
    VQ::Graphic::ImageData image;
    // The picture is 5 by 3 and the created texture 7 by 9, so a mix-up of the two sizes would
    // show.
    ASSERT_TRUE(image.CreateData(5, 3, VQ::Graphic::ImageData::IF_R8G8B8));
    const std::string picture = dir.File("picture.tga");
    ASSERT_TRUE(tga.Save(picture.c_str(), &image, nullptr));
    const std::string corrupt = dir.File("corrupt.tga");
    // This file exists but does not decode, which is a different failure from the missing file
    // further down.
    ASSERT_TRUE(WriteFileBytes(corrupt, "not an image"));
    ASSERT_TRUE(m_Renderer.Init(640, 480, 16, nullptr, 0, &environment));

    ViewerLines viewer;
    const BTexture* created = m_Renderer.CreateTexture(7, 9, 5, 0);
    const BTexture* loaded = m_Renderer.LoadTexture(picture.c_str(), 0, 0xFFFF00FF, 0);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->format, 5u);
    EXPECT_EQ(created->width, 7);
    EXPECT_EQ(created->height, 9);
    ASSERT_NE(loaded, nullptr);
    // The created texture keeps the format 5 it was asked for; a loaded one has 7, a value the
    // call does not pass.
    EXPECT_EQ(loaded->format, 7u);
    EXPECT_EQ(loaded->width, 5);
    EXPECT_EQ(loaded->height, 3);
    EXPECT_TRUE(viewer.Lines().empty());

    const std::string missing = dir.File("none.tga");
    EXPECT_EQ(m_Renderer.LoadTexture(missing.c_str(), 0, 0, 0), nullptr);
    EXPECT_EQ(m_Renderer.LoadTexture(corrupt.c_str(), 0, 0, 0), nullptr);
    // One side of zero is refused, and so is a negative one.
    EXPECT_EQ(m_Renderer.CreateTexture(0, 5, 7, 0), nullptr);
    EXPECT_EQ(m_Renderer.CreateTexture(5, -1, 7, 0), nullptr);
    const std::vector<std::string> lines = viewer.Lines();
    // Two failed loads and two refused sizes make four. Only lines with the renderer's own prefix
    // are counted, so a line from elsewhere, such as the image code, does not upset the number.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                // Searching backwards from position 0 can match only at the start,
                                // which makes this a prefix test.
                                return line.rfind("RecordingRenderer: ", 0) == 0;
                            }),
              4);
    // The same picture loaded well a moment ago. Taking the service away after Init must make the
    // load fail, so the renderer cannot go on using a loader it found earlier.
    environment.RemoveService("ImageLoader");
    EXPECT_EQ(m_Renderer.LoadTexture(picture.c_str(), 0, 0, 0), nullptr);
    // Just the created and the loaded texture count; the five failed attempts leave the number
    // alone.
    EXPECT_EQ(m_Control.textures, 2);
}

// The file holds the same lines as the control block, from its first line
// on: what an earlier run left there is gone.
TEST_F(RecordingRendererTest, LinesAlsoGoToTheFileTheEnvironmentNames) {
    TempDir dir;
    const std::string log = dir.File("calls.txt");
    ASSERT_TRUE(WriteFileBytes(log, "stale\n"));
    {
        // Set after the renderer was constructed and still obeyed, so the variable has to be read
        // when a call is recorded and not in the constructor.
        ScopedEnv logVariable(kRendererLogVariable, log.c_str());
        m_Renderer.SetRenderMode(1);
        m_Renderer.DrawText(nullptr, 1, 2, "a, b", 0xFF, 0.0f);
    }
    // The variable is gone by now, so this line reaches the control block but not the file: three
    // calls there, two lines here. The comma in "a, b" is written as it is, without quotes.
    m_Renderer.SetRenderMode(2);
    EXPECT_EQ(ReadFileBytes(log), "SetRenderMode(1)\nDrawText(null, 1, 2, a, b, ff, 0)\n");
    EXPECT_EQ(m_Control.calls.size(), 3u);
}

} // namespace
} // namespace quarnel::test
