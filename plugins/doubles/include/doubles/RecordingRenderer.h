/*
 * Each call that asks for something becomes a line in the control block's log, and a few also
 * leave state behind for later calls. Init and SetViewport set the viewport that GetViewport and
 * GetPickRay use, SetTransform stores the matrices for GetPickRay, and Init keeps the environment
 * through which LoadTexture finds its image loader, so LoadTexture before a successful Init gives
 * null. Textures, loaded fonts and vertex buffers live in containers of the renderer, and the log
 * names a pointer by looking it up there.
 */
#pragma once

// A renderer that draws nothing and writes down every call, for tests of
// the frame and the code above it. The module "recording_renderer.dll"
// exports one of these over its control block; tests in one process may
// make their own.

#include "doubles/TestPluginControl.h"
#include "frame/BRenderer.h"

#include <array>
#include <deque>
#include <fstream>
#include <map>
#include <string>

namespace quarnel::test {

// 8 pixels per character, a line height of 10, no gap.
class RecordingFont : public Brakko::BFont {
public:
    // Counts the bytes before the terminator, so "abc" is 24 pixels wide; a null text is 0 wide.
    int TextWidth(const char* text) const override;
    int TextHeight(const char* text) const override;
    int CharacterGap() const override;
};

class RecordingRenderer : public VQ::Service::ServiceImpl<Brakko::BRenderer> {
public:
    explicit RecordingRenderer(RendererControl& control) : m_Control(control) {}

    void ReleaseTexture(BTexture* texture) override;
    using VQ::Service::ServiceImpl<Brakko::BRenderer>::Init;
    // Writes its line even when it is told to fail; size, viewport and environment then keep their
    // former values.
    bool Init(int width, int height, int depth, plat::HWND window, int options,
              VQ::IEnvironment* environment) override;
    void Release() override;
    void Shutdown() override;
    // Only writes a line: viewport, transforms and textures stay as they are. It has nothing to do
    // with the Reset of the control block.
    void Reset() override;
    void SetTransform(int which, const matrix4& matrix) override;
    bool BeginScene() override;
    void EndScene() override;
    void Present(const Rect* source, const Rect* destination) override;
    bool ToggleFullscreen() override;
    bool IsWindowed() const override;
    void SetState(int id, uint32_t value, int stage) override;
    void SetViewport(const Viewport& viewport) override;
    void GetViewport(Viewport& viewport) const override;
    int Width() const override;
    int Height() const override;
    void Clear(int colour, int depth) override;
    BTexture* CreateTexture(int width, int height, int format, int options) override;
    BTexture* LoadTexture(const char* path, int options, uint32_t colourKey, int flags) override;
    void SetTexture(int stage, BTexture* texture) override;
    void UpdateTexture(BTexture* texture, const VQ::Graphic::ImageData* image, int x,
                       int y) override;
    void SetLight(int index, const tLight& light) override;
    void SetMaterial(const tMaterial& material) override;
    Brakko::BVertexBuffer* CreateVertexBuffer(Mesh::IMesh* mesh, uint32_t format) override;
    void DrawVertexBuffer(Brakko::BVertexBuffer* buffer, int first, int count) override;
    // The path is written down but not opened, so a font comes back whatever it names, null
    // included.
    Brakko::BFont* LoadFont(const char* path, int layout, uint32_t colourKey) override;
    Brakko::BFont* CreateFont() override;
    void DrawTextScaled(Brakko::BFont* font, int x, int y, const char* text, float scaleX,
                        float scaleY, uint32_t colour, int option1, int option2, int option3,
                        float depth) override;
    void DrawText(Brakko::BFont* font, int x, int y, const char* text, uint32_t colour,
                  float depth) override;
    // The ray follows from the stored viewport and transforms; `length` appears in the line only.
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

private:
    void Write(const std::string& line);
    BTexture* NewTexture(uint32_t format, int width, int height);
    std::string TextureName(const BTexture* texture) const;
    std::string FontName(const Brakko::BFont* font) const;
    std::string BufferName(const Brakko::BVertexBuffer* buffer) const;
    std::string SectionText(const TextureSection& section) const;

    // Held by reference, so the block must outlive the renderer. Switches a test changes there
    // take effect at the next call that reads them.
    RendererControl& m_Control;
    int m_Width = 0;
    int m_Height = 0;
    Viewport m_Viewport;
    // World, view and projection as set, for the pick ray.
    std::array<matrix4, 3> m_Transforms{};
    // Not owned, and null until an Init succeeds; it has to stay valid for as long as LoadTexture
    // may be called.
    VQ::IEnvironment* m_Environment = nullptr;
    // Records stay until the renderer goes, as the real renderer's do, so
    // that handles kept after a Release stay safe to read.
    std::deque<BTexture> m_Textures;
    // The keys are addresses of records in m_Textures, which are not removed, so no address comes
    // to stand for a second texture.
    std::map<const BTexture*, int> m_TextureNumbers;
    // A deque leaves its elements in place when it grows at the end; a vector could move them and
    // break the font pointers already handed out.
    std::deque<RecordingFont> m_LoadedFonts;
    RecordingFont m_BuiltinFont;
    // The ints serve by their addresses alone, each being the handle of one vertex buffer.
    std::deque<int> m_VertexBuffers;
    // The path m_File was last opened for; Write compares it with the environment to see when to
    // switch files.
    std::string m_FilePath;
    std::ofstream m_File;
};

} // namespace quarnel::test
