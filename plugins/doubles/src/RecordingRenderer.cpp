/*
 * Most calls here format their arguments with Line and hand the text to Write, which appends it to
 * the control block's log and, if the environment asks for it, to a file. The helpers at the top
 * give each kind of argument one fixed spelling, so that tests can compare whole lines as strings.
 * Calls that make something write their line first and then decide whether to succeed, so a
 * refused call shows up in the log too. The objects made are kept by the renderer, and the name
 * functions at the end turn their pointers back into stable names.
 */
#include "doubles/RecordingRenderer.h"

#include "foundation/DebugLog.h"
#include "grafik/ImageFormatManager.h"
#include "math3d/IMesh.h"
#include "platform/file.h"
#include "renderer/PickRay.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>

namespace quarnel::test {
namespace {

constexpr int kCharacterWidth = 8;
constexpr int kLineHeight = 10;

// Colours, keys and state values are written in hexadecimal.
struct Hex {
    uint32_t value;
};

// A std::string must not be built from a null pointer. Null texts read "(null)", while null
// handles and records read "null".
std::string Text(const char* text) { return text != nullptr ? text : "(null)"; }

// A type of its own lets one argument list mix both bases. The base sticks to a stream, so it is
// set back to decimal for the values that follow; Hex{255} prints as "ff", without a prefix.
std::ostream& operator<<(std::ostream& out, Hex hex) {
    return out << std::hex << hex.value << std::dec;
}

// Records print as their fields in brackets, separated by spaces, so that
// ", " only ever separates the arguments of a call.
template <typename... Values> std::string Fields(const Values&... fields) {
    std::ostringstream out;
    // The opening bracket serves as the separator before the first field and a space before each
    // later one, so Fields(1, 2) gives "[1 2]". It needs at least one field to print the bracket.
    const char* separator = "[";
    ((out << separator << fields, separator = " "), ...);
    out << "]";
    return out.str();
}

std::string Of(const Point& p) { return Fields(p.x, p.y); }

std::string Of(const vector3& v) { return Fields(v.x, v.y, v.z); }

// Prints the elements in the order they are stored, in the same form as Fields, which cannot take
// an array apart.
std::string Of(const matrix4& matrix) {
    std::ostringstream out;
    const char* separator = "[";
    for (const float value : matrix.m) {
        out << separator << value;
        separator = " ";
    }
    out << "]";
    return out.str();
}

// Present passes its rectangles as pointers, and a null one is written as such instead of being
// read.
std::string Of(const Rect* rect) {
    return rect != nullptr ? Fields(rect->left, rect->top, rect->right, rect->bottom) : "null";
}

std::string Of(const Viewport& v) {
    return Fields(v.x, v.y, v.width, v.height, v.minDepth, v.maxDepth);
}

std::string Of(const tLight& light) {
    const float* p = light.parameters;
    return Fields(light.type, Hex{light.diffuse}, Hex{light.specular}, Hex{light.ambient},
                  Of(light.position), Of(light.direction), p[0], p[1], p[2], p[3], p[4], p[5],
                  p[6]);
}

std::string Of(const tMaterial& material) {
    const uint32_t* w = material.words;
    return Fields(Hex{w[0]}, Hex{w[1]}, Hex{w[2]}, Hex{w[3]}, Hex{w[4]});
}

// The smallest power of two not below the size: 100 gives 128, 64 stays 64, and anything below 2
// gives 1. The second condition stops at 2^30, since another doubling would overflow an int.
int PowerOfTwo(int size) {
    int power = 1;
    while (power < size && power < (1 << 30)) {
        power *= 2;
    }
    return power;
}

// Compares addresses and does not read through `object`, so a pointer the renderer did not make
// can be asked about as well.
template <typename T> bool Holds(const std::deque<T>& objects, const void* object) {
    for (const T& held : objects) {
        if (static_cast<const void*>(&held) == object) {
            return true;
        }
    }
    return false;
}

std::string Of(const void* handle, const char* name) { return handle != nullptr ? name : "null"; }

// Builds "Name(a, b)" with the same changing separator as Fields; Line("Clear", 0, 1) gives
// "Clear(0, 1)". Without arguments the name stands alone, without parentheses, which matches the
// calls that pass Write a bare name.
template <typename... Args> std::string Line(const char* name, const Args&... args) {
    std::ostringstream line;
    line << name;
    if constexpr (sizeof...(args) > 0) {
        const char* separator = "(";
        ((line << separator << args, separator = ", "), ...);
        line << ")";
    }
    return line.str();
}

} // namespace

int RecordingFont::TextWidth(const char* text) const {
    return text != nullptr ? kCharacterWidth * static_cast<int>(std::strlen(text)) : 0;
}

int RecordingFont::TextHeight(const char* /*text*/) const { return kLineHeight; }

int RecordingFont::CharacterGap() const { return 0; }

// Every line goes to the control block and, while the environment names a
// file, to that file, which is emptied when a line first goes to it.
void RecordingRenderer::Write(const std::string& line) {
    m_Control.Log().push_back(line);
    // Asked for at each line, so the variable may be set, changed or removed while the renderer is
    // in use.
    const char* path = std::getenv(kRendererLogVariable);
    if (path == nullptr) {
        return;
    }
    // The file stays open while the path is the same, so later lines are appended and only a
    // change of path empties a file.
    if (m_FilePath != path) {
        m_File.close();
        // Closing a stream that has no file open sets its fail bit, and a failed earlier opening
        // leaves it set too; this clears it before the next attempt.
        m_File.clear();
        m_File.open(path, std::ios::trunc);
        m_FilePath = path;
    }
    // std::endl flushes each line, so what was written is in the file even if the program ends
    // abruptly.
    m_File << line << std::endl;
}

// The record and its number stay, so a later call with the same pointer still prints the same
// name.
void RecordingRenderer::ReleaseTexture(BTexture* texture) {
    Write(Line("ReleaseTexture", TextureName(texture)));
}

bool RecordingRenderer::Init(int width, int height, int depth, plat::HWND window, int options,
                             VQ::IEnvironment* environment) {
    Write(
        Line("Init", width, height, depth, Of(window, "window"), options, Of(environment, "env")));
    if (m_Control.failInit) {
        return false;
    }
    m_Width = width;
    m_Height = height;
    // The viewport starts as the whole area, so GetViewport and GetPickRay have a size to work
    // with before any SetViewport.
    m_Viewport = Viewport{0, 0, static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
    m_Environment = environment;
    return true;
}

void RecordingRenderer::Release() { Write("Release"); }

void RecordingRenderer::Shutdown() { Write("Shutdown"); }

void RecordingRenderer::Reset() { Write("Reset"); }

void RecordingRenderer::SetTransform(int which, const matrix4& matrix) {
    Write(Line("SetTransform", which, Of(matrix)));
    // A `which` outside 0 to 2 is written down but not stored, as there is no slot for it.
    if (which >= 0 && which < static_cast<int>(m_Transforms.size())) {
        m_Transforms[static_cast<size_t>(which)] = matrix;
    }
}

bool RecordingRenderer::BeginScene() {
    Write("BeginScene");
    return m_Control.beginScene;
}

void RecordingRenderer::EndScene() { Write("EndScene"); }

void RecordingRenderer::Present(const Rect* source, const Rect* destination) {
    Write(Line("Present", Of(source), Of(destination)));
}

bool RecordingRenderer::ToggleFullscreen() {
    Write("ToggleFullscreen");
    // The flag lives in the control block, so a test can set the mode beforehand and IsWindowed
    // answers with the new one at once.
    m_Control.windowed = !m_Control.windowed;
    return true;
}

bool RecordingRenderer::IsWindowed() const { return m_Control.windowed; }

void RecordingRenderer::SetState(int id, uint32_t value, int stage) {
    Write(Line("SetState", id, Hex{value}, stage));
}

void RecordingRenderer::SetViewport(const Viewport& viewport) {
    Write(Line("SetViewport", Of(viewport)));
    m_Viewport = viewport;
}

void RecordingRenderer::GetViewport(Viewport& viewport) const { viewport = m_Viewport; }

int RecordingRenderer::Width() const { return m_Width; }

int RecordingRenderer::Height() const { return m_Height; }

void RecordingRenderer::Clear(int colour, int depth) { Write(Line("Clear", colour, depth)); }

BTexture* RecordingRenderer::CreateTexture(int width, int height, int format, int options) {
    Write(Line("CreateTexture", width, height, format, options));
    // Comes before the counting below, so a call with an unusable size does not use up a number
    // for refuseTexture.
    if (width <= 0 || height <= 0) {
        LogToViewer("RecordingRenderer: no texture of %d x %d", width, height);
        return nullptr;
    }
    // The count goes up first and so is at least 1 when compared: refuseTexture 2 makes the second
    // call give null and lets the third through, and 0 matches none.
    if (++m_Control.createTextureCalls == m_Control.refuseTexture) {
        return nullptr;
    }
    // The line above keeps the size asked for; only the record grows. A call for 100 x 60 is
    // written with those numbers and gives a texture of 128 x 64.
    if (m_Control.powerOfTwoTextures) {
        return NewTexture(static_cast<uint32_t>(format), PowerOfTwo(width), PowerOfTwo(height));
    }
    return NewTexture(static_cast<uint32_t>(format), width, height);
}

// Sized by the image "ImageLoader" loads; null when there is none.
BTexture* RecordingRenderer::LoadTexture(const char* path, int options, uint32_t colourKey,
                                         int flags) {
    Write(Line("LoadTexture", Text(path), options, Hex{colourKey}, flags));
    VQ::IService* service =
        m_Environment != nullptr ? m_Environment->GetService("ImageLoader") : nullptr;
    // A cast of null gives null, so a missing environment, a missing service and a service of
    // another type all end in the same null loader.
    auto* loader = dynamic_cast<VQ::Graphic::IImageFormatManager*>(service);
    // The image belongs to this function and is freed on return; the texture keeps its size but
    // none of its pixels.
    const std::unique_ptr<VQ::Graphic::ImageData> image(
        loader != nullptr && path != nullptr ? loader->LoadImage(path) : nullptr);
    if (image == nullptr) {
        LogToViewer("RecordingRenderer: cannot load the texture %s", Text(path).c_str());
        return nullptr;
    }
    // The size is taken as it is: powerOfTwoTextures and refuseTexture act on CreateTexture only,
    // though both calls share the numbering of textures.
    return NewTexture(VQ::Graphic::ImageData::IF_A8R8G8B8, image->Width(), image->Height());
}

void RecordingRenderer::SetTexture(int stage, BTexture* texture) {
    Write(Line("SetTexture", stage, TextureName(texture)));
}

void RecordingRenderer::UpdateTexture(BTexture* texture, const VQ::Graphic::ImageData* image, int x,
                                      int y) {
    // Tells only whether an image was given, not what is in it.
    Write(Line("UpdateTexture", TextureName(texture), Of(image, "image"), x, y));
}

void RecordingRenderer::SetLight(int index, const tLight& light) {
    Write(Line("SetLight", index, Of(light)));
}

void RecordingRenderer::SetMaterial(const tMaterial& material) {
    Write(Line("SetMaterial", Of(material)));
}

Brakko::BVertexBuffer* RecordingRenderer::CreateVertexBuffer(Mesh::IMesh* mesh, uint32_t format) {
    // Reading the counts needs a mesh, so null gets its own line, and no buffer is made for it.
    if (mesh == nullptr) {
        Write(Line("CreateVertexBuffer", "null", Hex{format}));
        return nullptr;
    }
    // The mesh is shown by its vertex and face counts; one with 8 vertices and 12 faces reads "[8
    // 12]".
    Write(Line("CreateVertexBuffer", Fields(mesh->VertexCount(), mesh->FaceCount()), Hex{format}));
    // The handle is really the address of an int, so nothing may call through it or read it as a
    // vertex buffer; it is good for being passed back and compared.
    return reinterpret_cast<Brakko::BVertexBuffer*>(&m_VertexBuffers.emplace_back(0));
}

void RecordingRenderer::DrawVertexBuffer(Brakko::BVertexBuffer* buffer, int first, int count) {
    Write(Line("DrawVertexBuffer", BufferName(buffer), first, count));
}

Brakko::BFont* RecordingRenderer::LoadFont(const char* path, int layout, uint32_t colourKey) {
    Write(Line("LoadFont", Text(path), layout, Hex{colourKey}));
    return &m_LoadedFonts.emplace_back();
}

Brakko::BFont* RecordingRenderer::CreateFont() {
    Write("CreateFont");
    // The same object every time, unlike LoadFont, so two calls give equal pointers.
    return &m_BuiltinFont;
}

void RecordingRenderer::DrawTextScaled(Brakko::BFont* font, int x, int y, const char* text,
                                       float scaleX, float scaleY, uint32_t colour, int option1,
                                       int option2, int option3, float depth) {
    Write(Line("DrawTextScaled", FontName(font), x, y, Text(text), scaleX, scaleY, Hex{colour},
               option1, option2, option3, depth));
}

void RecordingRenderer::DrawText(Brakko::BFont* font, int x, int y, const char* text,
                                 uint32_t colour, float depth) {
    Write(Line("DrawText", FontName(font), x, y, Text(text), Hex{colour}, depth));
}

void RecordingRenderer::GetPickRay(int x, int y, vector3& start, vector3& end, float length) {
    Write(Line("GetPickRay", x, y, length));
    // The stored order is world, view, projection, but the function is handed world, projection,
    // view, hence the indices 0, 2, 1.
    Brakko::ComputePickRay(x, y, m_Viewport, m_Transforms[0], m_Transforms[2], m_Transforms[1],
                           start, end);
}

void RecordingRenderer::DrawLine(const Point& from, const Point& to, uint32_t colour, int option,
                                 float depth) {
    Write(Line("DrawLine", Of(from), Of(to), Hex{colour}, option, depth));
}

void RecordingRenderer::FillRect(int x, int y, int width, int height, uint32_t colour1,
                                 uint32_t colour2, uint32_t colour3, uint32_t colour4,
                                 float depth) {
    Write(Line("FillRect", x, y, width, height, Hex{colour1}, Hex{colour2}, Hex{colour3},
               Hex{colour4}, depth));
}

void RecordingRenderer::DrawTexturedRect(int x, int y, int width, int height, float u0, float v0,
                                         float u1, float v1, float u2, float v2, float u3, float v3,
                                         uint32_t colour, int option1, int option2, int option3,
                                         float depth) {
    // The four coordinate pairs go into one bracketed field, so they count as a single argument of
    // the line.
    Write(Line("DrawTexturedRect", x, y, width, height, Fields(u0, v0, u1, v1, u2, v2, u3, v3),
               Hex{colour}, option1, option2, option3, depth));
}

void RecordingRenderer::DrawQuad(const vector3& corner0, const vector3& corner1,
                                 const vector3& corner2, const vector3& corner3,
                                 const TextureSection& section, uint32_t colour, int option1,
                                 int option2, int option3, int option4) {
    Write(Line("DrawQuad", Of(corner0), Of(corner1), Of(corner2), Of(corner3), SectionText(section),
               Hex{colour}, option1, option2, option3, option4));
}

void RecordingRenderer::DrawSection(int x, int y, const TextureSection& section, uint32_t colour,
                                    int width, int height, int option, float depth) {
    Write(
        Line("DrawSection", x, y, SectionText(section), Hex{colour}, width, height, option, depth));
}

void RecordingRenderer::DrawBoxOutline(const vector3& corner0, const vector3& corner1,
                                       uint32_t colour) {
    Write(Line("DrawBoxOutline", Of(corner0), Of(corner1), Hex{colour}));
}

void RecordingRenderer::DrawBox(const vector3& position, const vector3& size, uint32_t colour) {
    Write(Line("DrawBox", Of(position), Of(size), Hex{colour}));
}

void RecordingRenderer::SetRenderMode(int mode) { Write(Line("SetRenderMode", mode)); }

// Leaves an empty file, so that the frame sees the name taken.
bool RecordingRenderer::SaveScreenshot(const char* path) {
    Write(Line("SaveScreenshot", Text(path)));
    // The file is wanted only for its name, so the handle is closed again without a write; a file
    // that cannot be created makes the call fail.
    const plat::HANDLE file =
        plat::CreateFileA(path, plat::GENERIC_WRITE, 0, nullptr, plat::CREATE_ALWAYS, 0, nullptr);
    if (file == plat::INVALID_HANDLE_VALUE) {
        return false;
    }
    plat::CloseHandle(file);
    return true;
}

// Numbered from 1 in the order made since the control block was reset, so
// that lines name the same texture alike in every run.
BTexture* RecordingRenderer::NewTexture(uint32_t format, int width, int height) {
    // The address of the new element is both the handle given out and the key of its number, which
    // works because the deque does not move it later.
    BTexture& texture = m_Textures.emplace_back();
    texture.format = format;
    texture.width = width;
    texture.height = height;
    // The counter sits in the control block, not in the renderer, so that a reset there starts the
    // numbering again at "tex1" while the renderer lives on.
    m_TextureNumbers[&texture] = ++m_Control.textures;
    return &texture;
}

std::string RecordingRenderer::TextureName(const BTexture* texture) const {
    if (texture == nullptr) {
        return "null";
    }
    // Looks the pointer up by address alone, so a texture made elsewhere is named without being
    // read.
    const auto found = m_TextureNumbers.find(texture);
    return found != m_TextureNumbers.end() ? "tex" + std::to_string(found->second) : "foreign";
}

std::string RecordingRenderer::FontName(const Brakko::BFont* font) const {
    if (font == nullptr) {
        return "null";
    }
    // All loaded fonts share one name, so a line tells a loaded font from the built-in one but not
    // which of several it was.
    if (Holds(m_LoadedFonts, font)) {
        return "font";
    }
    return font == &m_BuiltinFont ? "builtin" : "foreign";
}

std::string RecordingRenderer::BufferName(const Brakko::BVertexBuffer* buffer) const {
    if (buffer == nullptr) {
        return "null";
    }
    return Holds(m_VertexBuffers, buffer) ? "buffer" : "foreign";
}

// Puts the texture's name in place of its pointer, so a section without a texture starts with
// "[null".
std::string RecordingRenderer::SectionText(const TextureSection& s) const {
    return Fields(TextureName(s.texture), s.x, s.y, s.width, s.height, s.uLeft, s.uRight, s.vTop,
                  s.vBottom, s.flags);
}

} // namespace quarnel::test
