// A renderer that draws nothing and writes down every call, for tests of
// the frame and the code above it.

#include "doubles/TestPluginControl.h"
#include "frame/BRenderer.h"
#include "grafik/ImageFormatManager.h"
#include "platform/file.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

using quarnel::test::RendererControl;

RendererControl& Control() {
    static RendererControl control;
    return control;
}

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", value);
    return text;
}

std::string Text(const char* text) { return text != nullptr ? text : "(null)"; }

// The file the environment names, emptied when a line first goes to it.
std::ofstream* LogFile() {
    static std::string opened;
    static std::ofstream file;
    const char* path = std::getenv(quarnel::test::kRendererLogVariable);
    if (path == nullptr) {
        return nullptr;
    }
    if (opened != path) {
        file.close();
        file.open(path, std::ios::trunc);
        opened = path;
    }
    return &file;
}

template <typename... Args> void Record(const char* name, const Args&... args) {
    std::ostringstream line;
    line << name;
    if constexpr (sizeof...(args) > 0) {
        const char* separator = "(";
        ((line << separator << args, separator = ", "), ...);
        line << ")";
    }
    Control().Log().push_back(line.str());
    if (std::ofstream* file = LogFile()) {
        *file << line.str() << std::endl;
    }
}

class RecordingFont : public Brakko::BFont {
public:
    int TextWidth(const char* text) const override {
        return 8 * static_cast<int>(Text(text).size());
    }
    int TextHeight(const char* /*text*/) const override { return 10; }
    int CharacterGap() const override { return 0; }
};

