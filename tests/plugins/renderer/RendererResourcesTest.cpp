// Textures, fonts and vertex buffers of the renderer, the handles it gives
// out, its life from Init to Release, and screenshots.

#include "RendererFixture.h"
#include "Scenes.h"

#include "frame/BRenderer.h"
#include "math3d/BMesh.h"
#include "platform/window.h"
#include "platform/windowtest.h"
#include "support/FileBytes.h"
#include "support/PluginModule.h"
#include "support/ViewerLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace quarnel::test {
namespace {

using ResourceTest = RendererTest;

// Counts the lines that begin with `start`, so a message whose tail may vary can still be counted.
// A line shorter than `start` compares unequal and is not counted.
size_t CountStarting(const std::vector<std::string>& lines, const std::string& start) {
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.compare(0, start.size(), start) == 0;
    }));
}

// Masks the alpha off before comparing, so only the colour has to be 0. A picture with no pixels
// passes too.
bool AllBlack(const Picture& picture) {
    return std::all_of(picture.pixels.begin(), picture.pixels.end(),
                       [](uint32_t p) { return (p & 0xFFFFFF) == 0; });
}

// Files that are no image to load: missing, empty, cut short, garbage.
std::vector<std::string> HostileFiles(RendererTest& test) {
    // A well-formed 16 x 16 image comes first, because the two truncated files below are cut from
    // its bytes.
    const std::string whole = test.WriteImage("whole.tga", 16, 16, std::vector<uint32_t>(256));
    const std::string bytes = ReadFileBytes(whole);
    const std::string empty = test.m_Files.File("empty.tga");
    const std::string header = test.m_Files.File("header.tga");
    const std::string cut = test.m_Files.File("cut.tga");
    const std::string garbage = test.m_Files.File("garbage.tga");
    WriteFileBytes(empty, "");
    // A TGA header is 18 bytes long, so this file ends where the image data should begin.
    WriteFileBytes(header, bytes.substr(0, 18));
    // Half of the file keeps the whole header and some of the data, so a loader gets past the size
    // fields and then runs out of bytes.
    WriteFileBytes(cut, bytes.substr(0, bytes.size() / 2));
    WriteFileBytes(garbage, std::string(64, '\xA5'));
    // missing.tga is only named here and never written, so opening it is what fails.
    return {test.m_Files.File("missing.tga"), empty, header, cut, garbage};
}

// Puts each bad file through both loaders with one capture around the pair. Each loader has to
// return null and name itself and the path in one line of its own, so a failure in LoadFont cannot
// pass under LoadTexture's message.
TEST_F(ResourceTest, HostileImagesGiveNullAndALine) {
    for (const std::string& path : HostileFiles(*this)) {
        SCOPED_TRACE(path);
        ViewerLines viewer;
        EXPECT_EQ(m_Renderer.LoadTexture(path.c_str(), 0, kMagenta, 0), nullptr);
        EXPECT_EQ(m_Renderer.LoadFont(path.c_str(), 34, kBlack), nullptr);
        const std::vector<std::string> lines = viewer.Lines();
        // Only the start of the message is compared, as what follows "not loaded" may differ from
        // one kind of file to the next. A count of 1 also catches a failure reported twice.
        EXPECT_EQ(CountStarting(lines, "CGLRenderer::LoadTexture " + path + " not loaded"), 1u);
        EXPECT_EQ(CountStarting(lines, "CGLRenderer::LoadFont " + path + " not loaded"), 1u);
    }
    // A fresh capture, so that the two lines counted below come from the null paths alone.
    ViewerLines viewer;
    EXPECT_EQ(m_Renderer.LoadTexture(nullptr, 0, 0, 0), nullptr);
    EXPECT_EQ(m_Renderer.LoadFont(nullptr, 34, 0), nullptr);
    EXPECT_EQ(viewer.Lines().size(), 2u);
}

