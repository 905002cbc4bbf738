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
#include "PixelDepths.h"
#include "QuadOutline.h"
#include "SharedEdges.h"
#include "Vertex.h"
#include "math3d/Viewport.h"
#include "math3d/matrix4.h"
#include "renderer/CRenderStates.h"
#include "renderer/RendererCounts.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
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

// The transform of a space to the target, as rows to take the dot product
// of a point (x, y, z, 1) with: numerators over w of its target x and y and
// of its depth from 0 at the near plane to 1 at the far one, then w itself.
struct WindowRows {
    std::array<double, 4> x;
    std::array<double, 4> y;
    std::array<double, 4> z01;
    std::array<double, 4> w;
    // The window depth of z01 / w is minDepth + z01 / w * depthRange.
    double minDepth = 0.0;
    double depthRange = 1.0;
};

class DrawQueue {
public:
    DrawQueue();
    ~DrawQueue();
    DrawQueue(const DrawQueue&) = delete;
    DrawQueue& operator=(const DrawQueue&) = delete;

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

    // Leaves out the 3D draws that cannot show (see PixelDepths.h), asking
    // `texels` which texels of a texture are opaque (null: none known), and
    // sends the opaque ones that stay nearest first wherever that changes
    // no pixel. `frameEnds`: nothing will be drawn before the next clear.
    using TexelLookup = std::function<const OpaqueTexels*(GLuint texture)>;
    void DropHidden(const TexelLookup& texels, bool frameEnds);
    bool Joining() const { return m_Joining; }
    void SetHiddenSearch(HiddenSearch search) { m_Search = search; }
    // DropHidden has work: draws are joined and a search is asked for.
    bool Searching() const {
        return m_Joining && m_Search != HiddenSearch::None &&
               m_Search != HiddenSearch::NoneReversed;
    }
    // Under NoneReversed, before the batches go: each run of opaque,
    // depth-writing batches in a row is turned last first.
    void ReverseOpaqueRuns();
    // GL snaps corners to this many bits of a pixel.
    void SetSubpixelBits(int bits);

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
        // The vertices at the front whose texels all pass the alpha test,
        // which GL draws without it, so that it tests depth before shading.
        size_t alphaFree = 0;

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
                  ScreenCorner (&corners)[4]) const;
    // A quad of triangles wholly between the near and the far plane: its
    // corners around it in target pixels with their window depths, and
    // the least w of a corner over the most.
    bool QuadCorners(const Entry& entry, size_t draw, ScreenCorner (&corners)[4],
                     double& ratio) const;
    bool BoxFootprint(const Batch& batch, std::span<const Vertex> vertices, Footprint& print) const;
    bool Unseen(const Batch& batch, std::span<const Vertex> vertices) const;
    void Leave(Entry& entry);
    PixelBox Opaque2D(const Entry& entry, size_t draw, const TexelLookup& texels) const;
    // Paints the opaque pixel draws after every 3D draw at a frame's end.
    template <class Picture> void PaintLast2D(Picture& picture, const TexelLookup& texels);
    // The coarser search of tiles, as it was.
    void DropHiddenByTiles(const TexelLookup& texels, bool frameEnds);

    // What the search by pixels knows of one depth-tested 3D draw.
    struct Sight {
        Footprint print;
        // A quad of triangles wholly between the near and the far plane:
        // its corners, and the least change of texel per pixel across it
        // as a share of that along the diagonal of its box.
        ScreenCorner corners[4];
        float slowest = 1.0f;
        uint32_t batch = 0;
        uint32_t draw = 0;
        // Its outline in the outlines made, once made.
        int32_t outline = kOutlineToMake;
        // Whether every texel it may sample passes the alpha test: -1 not
        // known yet.
        int8_t texels = -1;
        // Edges painted right up to their line, as a flat neighbour on the
        // other side paints the rest.
        uint8_t exact = 0;
        bool dropped = false;
        // It meets a quad painted nearer along an edge, or lies behind a
        // plane painted nearer but along an edge in it.
        bool behind = false;
        // Its corners are known.
        bool cornered = false;
        // Of one painted, the plane it painted in.
        const DepthPlane* plane = nullptr;
        // A pixel whose centre lies surely inside it, once looked for.
        int32_t witness = kWitnessToFind;
        // The last plane it was found to lie behind but along an edge in
        // it, and whether no pixel centre lies near that edge.
        bool touchClear = false;
        const DepthPlane* touched = nullptr;
    };
    static constexpr int32_t kOutlineToMake = -1;
    static constexpr int32_t kNoOutline = -2;
    static constexpr int32_t kWitnessToFind = -1;
    static constexpr int32_t kNoWitness = -2;
    void DropHiddenByPixels(const TexelLookup& texels, bool frameEnds);
    void See(const Entry& entry, size_t batch, size_t draw, Sight& sight) const;
    // The outline of a convex quad, made when first asked for; null for
    // any other draw.
    const QuadOutline* Outline(Sight& sight) {
        return sight.outline >= 0 ? &m_Outlines[static_cast<size_t>(sight.outline)]
                                  : MakeOutline(sight);
    }
    const QuadOutline* MakeOutline(Sight& sight);
    const OpaqueTexels* Texels(GLuint texture, const TexelLookup& texels);
    bool TexelsPass(Sight& sight, const TexelLookup& texels);
    bool Occluder(Sight& sight, const TexelLookup& texels);
    // The corners of a box of the scene in target pixels with their window
    // depths, corner 4 k + 2 j + i taking the low or high x, y and z by i, j
    // and k; kept as columns, so that a look at all of them is one loop.
    struct BoxCorners {
        double x[8];
        double y[8];
        double depth[8];
    };
    // Consecutive draws of a batch, held against the picture as one box.
    struct Run {
        uint32_t batch = 0;
        // Its first draw's place among the draws gathered.
        uint32_t first = 0;
        uint32_t count = 0;
        PixelBox box;
        BoxCorners corners;
    };
    void Gather(size_t batch);
    Run& NewRun();
    // The sight of the draw at the place among the draws gathered, seen.
    uint32_t NewSight(uint32_t batch, uint32_t slot);
    void Open(const Run& run);
    bool RunHidden(const Run& run);
    uint64_t SightKey(uint32_t index) const;
    void SortKeys();
    // False when a corner of the box around the vertices is not wholly
    // between the near and the far plane.
    static bool CornersOfBox(const WindowRows& rows, std::span<const Vertex> vertices,
                             BoxCorners& corners);
    static Footprint PrintOf(const Batch& batch, const ScreenCorner (&corners)[4]);
    static Footprint PrintOf(const Batch& batch, const BoxCorners& corners);
    // The draw's corners as made, around the quad.
    std::array<const Vertex*, 4> Around(const Sight& sight) const;
    void EdgeKeys(const Sight& sight, SharedEdges::Key (&keys)[4]) const;
    // Front to back, before the whole picture is painted: left out, or
    // painted, or left for the second look.
    void FirstLook(Sight& sight, uint32_t index, const TexelLookup& texels);
    // Against the whole picture: left out.
    bool SecondLook(Sight& sight);
    // Against the planes painted over the sight's box.
    bool PlanesHide(Sight& sight);
    // Every pixel GL may give the quad, then along each edge that a nearer
    // quad shares, that one's plane counts as covering it. Before the whole
    // picture is painted, one behind such a quad waits for it.
    bool HiddenNow(Sight& sight, bool painted);
    int32_t Witness(Sight& sight);
    bool ShowsAtWitness(Sight& sight);
    // The one plane its witness holds, if any; of a quad painted, whether
    // that is its own still.
    const DepthPlane* WitnessPlane(Sight& sight);
    bool HoldsOwnPlane(Sight& sight);
    bool Inside(const QuadOutline& outline, int column, int row) const;
    // The sight lies behind the plane wherever GL may give it a pixel; or
    // it lies behind it but along an edge in the plane (`touching`), near
    // which no pixel centre lies so close that GL's rounding decides.
    bool BehindPlane(Sight& sight, const DepthPlane& plane, bool& touching);
    bool TouchesClear(Sight& sight, const DepthPlane& plane, int edge);
    // Of a flat quad, the plane of a quad painted nearer that shares the
    // edge (its key `key`) and covers the sight near it but within `snap`
    // of its line; null without one.
    const DepthPlane* Meeting(const Sight& sight, const QuadOutline& outline, int edge,
                              const SharedEdges::Key& key, double& snap, double& parting) const;
    size_t TotalDraws() const;
    void Paint(Sight& sight, uint32_t index);
    // Sends a batch's draws that stay nearest first where no two of them
    // could meet at one depth, those that need no alpha test first.
    void Order(Entry& entry, size_t firstSight, const TexelLookup& texels);
    // Links the places of the kept draws that must keep their order.
    void Link();
    // Keeps the draws in `kept`, in that order.
    void Keep(Entry& entry, const std::vector<size_t>& kept, size_t alphaFree);
    // Of a pixel draw: the box around its vertices.
    PixelBox Cover(const DrawCall& call, const Vertex* vertices, size_t count) const;
    size_t Scene() const { return m_Scenes.empty() ? 0 : m_Scenes.size() - 1; }

    int m_TargetWidth = 0;
    int m_TargetHeight = 0;
    PixelBox m_Clip;
    std::vector<SceneSpace> m_Scenes;
    // Per space: model-view times projection, in double.
    std::vector<std::array<double, 16>> m_Combined;
    // Per space: the same as rows of a corner's window numbers.
    std::vector<WindowRows> m_Windows;
    std::vector<Entry> m_Batches;
    size_t m_Used = 0;
    bool m_Joining = true;
    HiddenSearch m_Search = HiddenSearch::PerPixel;
    // How far a pixel centre may lie from an edge's line, either side, for
    // GL's rounding to decide whether the edge's quad has it.
    double m_Snap = kPaintedInside;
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
    // Reused by the search by pixels.
    std::vector<Sight> m_Sights;
    std::vector<QuadOutline> m_Outlines;
    std::vector<Run> m_Runs;
    // Of the outlines and the runs, the first so many are this frame's; the
    // rest stay from frames before, to be written over without being
    // cleared first.
    size_t m_OutlinesMade = 0;
    size_t m_RunsMade = 0;
    // The runs and the sights seen at once under their depths, sorted; the
    // sights of runs opened, nearest on top; the sights in the order
    // looked at.
    std::vector<uint64_t> m_Keys;
    std::vector<uint64_t> m_SortedKeys;
    std::vector<uint32_t> m_Counts;
    std::vector<uint64_t> m_Opened;
    std::vector<uint32_t> m_Looked;
    GLuint m_LastTexture = 0;
    const OpaqueTexels* m_LastTexels = nullptr;
    // Per batch, where its draws start among the draws gathered; per draw
    // gathered, its sight, or none for one left out with its run.
    std::vector<size_t> m_FirstSight;
    static constexpr uint32_t kUnseen = ~uint32_t{0};
    std::vector<uint32_t> m_SightOf;
    PixelDepths m_Pixels;
    SharedEdges m_Edges;
    std::vector<Vertex> m_Ordered;
    std::vector<size_t> m_OrderedStarts;
    struct Ordering;
    std::unique_ptr<Ordering> m_Ordering;
};

} // namespace Brakko
