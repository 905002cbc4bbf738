#pragma once

// The search for the 3D draws of a frame that cannot leave a pixel, held
// against the frame's depths pixel by pixel, and the order in which the
// opaque ones that stay go to GL. PerPixelSearch.cpp explains the method.

#include "DepthKeys.h"
#include "DrawOrder.h"
#include "PixelDepths.h"
#include "QuadOutline.h"
#include "QueuedDraws.h"
#include "ScreenCorners.h"
#include "SharedEdges.h"
#include "Tolerances.h"
#include "draws/Footprint.h"
#include "draws/OpaqueTexels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Brakko {

class PerPixelSearch {
public:
    // GL snaps corners to this many bits of a pixel (GL_SUBPIXEL_BITS).
    void SetSubpixelBits(int bits);

    // Leaves out of the batches the depth-tested 3D draws that cannot show,
    // asking `texels` which texels of a texture are opaque, and sends the
    // opaque ones that stay nearest first wherever that changes no pixel.
    // `frameEnds`: nothing will be drawn before the next clear.
    void Run(const QueuedDraws& queued, const TexelLookup& texels, bool frameEnds);
    // Of the last run, the pixels of the boxes of the draws left out, cut to
    // the target: what GL was spared, at the most.
    uint64_t DroppedPixels() const { return m_DroppedPixels; }
    // Of the last run, the work of its costliest steps, counted where it
    // is done.
    struct Work {
        // Draws of groups found behind the picture whose depth slack, or a
        // bound of it, was worked out draw by draw.
        uint64_t ownSlack = 0;
        // Tiles the test pixel by pixel looked at, before and against the
        // whole picture.
        uint64_t tilesWalked = 0;
        // Corners of the draws of groups, found behind the picture or split,
        // worked out from their vertices, not taken from their group's box.
        uint64_t groupCornersWorkedOut = 0;
    };
    const Work& LastWork() const { return m_Work; }

private:
    // Of a draw's texels, those that pass the alpha test: every texel any
    // pixel GL gives it may sample, only those of the pixels it paints (a
    // quad drawn with the nearest filter from a part of its texture), or
    // not even those.
    enum class Texels : int8_t { Unknown, None, WherePainted, Everywhere };

    // A depth-tested 3D draw the search has measured: an occludee it may
    // drop, and, when it is a quad that may paint, an occluder.
    struct Candidate {
        Footprint print;
        // Of a quad of triangles wholly between the near and the far plane:
        // its corners, and the least change of texel per pixel across it
        // as a share of that along the diagonal of its box.
        ScreenCorner corners[4];
        GLSlack slack;
        float slowest = 1.0f;
        uint32_t batch = 0;
        uint32_t draw = 0;
        // Its outline among the outlines made, once made.
        int32_t outline = kOutlineToMake;
        // Which of the texels it may sample pass the alpha test.
        Texels texels = Texels::Unknown;
        // Per edge, painted right up to its line, as a flat neighbour with
        // the same corners on the other side paints the rest.
        uint8_t paintedToLine = 0;
        bool dropped = false;
        // It shares an edge with a quad painted nearer on the same side, or
        // lies behind a plane painted nearer but along an edge in it: it
        // paints nothing, and before the whole picture is painted it waits.
        bool besideNearer = false;
        // Its corners are known: it is a quad.
        bool isQuad = false;
        // Of one painted, the plane it painted in: its own lifted by as
        // far as GL's depths may lie behind it, or one as far of a quad
        // painted before in the same plane.
        const DepthPlane* paintedPlane = nullptr;
        DepthPlane lifted;
        // A pixel whose centre lies surely inside it, once looked for.
        int32_t sample = kSampleToFind;
        // The last plane it was found to lie behind but along an edge in
        // it, and whether no pixel centre lies near that edge.
        bool edgePlaneClear = false;
        const DepthPlane* edgePlane = nullptr;
        // Per edge, the widest reach from its line found to hold no pixel
        // centre, and the narrowest found to hold one.
        double clearOfEdge[4] = {-1.0, -1.0, -1.0, -1.0};
        double centreNearEdge[4] = {INFINITY, INFINITY, INFINITY, INFINITY};
    };
    static constexpr int32_t kOutlineToMake = -1;
    static constexpr int32_t kNoOutline = -2;
    static constexpr int32_t kSampleToFind = -1;
    static constexpr int32_t kNoSample = -2;