// A font picture is cut into 16 columns and 16 rows of equal cells, so both sides must divide by
// 16. 100 / 16 leaves a rest of 4 and is refused. 16 x 16 gives cells of one pixel and is
// accepted, once the layout is 34.
TEST_F(ResourceTest, FontsNeedAGridOfSixteenBySixteenCells) {
    const std::string odd = WriteImage("odd.tga", 100, 100, std::vector<uint32_t>(100 * 100));
    const std::string grid = WriteImage("grid.tga", 16, 16, std::vector<uint32_t>(256));
    ViewerLines viewer;
    EXPECT_EQ(m_Renderer.LoadFont(odd.c_str(), 34, kBlack), nullptr);
    EXPECT_EQ(m_Renderer.LoadFont(grid.c_str(), 33, kBlack), nullptr);
    EXPECT_EQ(viewer.Lines(),
              (std::vector<std::string>{
                  "CGLRenderer::LoadFont " + odd + ": 100 x 100 is no grid of 16 x 16 cells\n",
                  "CGLRenderer::LoadFont " + grid + ": unknown layout 33\n"}));
    // The picture refused a moment ago with layout 33 loads with 34, which shows that the layout
    // was the reason and not the image.
    EXPECT_NE(m_Renderer.LoadFont(grid.c_str(), 34, kBlack), nullptr);
}

TEST_F(ResourceTest, FontMetricsComeFromTheKeyedCells) {
    // 8 x 8 cells on black, the key: "A" lights columns 0 to 4, "B" all 8.
    std::vector<uint32_t> pixels(128 * 128, kBlack);
    // Lights the first `columns` pixels in row 3 of the cell that belongs to `code`. 'A' is 65, so
    // its cell is in row 4, column 1: the lit row is 4 x 8 + 3 = 35 and the pixels start at x = 8,
    // ending at 12 for five columns.
    const auto light = [&](int code, int columns) {
        for (int x = 0; x < columns; ++x) {
            pixels[static_cast<size_t>((code / 16) * 8 + 3) * 128 + (code % 16) * 8 + x] = kWhite;
        }
    };
    light('A', 5);
    light('B', 8);
    const std::string path = WriteImage("font.tga", 128, 128, pixels, false);
    Brakko::BFont* font = m_Renderer.LoadFont(path.c_str(), 34, kBlack);
    ASSERT_NE(font, nullptr);
    // "A" measures one more than its five lit columns, while "B", lit across the whole cell, stays
    // at the cell's 8. A space has nothing lit and gets half a cell, 4. The widths simply add up:
    // 6 + 8 + 4 = 18.
    EXPECT_EQ(font->TextWidth("A"), 6);
    EXPECT_EQ(font->TextWidth("B"), 8);
    EXPECT_EQ(font->TextWidth(" "), 4);
    EXPECT_EQ(font->TextWidth("AB "), 18);
    // Empty and null text both measure 0 wide, but the height is that of a cell whatever the text,
    // null included.
    EXPECT_EQ(font->TextWidth(""), 0);
    EXPECT_EQ(font->TextWidth(nullptr), 0);
    EXPECT_EQ(font->TextHeight(nullptr), 8);
    EXPECT_EQ(font->TextHeight("AB"), 8);
    EXPECT_EQ(font->CharacterGap(), 0);
    // The same picture loaded with 0 as the key instead of kBlack: its black pixels no longer
    // count as empty, so the blank cell of the space is 8 wide instead of 4.
    Brakko::BFont* unkeyed = m_Renderer.LoadFont(path.c_str(), 34, 0x00000000);
    ASSERT_NE(unkeyed, nullptr);
    EXPECT_EQ(unkeyed->TextWidth(" "), 8);

    // The built-in font is made once and shared: a second CreateFont returns the same pointer for
    // as long as the font lives.
    Brakko::BFont* builtIn = m_Renderer.CreateFont();
    ASSERT_NE(builtIn, nullptr);
    EXPECT_EQ(m_Renderer.CreateFont(), builtIn);
    // Four characters of 8 each. Where char is signed, \xE9 is a negative value, so the lookup has
    // to go through an unsigned type or it would index before the table.
    EXPECT_EQ(builtIn->TextWidth("abc\xE9"), 32);
    EXPECT_EQ(builtIn->TextHeight(nullptr), 13);

    // Shutdown frees the fonts, yet a pointer the program still holds must stay readable. The next
    // CreateFont has to give another address, since reusing the old one would make a stale handle
    // valid again.
    m_Renderer.Shutdown();
    EXPECT_EQ(font->TextWidth("AB "), 18) << "a freed font keeps its metrics";
    EXPECT_NE(m_Renderer.CreateFont(), builtIn);
}

