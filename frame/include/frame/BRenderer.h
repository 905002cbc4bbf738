#pragma once

// The renderer plug-in's interface. The library "dx8renderer.dll" exports
// "GetInterface", which returns its one BRenderer; the program calls the
// operations below by their place in the table, so their order is part of
// the plug-in boundary. Colours and colour keys are ARGB. The records that
// cross (textures, sections, viewports, lights, materials) are declared in
// math3d/PluginRecords.h.

#include "foundation/Service.h"
#include "math3d/PluginRecords.h"
#include "platform/types.h"

#include <cstdint>

namespace VQ::Graphic {
class ImageData;
}

namespace Brakko {

// A font of the renderer; the renderer owns it.
class BFont {
public:
    virtual ~BFont() = default;
    // Pixels, gaps included.
    virtual int TextWidth(const char* text) const = 0;
    // Null asks for the line height.
    virtual int TextHeight(const char* text) const = 0;
    // Pixels added after each character.
    virtual int CharacterGap() const = 0;
};

// Opaque to the program: made and drawn by the renderer only.
class BVertexBuffer;

class BRenderer : public VQ::IService {
public:
    // The type of the library's "GetInterface" export.
    using GetInterfaceFunction = BRenderer* (*)();
    // The service's own Init stays callable beside the one with arguments.
    using VQ::IService::Init;

    virtual void ReleaseTexture(BTexture* texture) = 0;
    virtual bool Init(int width, int height, int depth, plat::HWND window, int options,
                      VQ::IEnvironment* environment) = 0;
    // Frees the device; Init may follow again.
    virtual void Release() = 0;
    // Frees textures, fonts and vertex buffers at the program's end.
    virtual void Shutdown() = 0;
    // After the window changed size.
    virtual void Reset() = 0;
    // 0 world, 1 projection, 2 view.
    virtual void SetTransform(int which, const matrix4& matrix) = 0;
    virtual bool BeginScene() = 0;
    virtual void EndScene() = 0;
    // Null stands for the whole back buffer or the whole window.
    virtual void Present(const Rect* source, const Rect* destination) = 0;
    virtual bool ToggleFullscreen() = 0;
    virtual bool IsWindowed() const = 0;
    virtual void SetState(int id, uint32_t value, int stage) = 0;
    virtual void SetViewport(const Viewport& viewport) = 0;
    virtual void GetViewport(Viewport& viewport) const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Each argument non-zero clears that buffer.
    virtual void Clear(int colour, int depth) = 0;
    virtual BTexture* CreateTexture(int width, int height, int format, int options) = 0;
    virtual BTexture* LoadTexture(const char* path, int options, uint32_t colourKey, int flags) = 0;
    // Null unbinds the stage.
    virtual void SetTexture(int stage, BTexture* texture) = 0;
    virtual void UpdateTexture(BTexture* texture, const VQ::Graphic::ImageData* image, int x,
                               int y) = 0;
    virtual void SetLight(int index, const tLight& light) = 0;
    virtual void SetMaterial(const tMaterial& material) = 0;
    // The buffer holds its own copy of the mesh data.
    virtual BVertexBuffer* CreateVertexBuffer(Mesh::IMesh* mesh, uint32_t format) = 0;
    virtual void DrawVertexBuffer(BVertexBuffer* buffer, int first, int count) = 0;
    virtual BFont* LoadFont(const char* path, int layout, uint32_t colourKey) = 0;
    // The renderer's built-in font.
    virtual BFont* CreateFont() = 0;
    virtual void DrawTextScaled(BFont* font, int x, int y, const char* text, float scaleX,
                                float scaleY, uint32_t colour, int option1, int option2,
                                int option3, float depth) = 0;
    virtual void DrawText(BFont* font, int x, int y, const char* text, uint32_t colour,
                          float depth) = 0;
    // Two world points of the ray through the window pixel (x, y).
    virtual void GetPickRay(int x, int y, vector3& start, vector3& end, float length) = 0;
    virtual void DrawLine(const Point& from, const Point& to, uint32_t colour, int option,
                          float depth) = 0;
    virtual void FillRect(int x, int y, int width, int height, uint32_t colour1, uint32_t colour2,
                          uint32_t colour3, uint32_t colour4, float depth) = 0;
    virtual void DrawTexturedRect(int x, int y, int width, int height, float u0, float v0, float u1,
                                  float v1, float u2, float v2, float u3, float v3, uint32_t colour,
                                  int option1, int option2, int option3, float depth) = 0;
    // Corners top-left, top-right, bottom-left, bottom-right.
    virtual void DrawQuad(const vector3& corner0, const vector3& corner1, const vector3& corner2,
                          const vector3& corner3, const TextureSection& section, uint32_t colour,
                          int option1, int option2, int option3, int option4) = 0;
    // A width or height of -1 takes the section's own.
    virtual void DrawSection(int x, int y, const TextureSection& section, uint32_t colour,
                             int width, int height, int option, float depth) = 0;
    virtual void DrawBoxOutline(const vector3& corner0, const vector3& corner1,
                                uint32_t colour) = 0;
    virtual void DrawBox(const vector3& position, const vector3& size, uint32_t colour) = 0;
    virtual void SetRenderMode(int mode) = 0;
    virtual bool SaveScreenshot(const char* path) = 0;
};

} // namespace Brakko
