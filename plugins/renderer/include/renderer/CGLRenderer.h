#pragma once

// The renderer of "dx8renderer.dll": OpenGL 2.1 compatibility, fixed
// function, on the OpenGL context the platform layer keeps for the
// program's window. It draws into an offscreen target and shows it on
// Present, so a screenshot reads the last finished frame.

#include "frame/BRenderer.h"
#include "renderer/CLighting.h"
#include "renderer/CRenderStates.h"
#include "renderer/RendererCounts.h"

#include <array>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace VQ::Graphic {
class IImageFormatManager;
}

namespace Brakko {

class CGLFont;
struct ArgbPixels;
struct TextureRecord;
struct DrawCall;

class CGLRenderer : public VQ::Service::ServiceImpl<BRenderer> {
public:
    CGLRenderer();
    ~CGLRenderer() override;
    CGLRenderer(const CGLRenderer&) = delete;
    CGLRenderer& operator=(const CGLRenderer&) = delete;

    void ReleaseTexture(BTexture* texture) override;
    using VQ::Service::ServiceImpl<BRenderer>::Init;
    bool Init(int width, int height, int depth, plat::HWND window, int options,
              VQ::IEnvironment* environment) override;
    void Release() override;
    void Shutdown() override;
    void Reset() override;
    void SetTransform(int which, const matrix4& matrix) override;
    bool BeginScene() override;
    void EndScene() override {}
    void Present(const Rect* source, const Rect* destination) override;
    bool ToggleFullscreen() override;
    bool IsWindowed() const override;
    void SetState(int id, uint32_t value, int stage) override;
    void SetViewport(const Viewport& viewport) override;
    void GetViewport(Viewport& viewport) const override { viewport = m_Viewport; }
    int Width() const override { return m_Width; }
    int Height() const override { return m_Height; }
    void Clear(int colour, int depth) override;
    BTexture* CreateTexture(int width, int height, int format, int options) override;
    BTexture* LoadTexture(const char* path, int options, uint32_t colourKey, int flags) override;
    void SetTexture(int stage, BTexture* texture) override;
    void UpdateTexture(BTexture* texture, const VQ::Graphic::ImageData* image, int x,
                       int y) override;
    void SetLight(int index, const tLight& light) override;
    void SetMaterial(const tMaterial& material) override { m_Lighting.SetMaterial(material); }
    BVertexBuffer* CreateVertexBuffer(Mesh::IMesh* mesh, uint32_t format) override;
    void DrawVertexBuffer(BVertexBuffer* buffer, int first, int count) override;
    BFont* LoadFont(const char* path, int layout, uint32_t colourKey) override;
    BFont* CreateFont() override;
    void DrawTextScaled(BFont* font, int x, int y, const char* text, float scaleX, float scaleY,
                        uint32_t colour, int option1, int option2, int option3,
                        float depth) override;
    void DrawText(BFont* font, int x, int y, const char* text, uint32_t colour,
                  float depth) override;
    void GetPickRay(int x, int y, vector3& start, vector3& end, float length) override;
    void DrawLine(const Point& from, const Point& to, uint32_t colour, int option,
                  float depth) override;
    void FillRect(int x, int y, int width, int height, uint32_t colour1, uint32_t colour2,
                  uint32_t colour3, uint32_t colour4, float depth) override;
    void DrawTexturedRect(int x, int y, int width, int height, float u0, float v0, float u1,
                          float v1, float u2, float v2, float u3, float v3, uint32_t colour,
                          int option1, int option2, int option3, float depth) override;
    void DrawQuad(const vector3& corner0, const vector3& corner1, const vector3& corner2,
                  const vector3& corner3, const TextureSection& section, uint32_t colour,
                  int option1, int option2, int option3, int option4) override;
    void DrawSection(int x, int y, const TextureSection& section, uint32_t colour, int width,
                     int height, int option, float depth) override;
    void DrawBoxOutline(const vector3& corner0, const vector3& corner1, uint32_t colour) override;
    void DrawBox(const vector3& position, const vector3& size, uint32_t colour) override;
    void SetRenderMode(int mode) override;
    bool SaveScreenshot(const char* path) override;