TEST_F(ResourceTest, CreatedTexturesAreTransparentUntilUpdated) {
    ViewerLines viewer;
    // A side of zero, a negative side and a side of 1048576 are each refused with null and one
    // line, four lines in all.
    for (const auto& [width, height] : {std::pair{0, 5}, {5, 0}, {-1, 5}, {1 << 20, 4}}) {
        EXPECT_EQ(m_Renderer.CreateTexture(width, height, 7, 0), nullptr);
    }
    EXPECT_EQ(viewer.Lines().at(0), "CGLRenderer::CreateTexture bad size 0 x 5\n");
    EXPECT_EQ(viewer.Lines().size(), 4u);

    BTexture* texture = m_Renderer.CreateTexture(8, 8, 5, 0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->format, 5u);
    EXPECT_EQ(texture->width, 8);
    EXPECT_EQ(texture->height, 8);
    VQ::Graphic::ImageData red;
    ASSERT_TRUE(red.CreateData(4, 4, VQ::Graphic::ImageData::IF_PALETTED_8));
    // Only palette entry 0 is set, so the picture is red throughout because its indices are all 0.
    red.GetPalette()->SetColor(0, 255, 0, 0);
    // Updates are clipped to the 8 x 8 texture. The 4 x 4 picture placed at 6, 6 reaches only
    // texels 6 and 7 each way, and at -2, -2 only texels 0 and 1. The null image and the position
    // past the right edge change nothing.
    m_Renderer.UpdateTexture(texture, &red, 6, 6);
    m_Renderer.UpdateTexture(texture, &red, -2, -2);
    m_Renderer.UpdateTexture(texture, nullptr, 0, 0);
    m_Renderer.UpdateTexture(texture, &red, 9, 0);

    ASSERT_TRUE(m_Renderer.BeginScene());
    m_Renderer.Clear(1, 1);
    m_Renderer.SetRenderMode(2);
    // Blue goes under the texture, so a texel that was never updated shows as blue and can be told
    // from one that was drawn black.
    m_Renderer.FillRect(0, 0, 64, 48, kBlue, 0, 0, 0, 0.0f);
    m_Renderer.SetRenderMode(1);
    // Sizes of -1 take the section's own size, so texel x, y lands on pixel 10 + x, 10 + y, as the
    // loop below relies on.
    m_Renderer.DrawSection(10, 10, TextureSection(texture), kWhite, -1, -1, -1, 0.0f);
    const Picture picture = Frame();
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool updated = (x >= 6 && y >= 6) || (x < 2 && y < 2);
            EXPECT_EQ(picture.At(10 + x, 10 + y), updated ? 0xFF0000u : 0x0000FFu) << x << y;
        }
    }
}

