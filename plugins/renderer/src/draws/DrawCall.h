#pragma once

// A draw as the queue holds it and the search and GL read it: the call it
// is made with, and the batch of draws that goes to GL as one call.

#include "Vertex.h"
#include "draws/PixelBox.h"
#include "renderer/CRenderStates.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Brakko {

// 3D draws go through the transforms into the viewport; pixel draws use
// target pixels, (0, 0) at the top-left, across the whole target.
enum class Space { Scene, Pixels };

// What the vertices make, three, two or one at a time.
enum class Primitive : uint8_t { Triangles, Lines, Points };

// What GL needs for one batch besides its space.
struct DrawCall {
    Space space = Space::Pixels;
    DrawSettings settings;
    // The GL texture; 0 draws untextured, whatever the settings allow.
    uint32_t texture = 0;
    TextureFilter magnification = TextureFilter::Nearest;
    TextureFilter minification = TextureFilter::Nearest;
    Primitive primitive = Primitive::Triangles;
    // The alpha test's reference is the mode's times this.
    float alphaScale = 1.0f;

    bool operator==(const DrawCall&) const = default;
};

// The same call with every field GL does not use for it set to its
// default, so that draws that look alike to GL compare equal.
DrawCall Normalized(const DrawCall& call);

// Draws of one call that go to GL together.
struct Batch {
    DrawCall call;
    // The space of a 3D batch, an index into the queue's spaces.
    size_t scene = 0;
    // What GL cuts the batch to.
    PixelBox scissor;
    std::vector<Vertex> vertices;
    // Where each draw's vertices start.
    std::vector<size_t> starts;
    // The vertices at the front whose texels all pass the alpha test,
    // which GL draws without it, so that it tests depth before shading.
    size_t alphaFree = 0;

    // The vertices of one of its draws.
    std::span<const Vertex> DrawVertices(size_t draw) const {
        const size_t end = draw + 1 < starts.size() ? starts[draw + 1] : vertices.size();
        return {vertices.data() + starts[draw], end - starts[draw]};
    }
    // Keeps the draws not marked in `dropped` (one flag a draw), in their
    // order.
    void RemoveDropped(std::span<const uint8_t> dropped);
    // Keeps only the draws listed, in the order listed, the first
    // `alphaFree` vertices sent without the alpha test. The spare vectors
    // are written over and take the ones given up, so that their room
    // serves the next batch.
    void Rearrange(std::span<const size_t> draws, size_t alphaFree,
                   std::vector<Vertex>& spareVertices, std::vector<size_t>& spareStarts);
};

} // namespace Brakko
