#pragma once

// The draws that have not reached GL yet, kept in batches of one GL call
// each. A draw joins the batch that asks for exactly its GL state when the
// draw may be moved in front of every batch queued after that one without
// changing a pixel: it touches none of their pixels, or both it and they
// are opaque, depth-tested and depth-writing and lie at depths that cannot
// meet. So quads of one texture and one state join however the game
// interleaves them with others, and the picture stays the one the draws
// give in the order they were made.
//
// Pixel draws are cut to the clip rectangle in force when they are made.
// One that lies inside it needs no cut at all and may share a batch with
// draws of other clips; one that reaches out of it shares its batch only
// with draws inside that same rectangle, which GL then cuts to.

#include "GLApi.h"
#include "Occlusion.h"
#include "PixelBox.h"
#include "Vertex.h"
#include "math3d/Viewport.h"
#include "math3d/matrix4.h"
#include "renderer/CRenderStates.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace Brakko {

// The pixels a draw may touch and the window depths it may write there.
struct Footprint {
    PixelBox pixels;
    float nearest = 0.0f;
    float farthest = 1.0f;
    // Not blended, depth-tested and depth-writing: where it lies nearer than
    // a depth-tested draw, it wins in either order.
    bool opaqueDepth = false;
    bool depthTested = false;
};

// The two draws give the same pixels in either order: they share no pixel,
// or one is opaque and depth-writing and lies nearer than the other, which
// is depth-tested.
bool Commute(const Footprint& a, const Footprint& b);

// 3D draws go through the transforms into the viewport; pixel draws use
// target pixels, (0, 0) at the top-left, across the whole target.
enum class Space { Scene, Pixels };

// What GL needs for one batch besides its space.
struct DrawCall {
    Space space = Space::Pixels;
    DrawSettings settings;
    // 0 draws untextured, whatever the settings allow.
    GLuint texture = 0;
    TextureFilter magnification = TextureFilter::Nearest;
    TextureFilter minification = TextureFilter::Nearest;
    GLenum primitive = GL_TRIANGLES;
    // The alpha test's reference is the mode's times this.
    float alphaScale = 1.0f;

    bool operator==(const DrawCall&) const = default;
};

// The same call with every field GL does not use for it set to its
// default, so that draws that look alike to GL compare equal.
DrawCall Normalized(const DrawCall& call);

// Larger viewports than a target can have are cut to this.
inline constexpr int64_t kLargestViewport = 16384;

// The part of the target a viewport maps onto, y from the top.
struct ViewportArea {
    int64_t left = 0;
    int64_t top = 0;
    int64_t width = 0;
    int64_t height = 0;
};
ViewportArea MappedArea(const Viewport& viewport);
// The viewport within a target of the size, y from the top.
PixelBox ViewportBox(const Viewport& viewport, int targetWidth, int targetHeight);

// The transforms and viewport of 3D draws, as GL gets them.
struct SceneSpace {
    matrix4 modelView;
    matrix4 projection;
    Viewport viewport;
};

class DrawQueue {
public:
    // The target's size; every box is cut to it.
    void SetTarget(int width, int height);
    PixelBox Target() const { return {0, 0, m_TargetWidth, m_TargetHeight}; }

    // 3D draws from now on use this space.
    void SetScene(const SceneSpace& space);
    // The rectangle a 3D batch of the space is cut to: its viewport within
    // the target.
    PixelBox SceneScissor(const SceneSpace& space) const;
    // Pixel draws from now on are cut to this rectangle.
    void SetClip(const PixelBox& clip) { m_Clip = clip.Cut(Target()); }

    // Off, every draw is a batch of its own, in the order made, and none
    // is left out: the reference the joined batches must match.
    void SetJoining(bool on) { m_Joining = on; }

    // Leaves out the 3D draws that cannot show (see Occlusion.h), asking
    // `texels` which texels of a texture are opaque (null: none known).
    // `frameEnds`: nothing will be drawn before the next clear.
    using TexelLookup = std::function<const OpaqueTexels*(GLuint texture)>;
    void DropHidden(const TexelLookup& texels, bool frameEnds);
    bool Joining() const { return m_Joining; }

    // The call must be normalized; its vertices are in its space.
    void Add(const DrawCall& call, const Vertex* vertices, size_t count);

    struct Batch {
        DrawCall call;
        // The space of a 3D batch, an index into Scenes().
        size_t scene = 0;
        // What GL cuts the batch to.
        PixelBox scissor;
        std::vector<Vertex> vertices;
        // Where each draw's vertices start.
        std::vector<size_t> starts;

        // The vertices of one of its draws.
        std::span<const Vertex> DrawVertices(size_t draw) const {
            const size_t end = draw + 1 < starts.size() ? starts[draw + 1] : vertices.size();
            return {vertices.data() + starts[draw], end - starts[draw]};
        }
    };
    // The batches in the order they go to GL, and the spaces they use.
    size_t Size() const { return m_Used; }
    const Batch& At(size_t index) const { return m_Batches[index].batch; }
    const std::vector<SceneSpace>& Scenes() const { return m_Scenes; }
    // Empties the queue; the buffers stay for the next frame.
    void Clear();

    // Where a draw's pixels may land, of the part GL does not clip away.
    // Public for the tests.
    Footprint Measure(const DrawCall& call, size_t scene, const PixelBox& scissor,
                      const Vertex* vertices, size_t count) const;

private:
    struct Entry {
        Batch batch;
        // A pixel batch whose draws all lie inside their own clips: any
        // scissor around them gives the same pixels.
        bool scissorFree = false;
        std::vector<Footprint> footprints;
        PixelBox bounds;
        // Per draw: left out as hidden.
        std::vector<uint8_t> dropped;
    };

    // Measures the draws of the batch not measured yet.
    void Measure(Entry& entry) const;
    // The batch the draw may join; Size() when there is none.
    size_t Destination(const DrawCall& call, const PixelBox& cover, bool inside,
                       const Vertex* vertices, size_t count);
    bool Fits(Entry& entry, const DrawCall& call, const PixelBox& cover, bool inside);
    // True when the draw may go in front of every batch after `from`.
    bool MovesPast(const Footprint& draw, size_t from);
    Entry& Append(const DrawCall& call, bool inside);
    // A draw that may paint the depth tiles: an opaque quad wholly between
    // the near and the far plane, its corners on the target.
    bool Occluder(const Entry& entry, size_t draw, const TexelLookup& texels,
                  DepthTiles::Corner (&corners)[4]) const;
    void Leave(Entry& entry);
    PixelBox Opaque2D(const Entry& entry, size_t draw, const TexelLookup& texels) const;
    // Of a pixel draw: the box around its vertices.
    PixelBox Cover(const DrawCall& call, const Vertex* vertices, size_t count) const;
    size_t Scene() const { return m_Scenes.empty() ? 0 : m_Scenes.size() - 1; }

    int m_TargetWidth = 0;
    int m_TargetHeight = 0;
    PixelBox m_Clip;
    std::vector<SceneSpace> m_Scenes;
    // Per space: model-view times projection, in double.
    std::vector<std::array<double, 16>> m_Combined;
    std::vector<Entry> m_Batches;
    size_t m_Used = 0;
    bool m_Joining = true;
    // Reused by Measure: a draw's corners in clip space.
    mutable std::vector<std::array<double, 4>> m_Points;
    // Reused by DropHidden: the draws front to back, and the tiles.
    struct Candidate {
        float nearest;
        size_t batch;
        size_t draw;
    };
    std::vector<Candidate> m_Candidates;
    DepthTiles m_Tiles;
};

} // namespace Brakko