// Calls the renderer with handles that were freed, never given out, or null, and expects no pixel
// and no more than the listed lines. Handles have to be looked up among the live ones before use,
// because programs may keep pointers past a release.
TEST_F(ResourceTest, FreedAndForeignHandlesChangeNothing) {
    const std::string path = WriteImage("halves.tga", 8, 4, Halves());
    BTexture* texture = m_Renderer.LoadTexture(path.c_str(), 0, 0, 0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->format, 7u);
    BMesh mesh;
    mesh.AddQuad(vector3(-3, 3, 0), vector3(3, 3, 0), vector3(-3, -3, 0), vector3(3, -3, 0));
    Brakko::BVertexBuffer* buffer = m_Renderer.CreateVertexBuffer(&mesh, 0x152);
    ASSERT_NE(buffer, nullptr);
    Brakko::BFont* font = m_Renderer.CreateFont();
    // The texture goes by its own release; the buffer and the font go with Shutdown. Both ways
    // must leave the handles recognisable as dead.
    m_Renderer.ReleaseTexture(texture);
    m_Renderer.Shutdown();
    EXPECT_EQ(texture->width, 8) << "the record stays readable";

    BTexture foreign{};
    int notABuffer = 0;
    // This pointer leads to a single int, so the renderer may only compare it with the buffers it
    // knows. Reading through it as a buffer would run past the variable.
    auto* foreignBuffer = reinterpret_cast<Brakko::BVertexBuffer*>(&notABuffer);
    ViewerLines viewer;
    ASSERT_TRUE(m_Renderer.BeginScene());
    m_Renderer.Clear(1, 1);
    LookAtOrigin(m_Renderer);
    // The second pass repeats every call, so that the list below shows a repeated complaint is not
    // logged again.
    for (int pass = 0; pass < 2; ++pass) {
        m_Renderer.ReleaseTexture(texture);
        m_Renderer.ReleaseTexture(&foreign);
        m_Renderer.ReleaseTexture(nullptr);
        m_Renderer.SetTexture(0, &foreign);
        m_Renderer.UpdateTexture(texture, nullptr, 0, 0);
        m_Renderer.SetRenderMode(1);
        m_Renderer.DrawSection(0, 0, TextureSection(texture), kWhite, 64, 48, -1, 0.0f);
        // Drawn in black, so the frame stays black whichever texture is bound after the refused
        // SetTexture.
        m_Renderer.DrawTexturedRect(0, 0, 64, 48, 0, 0, 1, 0, 0, 1, 1, 1, kBlack, 0, 0, 0, 0.0f);
        m_Renderer.DrawQuad(vector3(-3, 3, 0), vector3(3, 3, 0), vector3(-3, -3, 0),
                            vector3(3, -3, 0), TextureSection(texture), kWhite, 0, 0, 0, -1);
        m_Renderer.DrawVertexBuffer(buffer, 0, 0);
        m_Renderer.DrawVertexBuffer(foreignBuffer, 0, 0);
        m_Renderer.DrawVertexBuffer(nullptr, 0, 0);
        m_Renderer.DrawText(font, 0, 0, "freed", kWhite, 0.0f);
        m_Renderer.DrawText(nullptr, 0, 0, "null", kWhite, 0.0f);
        m_Renderer.DrawTextScaled(nullptr, 0, 0, "null", 2, 2, kWhite, 0, 0, 0, 0.0f);
    }
    EXPECT_TRUE(AllBlack(Frame()));
    // Seven lines for two passes: each of these methods speaks up once, although ReleaseTexture
    // and DrawVertexBuffer are each called with three bad handles per pass. DrawTexturedRect and
    // DrawTextScaled add no line of their own.
    EXPECT_EQ(viewer.Lines(), (std::vector<std::string>{
                                  "CGLRenderer::ReleaseTexture unknown or freed texture\n",
                                  "CGLRenderer::SetTexture unknown or freed texture\n",
                                  "CGLRenderer::UpdateTexture unknown or freed texture\n",
                                  "CGLRenderer::DrawSection unknown or freed texture\n",
                                  "CGLRenderer::DrawQuad unknown or freed texture\n",
                                  "CGLRenderer::DrawVertexBuffer unknown or freed vertex buffer\n",
                                  "CGLRenderer::DrawText unknown or freed font\n",
                              }));
}