    // Consecutive draws of a batch, held against the picture as one box
    // before any of them is measured.
    struct Group {
        uint32_t batch = 0;
        // Its first draw's slot among the draws collected.
        uint32_t first = 0;
        uint32_t count = 0;
        PixelBox box;
        float farthest = 1.0f;
        BoxCorners corners;
    };
    // A draw that blends and writes depth: GL mixes it with the colour of
    // whatever it is drawn over, and then rejects what lies behind it.
    struct Blend {
        uint32_t batch = 0;
        uint32_t draw = 0;
        PixelBox box;
        float nearest = 0.0f;
    };

    // The steps of Run, in order.
    void CollectDraws();
    void CollectBatch(size_t batch);
    void PaintFrontToBack(const TexelLookup& texels);
    void DropHiddenInWholePicture();
    void KeepWhatBlendsRead();
    void OrderBatch(size_t batch, const TexelLookup& texels);

    Group& NewGroup();
    // Some draw that blends and writes depth, made after (batch, draw),
    // may be drawn over the box nearer than `farthest`.
    bool ReadByBlend(uint32_t batch, uint32_t draw, const PixelBox& box, float farthest) const;
    // The candidate of the draw in the slot, measured; of a draw of a
    // group, with the slack of the group's box (see QuadCorners).
    uint32_t NewCandidate(uint32_t batch, uint32_t slot, const BoxCorners* box = nullptr);
    void Measure(size_t batch, size_t draw, Candidate& candidate, const BoxCorners* box);
    uint64_t CandidateKey(uint32_t index) const;
    // Measures the draws of a group not hidden whole; they wait by depth
    // beside the keys to come.
    void SplitGroup(const Group& group);
    bool GroupHidden(const Group& group);
    bool DrawsWithinGroupSlack(const Group& group, double limit) const;

    // Front to back, before the whole picture is painted: dropped, or
    // painted, or left for the test against the whole picture.
    void TestAndPaint(Candidate& candidate, uint32_t index, const TexelLookup& texels);
    // Against the whole picture: hidden.
    bool HiddenInWholePicture(Candidate& candidate);
    // Behind the planes painted over its box.
    bool BehindPaintedPlanes(Candidate& candidate);
    // Every pixel GL may give the quad is painted nearer, where along each
    // edge that a nearer quad shares, that one's plane counts as covering
    // it. Before the whole picture is painted, one beside a nearer quad
    // waits for it.
    bool CoveredPixelByPixel(Candidate& candidate, bool wholePicture);
    bool CanOcclude(Candidate& candidate, const TexelLookup& texels);
    // Every pixel of its box is painted nearer than it may lie.
    bool BoxHidden(const Candidate& candidate) const;
    double Lift(const Candidate& candidate, const QuadOutline& outline) const;
    void PaintOccluder(Candidate& candidate, uint32_t index);

    // The quad lies behind the plane wherever GL may give it a pixel; or it
    // lies behind it but along an edge in the plane (`alongEdge`), near
    // which no pixel centre lies so close that GL's rounding decides.
    bool BehindPlane(Candidate& candidate, const DepthPlane& plane, bool& alongEdge);
    bool EdgeClearOfSnapping(Candidate& candidate, const DepthPlane& plane, int edge);
    // Of a flat quad, the plane of a quad painted nearer that shares the
    // edge (its key `key`), lies on the same side of it and covers the
    // candidate near it but within `snap` of its line; null without one.
    // Fills the region's record of the edge.
    void NearerSharingEdge(const Candidate& candidate, const QuadOutline& outline, int edge,
                           const SharedEdges::Key& key, PixelDepths::Region& region) const;

