#pragma once

// The GL side of the renderer and the records behind its handles.

#include "CGLFont.h"
#include "HandleStore.h"
#include "KeptShades.h"
#include "gl/GLApi.h"
#include "gl/GLPipeline.h"
#include "gl/RenderTarget.h"
#include "renderer/CGLRenderer.h"

#include <unordered_map>
#include <vector>

namespace Brakko {

struct TextureRecord {
    // What the program reads: the format and the allocated size.
    BTexture texture{};
    GLuint name = 0;
    bool alive = false;

    BTexture* Handle() { return &texture; }
};

// One triangle corner of a mesh, copied: the game deletes the mesh as soon
// as its buffer exists.
struct MeshCorner {
    vector3 position;
    vector3 normal;
    uint32_t colour = 0;
    float u = 0.0f;
    float v = 0.0f;
};

} // namespace Brakko

// Opaque to the program; the renderer's own.
class Brakko::BVertexBuffer {
public:
    std::vector<Brakko::MeshCorner> corners;
    bool alive = false;

    BVertexBuffer* Handle() { return this; }
};

namespace Brakko {

struct CGLRenderer::Device {
    GLApi gl;
    RenderTarget target{gl};
    // Per GL texture: which of its texels are opaque.
    std::unordered_map<GLuint, OpaqueTexels> texels;
    GLPipeline pipeline{gl, texels};
    HandleStore<TextureRecord> textures;
    HandleStore<CGLFont> fonts;
    HandleStore<BVertexBuffer> buffers;
    // Reused by every draw.
    std::vector<Vertex> vertices;
    KeptShades shades;
};

} // namespace Brakko