TEST_F(ResourceTest, VertexBuffersSkipFacesOutsideTheMesh) {
    BMesh mesh;
    mesh.AddVertex(-3.0f, 3.0f, 0.0f);
    mesh.AddVertex(3.0f, 3.0f, 0.0f);
    mesh.AddVertex(-3.0f, -3.0f, 0.0f);
    // The mesh has vertices 0 to 2, so index 99 is out of range. The face is red to make any trace
    // of it stand out from the white valid one.
    Mesh::tFace outside(0, 1, 99);
    outside.color[0] = outside.color[1] = outside.color[2] = kRed;
    ViewerLines viewer;
    mesh.AddFace(Mesh::tFace(0, 1, 2));
    mesh.AddFace(outside);
    // Drops whatever adding the faces may have logged, so the comparison below sees only the
    // renderer's lines.
    viewer.Clear();
    Brakko::BVertexBuffer* buffer = m_Renderer.CreateVertexBuffer(&mesh, 0x152);
    ASSERT_NE(buffer, nullptr);
    // A null mesh and a format other than 0x152 end in the same refusal; the number in brackets is
    // the format that was passed.
    EXPECT_EQ(m_Renderer.CreateVertexBuffer(nullptr, 0x152), nullptr);
    EXPECT_EQ(m_Renderer.CreateVertexBuffer(&mesh, 0x142), nullptr);
    EXPECT_EQ(viewer.Lines(),
              (std::vector<std::string>{
                  "CGLRenderer::CreateVertexBuffer skipped 1 faces with a vertex out of range\n",
                  "CGLRenderer::CreateVertexBuffer no mesh of format 0x152 (0x152)\n",
                  "CGLRenderer::CreateVertexBuffer no mesh of format 0x152 (0x142)\n",
              }));
    ASSERT_TRUE(m_Renderer.BeginScene());
    m_Renderer.Clear(1, 1);
    LookAtOrigin(m_Renderer);
    m_Renderer.SetRenderMode(1);
    m_Renderer.DrawVertexBuffer(buffer, 0, 0);
    const Picture picture = Frame();
    // The valid face fills the half up and left of a diagonal through the target's centre at 32,
    // 24. Pixel 28, 20 is inside it and 36, 28 lies across the diagonal, where only something
    // drawn from the bad face could show.
    EXPECT_EQ(picture.At(28, 20), 0xFFFFFFu) << "the valid face";
    EXPECT_EQ(picture.At(36, 28), 0u) << "nothing of the skipped one";
}

// After Release the renderer draws nothing and creates nothing, but the records it handed out stay
// readable: two characters still measure 2 x 8 = 16. A second Init then brings the same object
// back to full use.
TEST_F(ResourceTest, ReleaseThenInitOnTheSameRenderer) {
    const std::string path = WriteImage("halves.tga", 8, 4, Halves());
    BTexture* texture = m_Renderer.LoadTexture(path.c_str(), 0, 0, 0);
    Brakko::BFont* font = m_Renderer.CreateFont();
    m_Renderer.Release();
    EXPECT_FALSE(m_Renderer.BeginScene());
    EXPECT_EQ(texture->width, 8);
    EXPECT_EQ(font->TextWidth("ab"), 16);
    {
        ViewerLines viewer;
        EXPECT_EQ(m_Renderer.CreateTexture(4, 4, 7, 0), nullptr);
        EXPECT_EQ(viewer.Lines(),
                  (std::vector<std::string>{"CGLRenderer::CreateTexture without a device\n"}));
    }
    ASSERT_TRUE(
        m_Renderer.Init(kTargetWidth, kTargetHeight, 16, m_Window.Handle(), 0, &m_Environment));
    // The old font pointer is still held here, so the new font must have another address, or the
    // dead handle would pass for a live one.
    EXPECT_NE(m_Renderer.CreateFont(), font);
    ASSERT_TRUE(m_Renderer.BeginScene());
    m_Renderer.Clear(1, 1);
    m_Renderer.SetRenderMode(2);
    m_Renderer.FillRect(1, 1, 2, 2, kGreen, 0, 0, 0, 0.0f);
    EXPECT_EQ(Frame().At(1, 1), 0x00FF00u);
}

