// Textures, fonts and vertex buffers of the renderer.

#include "Device.h"

#include "foundation/DebugLog.h"
#include "grafik/ImageFormatManager.h"
#include "math3d/IMesh.h"
#include "platform/font8x13.h"

#include <algorithm>

namespace Brakko {
namespace {

// The one format CreateVertexBuffer accepts. Its log message spells the number out as text, so the
// two have to change together.
constexpr uint32_t kMeshFormat = 0x152;

// Uploads the rectangle (x, y, width, height) of `pixels` (rows of `stride`
// pixels) to (left, top) of the bound texture.
void Upload(const GLApi& gl, const uint32_t* pixels, int stride, int left, int top, int width,
            int height) {
    // With the row length set, GL steps a whole source row between lines even when the rectangle
    // is narrower. For a 10-wide part of a 64-wide image it reads 10 pixels and skips 54.
    gl.PixelStorei(GL_UNPACK_ROW_LENGTH, stride);
    gl.TexSubImage2D(GL_TEXTURE_2D, 0, left, top, width, height, GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
    // Zero means that rows are as long as the upload is wide. TexImage2D in MakeTexture counts on
    // this, because it passes packed rows and sets no row length itself.
    gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

// A texture of the size holding `pixels` (packed rows), or transparent
// black without them; it stays bound.
GLuint MakeTexture(const GLApi& gl, int width, int height, const uint32_t* pixels) {
    GLuint name = 0;
    gl.GenTextures(1, &name);
    gl.BindTexture(GL_TEXTURE_2D, name);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA,
                  GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
    // TexImage2D given null allocates the storage but leaves its contents undefined, so zeros are
    // uploaded over it. One zeroed row serves every line: a 4096 x 4096 texture needs a 16 KB
    // buffer here instead of 64 MB.
    if (pixels == nullptr) {
        // Row by row: the size comes from the caller.
        const std::vector<uint32_t> transparent(static_cast<size_t>(width));
        for (int row = 0; row < height; ++row) {
            Upload(gl, transparent.data(), width, 0, row, width, 1);
        }
    }
    return name;
}

// The built-in font's 16 x 16 cells of the platform's glyphs, white on
// transparent.
ArgbPixels BuiltInGlyphs() {
    constexpr int kGrid = FontGrid::kCells;
    ArgbPixels glyphs;
    glyphs.width = kGrid * plat::kFontCellWidth;
    glyphs.height = kGrid * plat::kFontCellHeight;
    glyphs.pixels = std::make_unique<uint32_t[]>(static_cast<size_t>(glyphs.width) * glyphs.height);
    for (int code = 0; code < FontGrid::kCodes; ++code) {
        const uint8_t* rows = plat::FontGlyph(static_cast<unsigned char>(code));
        for (int y = 0; y < plat::kFontCellHeight; ++y) {
            // The code picks the cell: its quotient by 16 is the cell row and its remainder the
            // cell column. Code 65 lands in row 4, column 1.
            uint32_t* row = glyphs.Row((code / kGrid) * plat::kFontCellHeight + y) +
                            (code % kGrid) * plat::kFontCellWidth;
            for (int x = 0; x < plat::kFontCellWidth; ++x) {
                // The highest bit of a glyph row is its leftmost pixel: x = 0 tests 0x80 and x = 7
                // tests 0x01.
                row[x] = (rows[y] & (0x80 >> x)) != 0 ? 0xFFFFFFFF : 0;
            }
        }
    }
    return glyphs;
}

} // namespace

bool CGLRenderer::Texture(const BTexture* handle, const char* operation,
                          const TextureRecord*& record) {
    // A null handle is valid and gives true with a null record; only a handle that is unknown or
    // freed gives false. Callers that need a texture must therefore test the record as well as the
    // result.
    record = handle != nullptr ? m_Device->textures.FindAlive(handle) : nullptr;
    if (handle != nullptr && record == nullptr) {
        LogOnce(operation, "unknown or freed texture");
        return false;
    }
    return true;
}

TextureRecord* CGLRenderer::NewTexture(int width, int height, uint32_t format,
                                       const uint32_t* pixels, const char* operation) {
    // These checks and the size check come before anything is allocated, so a refused call leaves
    // neither a record nor a GL texture behind.
    if (!Drawing(operation) || !MakeCurrent()) {
        return nullptr;
    }
    if (width <= 0 || height <= 0 || width > m_MaxTextureSize || height > m_MaxTextureSize) {
        LogToViewer("CGLRenderer::%s bad size %d x %d", operation, width, height);
        return nullptr;
    }
    // MakeTexture binds through gl directly, behind the pipeline's back. The pipeline is therefore
    // flushed before the binding changes and told to forget its state afterwards; UpdateTexture
    // and ReleaseTexture keep the same order.
    m_Device->pipeline.Flush();
    TextureRecord& record = m_Device->textures.Add();
    record.name = MakeTexture(m_Device->gl, width, height, pixels);
    m_Device->pipeline.Forget();
    // The entry is keyed by GL name, and the pipeline was built with a reference to this same map.
    // It has to describe exactly what was uploaded, so it is filled from the same pixels, or as
    // transparent when there were none.
    OpaqueTexels& texels = m_Device->texels[record.name];
    if (pixels != nullptr) {
        texels.Count(pixels, width, height, width);
    } else {
        texels.Transparent(width, height);
    }
    record.texture.format = format;
    record.texture.width = width;
    record.texture.height = height;
    // Until this is set FindAlive answers null for the handle. The returned pointer stays good as
    // more textures are added, because the store never moves or removes a record.
    record.alive = true;
    return &record;
}

// The format is only noted in the record for the program to read; the storage is 32-bit RGBA
// whatever is asked for.
BTexture* CGLRenderer::CreateTexture(int width, int height, int format, int /*options*/) {
    TextureRecord* record =
        NewTexture(width, height, static_cast<uint32_t>(format), nullptr, "CreateTexture");
    return record != nullptr ? record->Handle() : nullptr;
}

bool CGLRenderer::LoadPixels(const char* path, const char* operation, ArgbPixels& pixels) {
    const char* name = path != nullptr ? path : "(null)";
    if (m_ImageLoader == nullptr || path == nullptr) {
        LogToViewer("CGLRenderer::%s no image loader for %s", operation, name);
        return false;
    }
    // The image belongs to this function from here on and is deleted on every way out; the caller
    // only gets the converted pixels.
    const std::unique_ptr<VQ::Graphic::ImageData> image(m_ImageLoader->LoadImage(path));
    // The size is checked before the pixels are converted.
    if (image == nullptr || image->Width() > m_MaxTextureSize ||
        image->Height() > m_MaxTextureSize || !ToArgb(*image, pixels)) {
        LogToViewer("CGLRenderer::%s %s not loaded", operation, name);
        return false;
    }
    return true;
}

BTexture* CGLRenderer::LoadTexture(const char* path, int /*options*/, uint32_t colourKey,
                                   int /*flags*/) {
    ArgbPixels pixels;
    if (!LoadPixels(path, "LoadTexture", pixels)) {
        return nullptr;
    }
    // The key is applied before the upload, so the GL texture and the record of opaque texels are
    // both made from the keyed pixels.
    ApplyColourKey(pixels, colourKey);
    TextureRecord* record =
        NewTexture(pixels.width, pixels.height, VQ::Graphic::ImageData::IF_A8R8G8B8, pixels.Row(0),
                   "LoadTexture");
    return record != nullptr ? record->Handle() : nullptr;
}

void CGLRenderer::UpdateTexture(BTexture* texture, const VQ::Graphic::ImageData* image, int x,
                                int y) {
    const TextureRecord* record = nullptr;
    ArgbPixels pixels;
    // Texture() accepts a null handle, hence the separate test of the record.
    if (!Texture(texture, "UpdateTexture", record) || record == nullptr || image == nullptr ||
        !MakeCurrent()) {
        return;
    }
    if (!ToArgb(*image, pixels)) {
        LogToViewer("CGLRenderer::UpdateTexture image of format %u not converted",
                    static_cast<unsigned>(image->ImageFormat()));
        return;
    }
    // Clips the image to the texture. A 32-wide image at x = -10 on a 64-wide texture gives left 0
    // and right 22, so 22 columns are copied. The sums are 64-bit because x + width could overflow
    // an int.
    const int64_t left = std::max(0, x);
    const int64_t top = std::max(0, y);
    const int64_t right = std::min<int64_t>(int64_t{x} + pixels.width, record->texture.width);
    const int64_t bottom = std::min<int64_t>(int64_t{y} + pixels.height, record->texture.height);
    // The image lies wholly outside the texture, or is empty.
    if (left >= right || top >= bottom) {
        return;
    }
    m_Device->pipeline.Flush();
    m_Device->gl.BindTexture(GL_TEXTURE_2D, record->name);
    // Skips the rows and columns cut off at the top and left: with x = -10 the copy starts at
    // source column 10. The stride stays the full image width.
    const uint32_t* first = pixels.Row(static_cast<int>(top - y)) + (left - x);
    Upload(m_Device->gl, first, pixels.width, static_cast<int>(left), static_cast<int>(top),
           static_cast<int>(right - left), static_cast<int>(bottom - top));
    // The same clipped rectangle goes to the opaque texel record, which would otherwise describe
    // the old contents.
    m_Device->texels[record->name].Update(first, pixels.width, static_cast<int>(left),
                                          static_cast<int>(top), static_cast<int>(right - left),
                                          static_cast<int>(bottom - top));
    m_Device->pipeline.Forget();
}

void CGLRenderer::ReleaseTexture(BTexture* texture) {
    const TextureRecord* found = nullptr;
    if (!Texture(texture, "ReleaseTexture", found) || found == nullptr) {
        return;
    }
    auto* record = const_cast<TextureRecord*>(found);
    // The record is retired below whether or not the context could be made current, so the handle
    // stops working in both cases.
    if (MakeCurrent()) {
        m_Device->pipeline.Flush();
        m_Device->gl.DeleteTextures(1, &record->name);
        m_Device->pipeline.Forget();
    }
    // GL may give a deleted name to a later texture, which must not start with this one's texels.
    m_Device->texels.erase(record->name);
    record->alive = false;
    // Stages hold plain record pointers, and the record itself outlives the release, so a stage
    // would otherwise go on naming the deleted texture.
    std::replace(m_Stages.begin(), m_Stages.end(), found,
                 static_cast<const TextureRecord*>(nullptr));
}

void CGLRenderer::SetTexture(int stage, BTexture* texture) {
    if (stage < 0 || stage >= CRenderStates::kStages) {
        LogOnce("SetTexture " + std::to_string(stage), "unknown stage");
        return;
    }
    const TextureRecord* record = nullptr;
    // The result is ignored on purpose of the lookup's contract: a freed or unknown handle is
    // logged and leaves the record null, which empties the stage just as a null texture does.
    Texture(texture, "SetTexture", record);
    m_Stages[stage] = record;
}

BFont* CGLRenderer::LoadFont(const char* path, int layout, uint32_t colourKey) {
    const char* name = path != nullptr ? path : "(null)";
    if (layout != FontGrid::kLayout) {
        LogToViewer("CGLRenderer::LoadFont %s: unknown layout %d", name, layout);
        return nullptr;
    }
    ArgbPixels pixels;
    if (!LoadPixels(path, "LoadFont", pixels)) {
        return nullptr;
    }
    // The sheet must divide evenly into 16 cells each way: 256 x 256 gives cells of 16 x 16, while
    // a width of 250 leaves 10 over and is refused.
    if (pixels.width % FontGrid::kCells != 0 || pixels.height % FontGrid::kCells != 0) {
        LogToViewer("CGLRenderer::LoadFont %s: %d x %d is no grid of 16 x 16 cells", name,
                    pixels.width, pixels.height);
        return nullptr;
    }
    ApplyColourKey(pixels, colourKey);
    CGLFont* font = MakeFont(pixels, "LoadFont");
    if (font != nullptr) {
        // Measured after the colour key was applied, so the cells are judged by the same pixels
        // that were uploaded.
        font->MeasureCells(pixels);
    }
    return font;
}

BFont* CGLRenderer::CreateFont() {
    // The built-in font is made once and shared by later calls; it is made again only when the
    // kept one is no longer alive.
    if (m_BuiltInFont != nullptr && m_BuiltInFont->alive) {
        return m_BuiltInFont;
    }
    CGLFont* font = MakeFont(BuiltInGlyphs(), "CreateFont");
    if (font != nullptr) {
        font->FixedCells(plat::kFontCellWidth, plat::kFontCellHeight);
        m_BuiltInFont = font;
    }
    return font;
}

CGLFont* CGLRenderer::MakeFont(const ArgbPixels& glyphs, const char* operation) {
    // The texture comes first, so a failure here leaves no font record. The font then keeps a
    // pointer to the texture record, which the store holds in place.
    TextureRecord* texture = NewTexture(
        glyphs.width, glyphs.height, VQ::Graphic::ImageData::IF_A8R8G8B8, glyphs.Row(0), operation);
    if (texture == nullptr) {
        return nullptr;
    }
    CGLFont& font = m_Device->fonts.Add();
    font.texture = texture;
    font.alive = true;
    return &font;
}

BVertexBuffer* CGLRenderer::CreateVertexBuffer(Mesh::IMesh* mesh, uint32_t format) {
    if (mesh == nullptr || format != kMeshFormat) {
        LogToViewer("CGLRenderer::CreateVertexBuffer no mesh of format 0x152 (0x%x)",
                    static_cast<unsigned>(format));
        return nullptr;
    }
    // From here on the call succeeds: a mesh without a usable face gives an empty buffer, not
    // null.
    BVertexBuffer& buffer = m_Device->buffers.Add();
    buffer.alive = true;
    const uint32_t vertices = mesh->VertexCount();
    uint32_t skipped = 0;
    for (uint32_t f = 0; f < mesh->FaceCount(); ++f) {
        const Mesh::tFace& face = mesh->Face(f);
        // A face with one bad index is dropped whole, which keeps the corners in groups of three.
        // With 100 vertices the highest valid index is 99.
        if (std::any_of(std::begin(face.index), std::end(face.index),
                        [&](uint32_t index) { return index >= vertices; })) {
            ++skipped;
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            // Only the position is looked up through the index. Normal, colour and texture
            // coordinates belong to the face's corner, so faces sharing a vertex may differ in
            // them and each corner is stored separately.
            buffer.corners.push_back({mesh->Vertex(face.index[k]).position, face.normal[k],
                                      face.color[k], face.u[k], face.v[k]});
        }
    }
    if (skipped != 0) {
        LogToViewer("CGLRenderer::CreateVertexBuffer skipped %u faces with a vertex out of range",
                    static_cast<unsigned>(skipped));
    }
    return &buffer;
}

} // namespace Brakko