class RecordingRenderer : public VQ::Service::ServiceImpl<Brakko::BRenderer> {
public:
    void ReleaseTexture(BTexture* /*texture*/) override { Record("ReleaseTexture"); }
    bool Init(int width, int height, int depth, plat::HWND /*window*/, int options,
              VQ::IEnvironment* environment) override {
        Record("Init", width, height, depth, options);
        if (Control().failInit) {
            return false;
        }
        m_Width = width;
        m_Height = height;
        m_Environment = environment;
        return true;
    }
    void Release() override { Record("Release"); }
    void Shutdown() override { Record("Shutdown"); }
    void Reset() override { Record("Reset"); }
    void SetTransform(int which, const matrix4& /*matrix*/) override {
        Record("SetTransform", which);
    }
    bool BeginScene() override {
        Record("BeginScene");
        return Control().beginScene;
    }
    void EndScene() override { Record("EndScene"); }
    void Present(const Rect* source, const Rect* destination) override {
        Record("Present", source != nullptr ? "rect" : "null",
               destination != nullptr ? "rect" : "null");
    }
    bool ToggleFullscreen() override {
        Record("ToggleFullscreen");
        Control().windowed = !Control().windowed;
        return true;
    }
    bool IsWindowed() const override { return Control().windowed; }
    void SetState(int id, uint32_t value, int stage) override {
        Record("SetState", id, Hex(value), stage);
    }
    void SetViewport(const Viewport& /*viewport*/) override { Record("SetViewport"); }
    void GetViewport(Viewport& viewport) const override {
        viewport = Viewport{0, 0, static_cast<uint32_t>(m_Width), static_cast<uint32_t>(m_Height)};
    }
    int Width() const override { return m_Width; }
    int Height() const override { return m_Height; }
    void Clear(int colour, int depth) override { Record("Clear", colour, depth); }
    BTexture* CreateTexture(int width, int height, int format, int /*options*/) override {
        Record("CreateTexture", width, height, format);
        return NewTexture(static_cast<uint32_t>(format), width, height);
    }
    // Sized by the image "ImageLoader" loads; null when there is none.
    BTexture* LoadTexture(const char* path, int /*options*/, uint32_t colourKey,
                          int /*flags*/) override {
        Record("LoadTexture", Text(path), Hex(colourKey));
        VQ::IService* service =
            m_Environment != nullptr ? m_Environment->GetService("ImageLoader") : nullptr;
        auto* loader = dynamic_cast<VQ::Graphic::IImageFormatManager*>(service);
        const std::unique_ptr<VQ::Graphic::ImageData> image(
            loader != nullptr && path != nullptr ? loader->LoadImage(path) : nullptr);
        if (image == nullptr) {
            return nullptr;
        }
        return NewTexture(VQ::Graphic::ImageData::IF_A8R8G8B8, image->Width(), image->Height());
    }
    void SetTexture(int stage, BTexture* texture) override {
        Record("SetTexture", stage, texture != nullptr ? "texture" : "null");
    }
    void UpdateTexture(BTexture* /*texture*/, const VQ::Graphic::ImageData* /*image*/, int x,
                       int y) override {
        Record("UpdateTexture", x, y);
    }
    void SetLight(int index, const tLight& light) override {
        Record("SetLight", index, light.type);
    }
    void SetMaterial(const tMaterial& material) override {
        Record("SetMaterial", Hex(material.words[1]));
    }
    Brakko::BVertexBuffer* CreateVertexBuffer(Mesh::IMesh* /*mesh*/, uint32_t format) override {
        Record("CreateVertexBuffer", Hex(format));
        return reinterpret_cast<Brakko::BVertexBuffer*>(&m_VertexBuffer);
    }
    void DrawVertexBuffer(Brakko::BVertexBuffer* /*buffer*/, int first, int count) override {
        Record("DrawVertexBuffer", first, count);
    }
    Brakko::BFont* LoadFont(const char* path, int layout, uint32_t colourKey) override {
        Record("LoadFont", Text(path), layout, Hex(colourKey));
        return &m_Font;
    }
    Brakko::BFont* CreateFont() override {
        Record("CreateFont");
        return &m_Font;
    }
    void DrawTextScaled(Brakko::BFont* /*font*/, int x, int y, const char* text, float scaleX,
                        float scaleY, uint32_t colour, int /*option1*/, int /*option2*/,
                        int /*option3*/, float /*depth*/) override {
        Record("DrawTextScaled", x, y, Text(text), scaleX, scaleY, Hex(colour));
    }
    void DrawText(Brakko::BFont* /*font*/, int x, int y, const char* text, uint32_t colour,
                  float /*depth*/) override {
        Record("DrawText", x, y, Text(text), Hex(colour));
    }
    void GetPickRay(int x, int y, vector3& start, vector3& end, float /*length*/) override {
        Record("GetPickRay", x, y);
        start = vector3();
        end = vector3(0.0f, 0.0f, 1.0f);
    }
    void DrawLine(const Point& from, const Point& to, uint32_t colour, int /*option*/,
                  float /*depth*/) override {
        Record("DrawLine", from.x, from.y, to.x, to.y, Hex(colour));
    }
    void FillRect(int x, int y, int width, int height, uint32_t colour1, uint32_t /*colour2*/,
                  uint32_t /*colour3*/, uint32_t /*colour4*/, float /*depth*/) override {
        Record("FillRect", x, y, width, height, Hex(colour1));
    }
    void DrawTexturedRect(int x, int y, int width, int height, float /*u0*/, float /*v0*/,
                          float /*u1*/, float /*v1*/, float /*u2*/, float /*v2*/, float /*u3*/,
                          float /*v3*/, uint32_t colour, int /*option1*/, int /*option2*/,
                          int /*option3*/, float /*depth*/) override {
        Record("DrawTexturedRect", x, y, width, height, Hex(colour));
    }
    void DrawQuad(const vector3& /*corner0*/, const vector3& /*corner1*/,
                  const vector3& /*corner2*/, const vector3& /*corner3*/,
                  const TextureSection& /*section*/, uint32_t colour, int /*option1*/,
                  int /*option2*/, int /*option3*/, int /*option4*/) override {
        Record("DrawQuad", Hex(colour));
    }
    void DrawSection(int x, int y, const TextureSection& /*section*/, uint32_t colour, int width,
                     int height, int /*option*/, float /*depth*/) override {
        Record("DrawSection", x, y, Hex(colour), width, height);
    }
    void DrawBoxOutline(const vector3& /*corner0*/, const vector3& /*corner1*/,
                        uint32_t colour) override {
        Record("DrawBoxOutline", Hex(colour));
    }
    void DrawBox(const vector3& /*position*/, const vector3& /*size*/, uint32_t colour) override {
        Record("DrawBox", Hex(colour));
    }
    void SetRenderMode(int mode) override { Record("SetRenderMode", mode); }
    // Leaves an empty file, so that the frame sees the name taken.
    bool SaveScreenshot(const char* path) override {
        Record("SaveScreenshot", Text(path));
        const plat::HANDLE file = plat::CreateFileA(path, plat::GENERIC_WRITE, 0, nullptr,
                                                    plat::CREATE_ALWAYS, 0, nullptr);
        if (file == plat::INVALID_HANDLE_VALUE) {
            return false;
        }
        plat::CloseHandle(file);
        return true;
    }

private:
    // Records stay until the library unloads, as the real renderer's do.
    BTexture* NewTexture(uint32_t format, int width, int height) {
        BTexture& texture = m_Textures.emplace_back();
        texture.format = format;
        texture.width = width;
        texture.height = height;
        return &texture;
    }

    int m_Width = 0;
    int m_Height = 0;
    VQ::IEnvironment* m_Environment = nullptr;
    std::deque<BTexture> m_Textures;
    int m_VertexBuffer = 0;
    RecordingFont m_Font;
};

} // namespace

extern "C" Brakko::BRenderer* GetInterface() {
    static RecordingRenderer renderer;
    return &renderer;
}

extern "C" RendererControl* RecordingRendererControl() { return &Control(); }