// Works on a renderer of its own that was never set up, so BeginScene has to fail both before the
// refused calls and after them. A failed Init must leave no half-made state behind.
TEST_F(ResourceTest, InitRefusesBadSizesAndWindows) {
    Brakko::CGLRenderer renderer;
    EXPECT_FALSE(renderer.BeginScene());
    ViewerLines viewer;
    EXPECT_FALSE(renderer.Init(0, 48, 16, m_Window.Handle(), 0, &m_Environment));
    // A null window and a number that belongs to no window give the same line, as in both cases no
    // context can be made.
    EXPECT_FALSE(renderer.Init(64, 48, 16, nullptr, 0, &m_Environment));
    EXPECT_FALSE(renderer.Init(64, 48, 16, reinterpret_cast<plat::HWND>(uintptr_t{0xDEAD0}), 0,
                               &m_Environment));
    EXPECT_FALSE(renderer.Init(1 << 20, 48, 16, m_Window.Handle(), 0, &m_Environment));
    EXPECT_FALSE(renderer.BeginScene());
    EXPECT_EQ(viewer.Lines(),
              (std::vector<std::string>{"CGLRenderer::Init bad size 0 x 48\n",
                                        "CGLRenderer::Init no OpenGL context for the window\n",
                                        "CGLRenderer::Init no OpenGL context for the window\n",
                                        "CGLRenderer::Init bad size 1048576 x 48\n"}));
}

// Follows one window through minimising, restoring and resizing. PumpMessages has to run after
// each change, for the test checks the renderer only once the window's messages have been handled.
TEST_F(ResourceTest, MinimisingStopsScenesAndResetFollowsTheWindow) {
    plat::test::InjectWindowEvent(m_Window.Handle(), plat::test::WindowEvent::Minimized);
    PumpMessages();
    EXPECT_FALSE(m_Renderer.BeginScene());
    // A minimised window has no useful size, so Reset keeps the old target instead of shrinking to
    // it.
    m_Renderer.Reset();
    EXPECT_EQ(m_Renderer.Width(), kTargetWidth);
    plat::test::InjectWindowEvent(m_Window.Handle(), plat::test::WindowEvent::Restored);
    PumpMessages();
    EXPECT_TRUE(m_Renderer.BeginScene());

    BTexture* texture = m_Renderer.CreateTexture(2, 2, 7, 0);
    ASSERT_TRUE(plat::MoveWindow(m_Window.Handle(), 0, 0, 80, 60, plat::FALSE));
    PumpMessages();
    // A small viewport set before Reset shows that Reset puts back one covering the whole new
    // target, 80 x 60.
    m_Renderer.SetViewport(Viewport{1, 2, 3, 4});
    m_Renderer.Reset();
    EXPECT_EQ(m_Renderer.Width(), 80);
    EXPECT_EQ(m_Renderer.Height(), 60);
    Viewport viewport;
    m_Renderer.GetViewport(viewport);
    EXPECT_EQ(viewport.width, 80u);
    EXPECT_EQ(viewport.height, 60u);
    ViewerLines viewer;
    // The texture was made before the resize. Releasing it without a complaint proves that its
    // handle is still known.
    m_Renderer.ReleaseTexture(texture);
    EXPECT_TRUE(viewer.Lines().empty()) << "resources survive a reset";
    ASSERT_TRUE(m_Renderer.BeginScene());
    m_Renderer.Clear(1, 1);
    m_Renderer.SetRenderMode(2);
    // These pixels, 70 to 79 across and 50 to 59 down, exist only in the enlarged target, and 79,
    // 59 is its very last one.
    m_Renderer.FillRect(70, 50, 10, 10, kRed, 0, 0, 0, 0.0f);
    const Picture picture = Frame();
    EXPECT_EQ(picture.width, 80);
    EXPECT_EQ(picture.At(79, 59), 0xFF0000u);
}

// Fills the target with red, narrows the viewport to pixels 8 to 15 each way and clears. Red would
// remain outside that square if Clear kept to the viewport.
TEST_F(ResourceTest, ClearTakesTheWholeTargetWhateverTheViewport) {
    ASSERT_TRUE(m_Renderer.BeginScene());
    m_Renderer.SetRenderMode(2);
    m_Renderer.FillRect(0, 0, 64, 48, kRed, 0, 0, 0, 0.0f);
    m_Renderer.SetViewport(Viewport{8, 8, 8, 8});
    m_Renderer.Clear(1, 1);
    EXPECT_TRUE(AllBlack(Frame()));
}

TEST_F(ResourceTest, FullScreenTogglesAndReports) {
    EXPECT_TRUE(m_Renderer.IsWindowed());
    ASSERT_TRUE(m_Renderer.ToggleFullscreen());
    EXPECT_FALSE(m_Renderer.IsWindowed());
    // The second toggle also leaves the window as the test found it.
    ASSERT_TRUE(m_Renderer.ToggleFullscreen());
    EXPECT_TRUE(m_Renderer.IsWindowed());
}

