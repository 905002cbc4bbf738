// Any bytes as a small 3D scene drawn by the GL renderer three ways: with
// its search for hidden draws, with none (every draw sent in the order
// made) and with none and each run of opaque draws sent last first. The
// bytes give the target's size, where in the world the scene lies, a
// camera and up to 48 steps: quads whose corners are new or an earlier
// quad's (so that quads share edges and corners), boxes, textures, render
// modes and the depth test. Wherever the two references agree, the
// search's frame must be theirs; where they differ, two draws meet at
// exactly one depth and only their order decides. A pixel of the search's
// frame that is not the reference's ends the run.

#include "Harness.h"
#include "grafik/ImageData.h"
#include "platform/folders.h"
#include "platform/window.h"
#include "renderer/CGLRenderer.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using Brakko::CGLRenderer;
using Brakko::HiddenSearch;

constexpr int kLargestSide = 96;
constexpr int kMostSteps = 48;
constexpr int kTextureSide = 4;
// Where the scene lies, in cells out along x and y: floats keep fewer
// bits of a cell the farther out.
constexpr float kOffsets[] = {0.0f, 1500.0f, 4095.0f, 4096.0f, 8192.0f, 100000.0f};
constexpr uint32_t kColours[] = {0xFFFFFFFF, 0xFF808080, 0xFFFF4020, 0xFF20A0FF,
                                 0x80FFFFFF, 0xFF30FF30, 0x40FF00FF, 0xFF000000};

// The input, byte by byte; zeros once it is used up.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    bool Left() const { return m_At < m_Size; }
    uint8_t Next() { return m_At < m_Size ? m_Data[m_At++] : 0; }
    // A quarter of a cell, -32 to 31.75 of them.
    float Coordinate() { return static_cast<float>(static_cast<int8_t>(Next())) * 0.25f; }
    vector3 Point() {
        const float x = Coordinate();
        const float y = Coordinate();
        return vector3(x, y, Coordinate());
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};

// 4 x 4 texels: opaque, keyed (a checker of holes), and faint.
std::vector<uint32_t> TexelsOf(int look) {
    std::vector<uint32_t> texels;
    for (int y = 0; y < kTextureSide; ++y) {
        for (int x = 0; x < kTextureSide; ++x) {
            const uint32_t rgb = 0x00FFFFFF & (0x204080u * static_cast<uint32_t>(1 + x + 2 * y));
            const uint32_t alpha = look == 0 ? 0xFF : look == 1 ? ((x + y) % 2 ? 0xFF : 0) : 0x40;
            texels.push_back(alpha << 24 | rgb);
        }
    }
    return texels;
}

// One window and renderer for every input; the target is made anew only
// when its size changes.
class Scene {
public:
    bool Ready(int width, int height) {
        if (m_Window == nullptr) {
            // An offscreen screen: pictures that go nowhere.
            plat::SetEnvironmentVariableA("SDL_VIDEODRIVER", "offscreen");
            plat::SetEnvironmentVariableA("LIBGL_ALWAYS_SOFTWARE", "1");
            plat::WNDCLASSEXA windowClass{};
            windowClass.cbSize = sizeof windowClass;
            windowClass.lpfnWndProc = plat::DefWindowProcA;
            windowClass.hInstance = plat::GetModuleHandleA(nullptr);
            windowClass.lpszClassName = "HiddenSearchFuzz";
            plat::RegisterClassExA(&windowClass);
            m_Window = plat::CreateWindowExA(0, windowClass.lpszClassName, "", plat::WS_POPUP, 0, 0,
                                             kLargestSide, kLargestSide, nullptr, nullptr,
                                             windowClass.hInstance, nullptr);
        }
        if (m_Window == nullptr) {
            return false;
        }
        if (width != m_Renderer.Width() || height != m_Renderer.Height() || !m_Made) {
            m_Made = m_Renderer.Init(width, height, 16, m_Window, 0, nullptr) && MakeTextures();
        }
        return m_Made;
    }

