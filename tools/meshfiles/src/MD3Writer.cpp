/*
 * Encodes the surfaces into a separate string first, because each start and the file's end depend
 * on their sizes, and then puts the header and the zeroed frames and tags in front. Offsets within
 * a surface count from that surface's own header, those in the file header from the first byte.
 * Counts given by the caller are written unchanged, even where the stored data disagree.
 */
#include "meshfiles/MD3Writer.h"

#include "meshfiles/LittleEndian.h"

namespace quarnel::meshfiles {
namespace {

constexpr size_t kNameSize = 64;

int32_t Size32(size_t size) { return static_cast<int32_t>(size); }

// A negative count reserves no bytes, although the header still states it: -1 frames is written as
// -1 and followed by no frame data.
size_t Count(int32_t value) { return value > 0 ? static_cast<size_t>(value) : 0; }

std::string SurfaceBytes(const MD3Surface& surface) {
    const size_t shaders = Count(surface.shaders) * MD3::kShaderSize;
    const size_t triangles = MD3::surface::kSize + shaders;
    const size_t st = triangles + surface.triangles.size() * MD3::kTriangleSize;
    const size_t xyz = st + surface.st.size() * MD3::kStSize;
    // The end follows from the positions really stored, not from frames times vertices, so a
    // surface with a false frame count still ends where its bytes do.
    const size_t end = xyz + surface.xyz.size() * MD3::kVertexSize;

    std::string bytes = "IDP3";
    AppendFixed(bytes, surface.name, kNameSize);
    AppendI32(bytes, 0); // flags
    AppendI32(bytes, surface.frames);
    AppendI32(bytes, surface.shaders);
    AppendI32(bytes, Size32(surface.st.size()));
    AppendI32(bytes, Size32(surface.triangles.size()));
    AppendI32(bytes, Size32(triangles));
    AppendI32(bytes, Size32(MD3::surface::kSize)); // shaders
    AppendI32(bytes, Size32(st));
    AppendI32(bytes, Size32(xyz));
    AppendI32(bytes, Size32(end));
    bytes.append(shaders, '\0');
    for (const auto& triangle : surface.triangles) {
        for (const int32_t index : triangle) {
            AppendI32(bytes, index);
        }
    }
    for (const auto& coordinate : surface.st) {
        AppendF32(bytes, coordinate[0]);
        AppendF32(bytes, coordinate[1]);
    }
    for (const auto& position : surface.xyz) {
        for (const int16_t value : position) {
            AppendI16(bytes, value);
        }
        AppendU16(bytes, 0); // packed normal
    }
    return bytes;
}

} // namespace

MD3File WriteMD3(const MD3Model& model) {
    const size_t frames = Count(model.frames) * MD3::kFrameSize;
    // Tags are stored per frame: 2 frames with 3 tags reserve 6 records.
    const size_t tags = Count(model.frames) * Count(model.tags) * MD3::kTagSize;
    const size_t firstSurface = MD3::header::kSize + frames + tags;

    std::string surfaces;
    MD3File file;
    for (const MD3Surface& surface : model.surfaces) {
        // Only the earlier surfaces are in the string here, so its length is this surface's
        // distance from the first; append before this and the start would be wrong.
        file.surfaceStarts.push_back(firstSurface + surfaces.size());
        surfaces += SurfaceBytes(surface);
    }

    std::string& bytes = file.bytes;
    AppendFixed(bytes, model.ident, 4);
    AppendI32(bytes, model.version);
    AppendFixed(bytes, "model", kNameSize);
    AppendI32(bytes, 0); // flags
    AppendI32(bytes, model.frames);
    AppendI32(bytes, model.tags);
    AppendI32(bytes, Size32(model.surfaces.size()));
    AppendI32(bytes, 0); // skins
    AppendI32(bytes, Size32(MD3::header::kSize));
    AppendI32(bytes, Size32(MD3::header::kSize + frames));
    AppendI32(bytes, Size32(firstSurface));
    AppendI32(bytes, Size32(firstSurface + surfaces.size()));
    bytes.append(frames + tags, '\0');
    bytes += surfaces;
    return file;
}

} // namespace quarnel::meshfiles