    // The last finished frame, 0xAARRGGBB, top row first; empty without a
    // device.
    std::vector<uint32_t> ReadFrame();
    // The GL draw calls this renderer has made, counted across Init and
    // Release; a benchmark reads it per frame.
    uint64_t DrawCalls() const;
    // The GL flushes made to draw batches sent before their frame's end.
    uint64_t FlushesAhead() const;
    // The frames Present left with the driver's threads still drawing
    // them, shown when the next frame's draws go out, before what reads the
    // finished frame, or before the program waits for input.
    uint64_t FramesHeldBack() const { return m_FramesHeldBack; }
    // The frames copied to the finished frame: only those the next frame
    // draws over, or that are read or shown outside a frame.
    uint64_t FramesCopied() const;
    // Off, every draw goes to GL on its own in the order made: the picture
    // the joined batches must give exactly.
    void SetJoinDraws(bool on);
    void SetHiddenSearch(HiddenSearch search);
    uint64_t SearchNanoseconds() const;
    // See DrawCensus: on, every frame from now on is counted at Present.
    void SetDrawCensus(bool on);
    // The last frame counted; false when none was.
    bool LastDrawCensus(DrawCensus& census) const;
    // Clears the target and draws again only what the last census found
    // shown, for the benchmark that weighs a frame against that least.
    void ReplayShownDraws();

private:
    struct Device;

    bool MakeCurrent() const;
    // The frame Present held back becomes the finished frame and, while the
    // window keeps the size it was presented at, goes to the window. The
    // context must be current. Before draws that clear the whole target
    // first, the target's two pictures change parts instead of the frame
    // being copied.
    void ShowHeldBack(bool targetCleared = false);
    // Forgets the frame held back, for a target or window that goes.
    void DropHeldBack();
    static void ShowHeldBackBeforeWaiting(void* renderer);
    bool Drawing(const char* operation);
    // One line per operation and cause, however often it happens.
    void LogOnce(const std::string& operation, const char* cause);
    void FreeResources();
    void ApplyTransforms();
    // The living texture behind a handle; false, with a line, for a handle
    // this renderer did not make or has freed. Null is no texture.
    bool Texture(const BTexture* handle, const char* operation, const TextureRecord*& record);
    // An image through the image loader, no larger than a texture may be;
    // false with a line.
    bool LoadPixels(const char* path, const char* operation, ArgbPixels& pixels);
    // Transparent black without pixels (packed rows of the size).
    TextureRecord* NewTexture(int width, int height, uint32_t format, const uint32_t* pixels,
                              const char* operation);
    CGLFont* MakeFont(const ArgbPixels& glyphs, const char* operation);
    // The texture and its filters of a draw.
    void Textured(DrawCall& call, const TextureRecord* texture) const;
    // Draws the device's vertices.
    void Submit(DrawCall& call, const TextureRecord* texture);
    // Corners top-left, top-right, bottom-left, bottom-right.
    void DrawPixelQuad(DrawCall& call, const TextureRecord* texture, float x, float y, float width,
                       float height, const std::array<vector2, 4>& uv,
                       const std::array<uint32_t, 4>& colours);
    void DrawGlyphs(BFont* font, int x, int y, const char* text, float scaleX, float scaleY,
                    uint32_t colour, const char* operation);

    std::unique_ptr<Device> m_Device;
    bool m_Ready = false;
    plat::HWND m_Window = nullptr;
    VQ::Graphic::IImageFormatManager* m_ImageLoader = nullptr;
    int m_Width = 0;
    int m_Height = 0;
    int m_MaxTextureSize = 0;
    Viewport m_Viewport;
    matrix4 m_World;
    matrix4 m_View;
    matrix4 m_Projection;
    CRenderStates m_States;
    CLighting m_Lighting;
    // The textures of the stages, none at the start of every frame.
    std::array<const TextureRecord*, CRenderStates::kStages> m_Stages{};
    CGLFont* m_BuiltInFont = nullptr;
    std::set<std::string> m_Logged;
    // What the frame held back is to show, as Present was given it.
    struct HeldBack {
        Rect source;
        Rect destination;
        int windowWidth = 0;
        int windowHeight = 0;
    };
    std::optional<HeldBack> m_HeldBack;
    uint64_t m_FramesHeldBack = 0;
};

} // namespace Brakko