    // The sample pixel and the pixels three quarters of the way from it to
    // each corner.
    int32_t SamplePixel(Candidate& candidate);
    bool VisibleAtSamples(Candidate& candidate);
    // The one plane its sample pixel holds, if any; of a quad painted,
    // whether that is its own still.
    const DepthPlane* PlaneAtSample(Candidate& candidate);
    bool SampleHoldsOwnPlane(Candidate& candidate);
    bool CentreInside(const QuadOutline& outline, double inside, int column, int row) const;

    // The outline of a convex quad, made when first asked for; null for
    // any other draw.
    const QuadOutline* Outline(Candidate& candidate) {
        return candidate.outline >= 0 ? &m_Outlines[static_cast<size_t>(candidate.outline)]
                                      : MakeOutline(candidate);
    }
    const QuadOutline* MakeOutline(Candidate& candidate);
    const OpaqueTexels* KnownTexels(uint32_t texture, const TexelLookup& texels);
    Texels TexelsPassing(Candidate& candidate, const TexelLookup& texels);
    // The quad's corners as made, around it.
    std::array<const Vertex*, 4> Around(const Candidate& candidate) const;
    void EdgeKeys(const Candidate& candidate, SharedEdges::Key (&keys)[4]) const;
    size_t TotalDraws() const;
    PixelBox Target() const { return {0, 0, m_Queued.targetWidth, m_Queued.targetHeight}; }
    uint64_t PixelsIn(const PixelBox& box) const;

    // How far GL's edges of the candidate may lie from its outline's, and
    // how near an edge's line a pixel centre must lie for GL's rounding to
    // decide whether the edge's quad has it.
    double Reach(const Candidate& candidate) const {
        return std::max(kPaintedInside, m_HalfStep + candidate.slack.pixels);
    }
    double Snap(const Candidate& candidate) const { return m_Snap + candidate.slack.pixels; }
    // Half a step of GL's snapping, and that with the rounding of corners
    // besides the transform's.
    double m_HalfStep = kPaintedInside;
    double m_Snap = kPaintedInside;
    // The frame being searched.
    QueuedDraws m_Queued;
    uint64_t m_DroppedPixels = 0;
    // Counted by functions marked const as well.
    mutable Work m_Work;
    std::vector<Candidate> m_Candidates;
    std::vector<QuadOutline> m_Outlines;
    std::vector<Group> m_Groups;
    // Of the outlines and the groups, the first so many are this frame's;
    // the rest stay from frames before, to be written over without being
    // cleared first.
    size_t m_OutlinesMade = 0;
    size_t m_GroupsMade = 0;
    // The groups and the candidates measured at once under their depths,
    // sorted; the candidates of groups split, nearest on top; the
    // candidates in the order tested.
    std::vector<uint64_t> m_Keys;
    DepthSort m_Sort;
    std::vector<uint64_t> m_Split;
    std::vector<uint32_t> m_Tested;
    std::vector<Blend> m_Blends;
    uint32_t m_LastTexture = 0;
    const OpaqueTexels* m_LastTexels = nullptr;
    // Per batch, where its draws start among the draws collected; per draw
    // collected, its candidate, or none for one dropped with its group.
    std::vector<size_t> m_FirstSlot;
    static constexpr uint32_t kNoCandidate = ~uint32_t{0};
    std::vector<uint32_t> m_CandidateOf;
    PixelDepths m_Depths;
    SharedEdges m_Edges;
    // Room for measures of other draws.
    std::vector<ClipPoint> m_Points;
    // The order of a batch's kept draws, and room for its rearranging.
    std::vector<uint32_t> m_Kept;
    std::vector<size_t> m_Draws;
    DrawOrder m_Order;
    std::vector<Vertex> m_SpareVertices;
    std::vector<size_t> m_SpareStarts;
};

} // namespace Brakko