TEST_F(ResourceTest, ScreenshotsLoadBackAsTheDrawnPixels) {
    ASSERT_TRUE(m_Renderer.BeginScene());
    m_Renderer.Clear(1, 1);
    m_Renderer.SetRenderMode(2);
    m_Renderer.FillRect(2, 3, 4, 5, kGreen, 0, 0, 0, 0.0f);
    // One row high in the top right corner, in a colour whose three channels all differ: a file
    // written upside down, mirrored or with red and blue swapped would fail the checks at the end.
    m_Renderer.FillRect(60, 0, 4, 1, 0xFF123456, 0, 0, 0, 0.0f);
    const Picture drawn = Frame();
    // Drawing the next frame leaves the finished one to the screenshot.
    ASSERT_TRUE(m_Renderer.BeginScene());
    m_Renderer.Clear(1, 1);
    const std::string path = m_Files.File("shot1.tga");
    ASSERT_TRUE(m_Renderer.SaveScreenshot(path.c_str()));
    const Picture shot = LoadPicture(path);
    ASSERT_EQ(shot.width, kTargetWidth);
    ASSERT_EQ(shot.height, kTargetHeight);
    // Alpha is left out of the comparison; position and colour have to match pixel for pixel.
    for (size_t i = 0; i < shot.pixels.size(); ++i) {
        ASSERT_EQ(shot.pixels[i] & 0xFFFFFF, drawn.pixels[i] & 0xFFFFFF) << i;
    }
    EXPECT_EQ(shot.At(2, 3), 0x00FF00u);
    EXPECT_EQ(shot.At(63, 0), 0x123456u);
    EXPECT_EQ(shot.At(63, 1), 0u);
}

// The environment offers only the BMP format. The missing plug-in must be noticed before the file
// is created, so that a failed screenshot leaves no empty file behind.
TEST_F(ResourceTest, ScreenshotsNeedTheTgaPlugIn) {
    VQ::Graphic::ImageFormatManager bmpOnly;
    bmpOnly.RegisterFormat("BMP Image", &m_Bmp);
    VQ::Service::Environment environment;
    environment.SetService("ImageLoader", &bmpOnly);
    ASSERT_TRUE(
        m_Renderer.Init(kTargetWidth, kTargetHeight, 16, m_Window.Handle(), 0, &environment));
    ViewerLines viewer;
    EXPECT_FALSE(m_Renderer.SaveScreenshot(m_Files.File("shot.tga").c_str()));
    EXPECT_FALSE(FileExists(m_Files.File("shot.tga")));
    EXPECT_EQ(viewer.Lines(),
              (std::vector<std::string>{"CGLRenderer::SaveScreenshot no TGA Image plug-in\n"}));
    // The renderer belongs to the fixture and outlives this function, while `environment` and
    // `bmpOnly` do not. It is released here, while what it was given still exists.
    m_Renderer.Release();
    environment.RemoveService("ImageLoader");
}

// Loads the renderer from its library and uses it through the BRenderer interface alone, without
// the fixture. The environment is null, which Init and plain drawing have to accept.
TEST(RendererModule, TheLibraryGivesARendererThatDraws) {
    TestWindow window(kTargetWidth, kTargetHeight);
    PluginModule<Brakko::BRenderer> module("dx8renderer.dll");
    Brakko::BRenderer* renderer = module.Get();
    ASSERT_NE(renderer, nullptr);
    ASSERT_TRUE(renderer->Init(kTargetWidth, kTargetHeight, 16, window.Handle(), 0, nullptr));
    EXPECT_TRUE(renderer->BeginScene());
    renderer->Clear(1, 1);
    renderer->EndScene();
    renderer->Present(nullptr, nullptr);
    EXPECT_EQ(renderer->Width(), kTargetWidth);
    renderer->Release();
    EXPECT_FALSE(renderer->BeginScene());
}

} // namespace
} // namespace quarnel::test