    CGLRenderer& Renderer() { return m_Renderer; }
    BTexture* Texture(int look) {
        return look < 3 ? m_Textures[static_cast<size_t>(look)] : nullptr;
    }

private:
    bool MakeTextures() {
        for (int look = 0; look < 3; ++look) {
            BTexture*& texture = m_Textures[static_cast<size_t>(look)];
            texture = m_Renderer.CreateTexture(kTextureSide, kTextureSide, 7, 0);
            VQ::Graphic::ImageData image;
            if (texture == nullptr || !image.CreateData(kTextureSide, kTextureSide,
                                                        VQ::Graphic::ImageData::IF_A8R8G8B8)) {
                return false;
            }
            const std::vector<uint32_t> texels = TexelsOf(look);
            for (int y = 0; y < kTextureSide; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(image.RowData(y));
                for (int x = 0; x < kTextureSide; ++x) {
                    row[x] = texels[static_cast<size_t>(y * kTextureSide + x)];
                }
            }
            m_Renderer.UpdateTexture(texture, &image, 0, 0);
        }
        return true;
    }

    plat::HWND m_Window = nullptr;
    CGLRenderer m_Renderer;
    bool m_Made = false;
    std::array<BTexture*, 3> m_Textures{};
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

// A cell of a level as the game draws it, at whole coordinates: its floor
// at its height and the walls of its four sides down a cell, each there
// by a bit of the mask.
void DrawCell(CGLRenderer& renderer, Scene& scene, const vector3& out, Bytes& bytes) {
    const auto whole = [&bytes](int cells) {
        return static_cast<float>(static_cast<int>(bytes.Next() % cells) - cells / 2);
    };
    const float x = out.x + whole(16);
    const float y = out.y + whole(16);
    const float top = whole(4);
    const float bottom = top - 1.0f;
    const uint8_t faces = bytes.Next();
    const TextureSection section(scene.Texture(bytes.Next() % 4));
    const uint32_t colour = kColours[bytes.Next() % std::size(kColours)];
    const std::array<std::array<vector3, 4>, 5> quads{{
        {vector3(x, y, top), vector3(x + 1, y, top), vector3(x, y + 1, top),
         vector3(x + 1, y + 1, top)},
        {vector3(x + 1, y, top), vector3(x, y, top), vector3(x + 1, y, bottom),
         vector3(x, y, bottom)},
        {vector3(x + 1, y + 1, top), vector3(x + 1, y, top), vector3(x + 1, y + 1, bottom),
         vector3(x + 1, y, bottom)},
        {vector3(x, y + 1, top), vector3(x + 1, y + 1, top), vector3(x, y + 1, bottom),
         vector3(x + 1, y + 1, bottom)},
        {vector3(x, y, top), vector3(x, y + 1, top), vector3(x, y, bottom),
         vector3(x, y + 1, bottom)},
    }};
    for (size_t face = 0; face < quads.size(); ++face) {
        if ((faces >> face & 1) != 0) {
            const std::array<vector3, 4>& q = quads[face];
            renderer.DrawQuad(q[0], q[1], q[2], q[3], section, colour, 0, 0, 0, -1);
        }
    }
}

// The camera and the steps the bytes give, drawn into a frame.
void Draw(CGLRenderer& renderer, Scene& scene, const uint8_t* data, size_t size) {
    Bytes bytes(data, size);
    bytes.Next();
    bytes.Next();
    const float far = kOffsets[bytes.Next() % std::size(kOffsets)];
    const vector3 out(far, far, 0.0f);
    // The eye a whole number of quarters out, or just beside that.
    constexpr float kLifts[] = {0.0f, 1e-6f, 2.949e-3f, -0.02f};
    const vector3 place = out + bytes.Point();
    const vector3 eye = place + vector3(0.0f, 0.0f, kLifts[bytes.Next() % 4]);
    vector3 along = bytes.Point();
    if (along.x == 0.0f && along.y == 0.0f) {
        along.x = 1.0f;
    }
    const vector3 ups[] = {vector3(0.0f, -1.0f, 0.0f), vector3(0.0f, 0.0f, 1.0f)};
    matrix4 world;
    matrix4 view;
    matrix4 projection;
    projection.setPerspectiveFov(
        90.0f, static_cast<float>(renderer.Width()) / static_cast<float>(renderer.Height()),
        bytes.Next() % 2 == 0 ? 1.0f : 0.1f, 50.0f);
    renderer.SetTransform(0, world.setIdentity());
    renderer.SetTransform(1, projection);
    renderer.SetTransform(2, view.setLookAt(eye, eye + along, ups[bytes.Next() % 2]));
    renderer.SetRenderMode(1);
    renderer.SetState(2, 0, 0);
    std::vector<vector3> corners;
    for (int step = 0; step < kMostSteps && bytes.Left(); ++step) {
        const uint8_t kind = bytes.Next();
        switch (kind % 8) {
        case 0:
        case 1:
        case 2:
            DrawCell(renderer, scene, out, bytes);
            break;
        case 5: {
            const vector3 at = out + bytes.Point();
            const auto half = [&bytes]() {
                return static_cast<float>(1 + bytes.Next() % 8) * 0.5f;
            };
            const float x = half();
            const float y = half();
            const vector3 extent(x, y, half());
            renderer.DrawBox(at, extent, kColours[bytes.Next() % std::size(kColours)]);
            break;
        }
        case 6:
            renderer.SetRenderMode(1 + bytes.Next() % 6);
            break;
        case 7:
            renderer.SetState(2, bytes.Next() % 4 == 0 ? 1 : 0, 0);
            break;
        default: {
            // A corner byte with the top bit set takes an earlier corner.
            std::array<vector3, 4> quad;
            for (vector3& corner : quad) {
                const uint8_t pick = bytes.Next();
                corner = (pick & 0x80) != 0 && !corners.empty()
                             ? corners[(pick & 0x7F) % corners.size()]
                             : out + bytes.Point();
                corners.push_back(corner);
            }
            const TextureSection section(scene.Texture(bytes.Next() % 4));
            renderer.DrawQuad(quad[0], quad[1], quad[2], quad[3], section,
                              kColours[bytes.Next() % std::size(kColours)], 0, 0, 0, -1);
            break;
        }
        }
    }
}

std::vector<uint32_t> Frame(Scene& scene, HiddenSearch search, const uint8_t* data, size_t size) {
    CGLRenderer& renderer = scene.Renderer();
    renderer.SetHiddenSearch(search);
    if (!renderer.BeginScene()) {
        return {};
    }
    renderer.Clear(1, 1);
    Draw(renderer, scene, data, size);
    renderer.EndScene();
    renderer.Present(nullptr, nullptr);
    return renderer.ReadFrame();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int width = 1 + (size > 0 ? data[0] : 0) % kLargestSide;
    const int height = 1 + (size > 1 ? data[1] : 0) % kLargestSide;
    Scene& scene = TheScene();
    if (!scene.Ready(width, height)) {
        return 0;
    }
    const std::vector<uint32_t> searched = Frame(scene, HiddenSearch::PerPixel, data, size);
    const std::vector<uint32_t> reference = Frame(scene, HiddenSearch::None, data, size);
    const std::vector<uint32_t> reversed = Frame(scene, HiddenSearch::NoneReversed, data, size);
    if (searched.size() != reference.size() || reversed.size() != reference.size()) {
        std::abort();
    }
    size_t differing = 0;
    for (size_t i = 0; i < reference.size(); ++i) {
        const uint32_t shown = reference[i] & 0xFFFFFF;
        if (shown == (reversed[i] & 0xFFFFFF) && shown != (searched[i] & 0xFFFFFF)) {
            ++differing;
        }
    }
    if (differing > 0) {
        std::fprintf(stderr, "hidden_search: %zu pixels of %d x %d differ from the reference\n",
                     differing, width, height);
        std::abort();
    }
    return 0;
}
