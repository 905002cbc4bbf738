// The search for hidden draws, pixel by pixel.
//
// What it is for. A level is thousands of quads, most of them behind
// others. Before the queue goes to GL, its depth-tested 3D draws are held
// against a picture of the frame's depths, and those that cannot leave a
// pixel are left out: drawn before what covers them they would be painted
// over, drawn after it they fail the depth test, so either way they leave
// no trace. The opaque draws that stay then go to GL nearest first where
// that changes no pixel, so that GL's depth test rejects what lies behind
// before it is shaded.
//
// Its words, in the field's terms where they have them:
// - An occluder is an opaque, depth-writing quad wholly between the near
//   and the far plane, however GL rounds, whose texels pass the alpha test
//   at every pixel it paints (Occluders.h): it paints the depth picture
//   (PixelDepths.h), per tile of 8 x 8 pixels a coverage mask of the pixels
//   painted and the planes that hold them.
// - An occludee is any depth-tested 3D draw held against the picture: a
//   candidate, measured into a footprint (the box of pixels GL may give it
//   and its depths there, draws/Footprint.h) and, of a quad, its corners and
//   outline (QuadOutline.h). A quad is occludee first and occluder after.
// - A group is up to five draws made one after the other (a level's cell
//   draws its floor and its walls so), held against the picture by the box
//   around their vertices before any of them is measured: a
//   bounding-volume test.
// - A sample pixel is one whose centre lies surely inside a quad. Where it,
//   or a pixel three quarters of the way from it to a corner, is bare or
//   holds no plane nearer than the quad, the quad shows, and no test pixel
//   by pixel is needed.
// - Two quads share an edge when they were made with the very same two
//   corners (SharedEdges.h): GL transforms and snaps both alike, so every
//   pixel centre near that edge belongs to one of two quads on either side
//   of it, and to both or neither of two on one side, as far as each
//   reaches from the line. A tie is where two such quads meet at one
//   depth: a wall hanging below the floor it meets.
// - GL's slack (GLSlack, ScreenCorners.h): how far GL, which transforms in
//   float, may put a draw's corners from these, worked out in double, in
//   pixels and in window depth. It grows with the magnitudes of the
//   coordinates and of the space's matrices, and shrinks with w. A
//   triangle so thin that GL's corners may cross its opposite edge (a wall
//   seen edge-on) has no bound: GL may give its pixels any depth and any
//   texel.
// - Every test is conservative: it says hidden only where GL, however it
//   rounds, gives the draw no pixel that could show; where it cannot tell,
//   the draw is sent.
//
// The steps of Run, in order:
// 0. With more draws than the target has pixels the search cannot pay:
//    every draw goes as made.
// 1. CollectDraws: the depth-tested 3D draws of every batch, five at a
//    time. A group whose box lies wholly between the near and the far plane
//    is keyed by its nearest depth; every other draw is measured at once and
//    keyed by the middle of its depths.
// 2. At a frame's end, the opaque pixel draws after the last 3D batch paint
//    over everything, nearer than any depth (PaintLastPixelDraws).
// 3. PaintFrontToBack: the keys in depth order, with the draws of groups
//    split waiting in a heap by theirs. A group whose box lies behind every
//    plane painted over it is dropped whole when each of its draws is a
//    quad GL gives no depths nearer than its corners by as much as the box
//    lies behind at the least (GroupHidden); its draws are never measured:
//    a bound from their triangles' heights and the box's depth span serves
//    (QuadSlackInBox), and since it falls as they grow, the least height
//    it allows is found once for the group (LeastHeightWithin) and each
//    draw's triangles are held to that by their areas and longest edges
//    alone (QuadAtLeastAsHigh); only where they are lower are a draw's own
//    slopes worked out.
//    Any other is split, its draws measured with the slack of the box's
//    corners, which bounds theirs. A draw's corners that are the box's, bit
//    for bit (a cell's floor and walls share eight among twenty), are taken
//    from the box, worked out in the very order a quad's corners are. A
//    candidate behind the planes painted over its box is dropped
//    (BehindPaintedPlanes); an occluder that shows at a sample pixel paints
//    (PaintOccluder), and one that does not is first held against the
//    picture pixel by pixel (CoveredPixelByPixel).
// 4. DropHiddenInWholePicture: every candidate tested is held against the
//    whole picture. A draw hidden there stays hidden however many of those
//    that hide it were dropped themselves, for each of them lies nearer
//    still.
// 5. KeepWhatBlendsRead: a draw that blends and writes depth mixes with
//    the colour of what it is drawn over, and then rejects what lies
//    behind it: a draw made before it that it may be drawn over nearer
//    than the draw's farthest depth is kept, hidden or not, for what hides
//    it may come after the blend and fail the depth test there
//    (ReadByBlend). Such a group is never dropped whole, and the draws of
//    a batch that blends and writes depth are measured one by one.
// 6. OrderBatch: each batch keeps the draws not dropped; of an opaque
//    depth-writing batch, nearest first where no two of them could tie at a
//    pixel, those whose every texel any pixel may sample passes first and
//    without the alpha test (DrawOrder.h).
//
// What must hold:
// - No draw that would leave a pixel is dropped. Each rule below proves a
//   draw hidden under every rounding GL may make, or leaves it.
// - The vector paths give the scalar path's bits: two corners, edges or
//   pixel rows side by side (DoublePair), eight rows of a tile's mask at
//   once (TileBits), four pixels of a row or four crossings of a walk
//   along an edge (EdgeWalk) are each worked out as they would be alone,
//   in the same order of operations.
// - Nothing kept from frame to frame but room: every answer depends on the
//   frame's draws alone.
//
// Where GL's rounding is allowed for (Tolerances.h, ScreenCorners.h):
// - A quad is wholly between the near and the far plane only by more than
//   GL's rounding of its clip components: one in the near plane (seen from
//   an eye in it) may be clipped away, and paints nothing. A draw is
//   clipped away whole only where every vertex lies beyond one plane by
//   more than that rounding; one beyond it in double but within the
//   rounding may keep a sliver the measures miss, and counts as reaching
//   its whole scissor at every depth (ClippingOf).
// - A quad paints only pixel centres its reach inside its edges (Reach:
//   half a step of GL's snapping and its slack, kPaintedInside at least),
//   and counts as reaching as far beyond them. Footprints reach a pixel
//   beyond their corners and their slack.
// - A quad paints its plane lifted by as far as GL may give those pixels
//   depths behind it (Lift): its corners' depth slack, and its slope over
//   their slack and half a step. Every test against a painted plane so
//   reads an upper bound of GL's depth there.
// - An occludee is held at its depths lowered by its depth slack: its
//   corners', and what its triangles may carry past them to a pixel up to
//   half a step and its slack beyond an edge (AddTriangleSlack). A pixel
//   hides it only where nearer by kDepthMargin more; depths kept by GL in
//   24 bits and by the tiles in float are within kDepthRounding and
//   kFloatSlack of their planes.
// - A group's box carries the slack of its eight corners, which bounds
//   that of every draw inside it (its coordinates as large, its least w as
//   small, its corners as far out): its draws are measured with it. A
//   triangle inside it spans no more depth than the box, and its depth
//   changes by at most that span across its least height.
// - Along an edge shared with a nearer quad, pixel centres within its snap
//   of the line (half a step, kCornerRounding and its slack) may go to
//   either quad, and so may those where the two depths part by less than
//   kDepthRounding: the two take their depths there from the same corners,
//   so only where the nearer one surely has the pixel, inside its other
//   edges.
//
// Where the rules are: a group's box behind planes, GroupHidden; a quad
// behind a plane or along an edge in it, BehindPlane and
// EdgeClearOfSnapping; the sample pixels, VisibleAtSamples; a quad beside a
// nearer one along a shared edge, NearerSharingEdge, with the tie and the
// snap in PixelDepths::Hides; what an occluder paints, PaintOccluder, and
// how far its plane is lifted, Lift; a draw a later blend may read,
// ReadByBlend; GL's slack, SlackOf and AddTriangleSlack (ScreenCorners.h);
// the texels, TexelsOpaque (Occluders.h).

#include "PerPixelSearch.h"

#include "Occluders.h"
#include "Tolerances.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>

namespace Brakko {
namespace {

// Corners of a quad that are not on its edge `edge`.
constexpr int kAfter = 2;
constexpr int kBefore = 3;

// Groups of this many draws made one after the other are first held
// against the picture as one box, and the keys of groups have this bit. A
// level's cell draws its floor and its walls one after the other: five keep
// most groups to one cell, where three, four, six or more cost more in all.
constexpr size_t kGroupDraws = 5;
constexpr uint32_t kGroupKey = 0x80000000u;

// A corner GL snaps half a step across and down moves this many half steps.
constexpr double kSnapReach = 1.4142135623730951;

// The sample pixels lie three quarters of the way from the middle to each
// corner.
constexpr double kSampleReach = 0.75;

ScreenCorner Middle(const QuadOutline& outline) {
    ScreenCorner middle;
    for (int i = 0; i < 4; ++i) {
        middle.x += 0.25 * outline.Corner(i).x;
        middle.y += 0.25 * outline.Corner(i).y;
    }
    return middle;
}

// The pixels whose centres lie within a pixel of an edge.
PixelBox EdgeBox(const QuadOutline& outline, int edge) {
    const ScreenCorner& a = outline.Corner(edge);
    const ScreenCorner& b = outline.Corner((edge + 1) % 4);
    return {FloorIn(std::min(a.x, b.x)) - 1, FloorIn(std::min(a.y, b.y)) - 1,
            CeilIn(std::max(a.x, b.x)) + 1, CeilIn(std::max(a.y, b.y)) + 1};
}

// Tiles painted by one quad, and blocks of them, share its plane's record:
// the answer for the last plane asked serves them all.
template <class Ask> class LastAnswer {
public:
    explicit LastAnswer(Ask ask) : m_Ask(ask) {}
    bool operator()(const DepthPlane& plane) {
        if (&plane != m_Last) {
            m_Last = &plane;
            m_Answer = m_Ask(plane);
        }
        return m_Answer;
    }

private:
    Ask m_Ask;
    const DepthPlane* m_Last = nullptr;
    bool m_Answer = false;
};

// GL gives a draw's pixels the depths of its corners mixed as it mixes
// their places, so all that lies within the corners lies behind a plane at
// every pixel by at least the least they do, less what the plane changes
// over the distance GL's corners may lie from these.
// Corners that GL may put `reach` pixels away, and give depths `slack`
// nearer, than these.
double Beyond(const DepthPlane& plane, double reach, double slack) {
    return kDepthMargin + kDepthRounding + slack +
           (std::abs(plane.perX) + std::abs(plane.perY)) * reach;
}

template <size_t N>
bool CornersBehind(const ScreenCorner (&corners)[N], const DepthPlane& plane, double reach,
                   double slack, double (&behind)[N]) {
    const double beyond = Beyond(plane, reach, slack);
    bool all = true;
    for (size_t i = 0; i < N; ++i) {
        behind[i] = corners[i].depth - plane.At(corners[i].x, corners[i].y);
        all = all && behind[i] > beyond;
    }
    return all;
}

} // namespace

// GL rounds a corner to the nearest step of its snapping, and works out its
// corners in float where these are in double. Without a known step, no
// pixel near an edge is decided.
void PerPixelSearch::SetSubpixelBits(int bits) {
    const bool known = bits >= 2 && bits <= 16;
    m_HalfStep = known ? 0.5 / (1 << bits) : kPaintedInside;
    m_Snap = known ? m_HalfStep + kCornerRounding : kPaintedInside;
}

// With more draws than pixels the search cannot pay: it would measure
// every draw to leave out some of what GL, which draws few pixels of them,
// does about as fast. Then every draw goes as made.
void PerPixelSearch::Run(const QueuedDraws& queued, const TexelLookup& texels, bool frameEnds) {
    m_Queued = queued;
    m_DroppedPixels = 0;
    m_Work = Work();
    const size_t pixels =
        static_cast<size_t>(std::max(queued.targetWidth, 0)) * std::max(queued.targetHeight, 0);
    if (TotalDraws() > pixels) {
        return;
    }
    CollectDraws();
    if (m_CandidateOf.empty()) {
        return;
    }
    m_Depths.Reset(m_Queued.targetWidth, m_Queued.targetHeight);
    m_Edges.Clear(m_CandidateOf.size());
    if (frameEnds) {
        PaintLastPixelDraws(m_Queued.batches, m_Depths, texels);
    }
    m_Sort.Sort(m_Keys);
    PaintFrontToBack(texels);
    DropHiddenInWholePicture();
    KeepWhatBlendsRead();
    for (size_t i = 0; i < m_Queued.batches.size(); ++i) {
        OrderBatch(i, texels);
    }
    for (const Candidate& c : m_Candidates) {
        m_DroppedPixels += c.dropped ? PixelsIn(c.print.pixels) : 0;
    }
}

uint64_t PerPixelSearch::PixelsIn(const PixelBox& box) const {
    const PixelBox cut = box.Cut(Target());
    return cut.Empty() ? 0
                       : static_cast<uint64_t>(cut.right - cut.left) *
                             static_cast<uint64_t>(cut.bottom - cut.top);
}

void PerPixelSearch::CollectDraws() {
    m_Candidates.clear();
    m_CandidateOf.clear();
    m_GroupsMade = 0;
    m_Keys.clear();
    m_Split.clear();
    m_Tested.clear();
    m_Blends.clear();
    m_OutlinesMade = 0;
    // The depth picture keeps pointers to their planes: there is one for
    // every draw before the first is made.
    const size_t total = TotalDraws();
    if (m_Outlines.size() < total) {
        m_Outlines.resize(total);
    }
    m_Candidates.reserve(total);
    m_LastTexels = nullptr;
    const size_t batches = m_Queued.batches.size();
    m_FirstSlot.assign(batches + 1, 0);
    for (size_t i = 0; i < batches; ++i) {
        m_FirstSlot[i] = m_CandidateOf.size();
        const DrawCall& call = m_Queued.batches[i].call;
        if (call.space == Space::Scene && call.settings.depthTest) {
            CollectBatch(i);
        }
    }
    m_FirstSlot[batches] = m_CandidateOf.size();
}

size_t PerPixelSearch::TotalDraws() const {
    size_t draws = 0;
    for (const Batch& batch : m_Queued.batches) {
        draws += batch.starts.size();
    }
    return draws;
}

// A group of draws of a batch of triangles whose box lies wholly between
// the near and the far plane waits for its nearest depth, where it is
// dropped whole or split; any other draw is measured at once. Only a draw
// measured has a candidate.
void PerPixelSearch::CollectBatch(size_t batch) {
    const Batch& b = m_Queued.batches[batch];
    const DrawSpace* space = m_Queued.SpaceOf(b);
    const auto first = static_cast<uint32_t>(m_CandidateOf.size());
    const size_t count = b.starts.size();
    m_CandidateOf.resize(m_CandidateOf.size() + count, kNoCandidate);
    // Of a batch that blends and writes depth, every draw is measured, and
    // kept to hold the draws made before it against.
    const bool blends = b.call.settings.blend && b.call.settings.depthWrite;
    for (size_t draw = 0; draw < count; draw += kGroupDraws) {
        Group& group = NewGroup();
        group.batch = static_cast<uint32_t>(batch);
        group.first = first + static_cast<uint32_t>(draw);
        group.count = static_cast<uint32_t>(std::min(kGroupDraws, count - draw));
        const size_t end =
            draw + group.count < count ? b.starts[draw + group.count] : b.vertices.size();
        const std::span<const Vertex> vertices(b.vertices.data() + b.starts[draw],
                                               end - b.starts[draw]);
        if (!blends && b.call.primitive == Primitive::Triangles && space != nullptr &&
            group.count > 1 && CornersOfBox(space->window, vertices, group.corners)) {
            const Footprint print = FootprintOf(b, group.corners);
            group.box = print.pixels;
            group.farthest = print.farthest;
            m_Keys.push_back(
                DepthKey(print.nearest, kGroupKey | static_cast<uint32_t>(m_GroupsMade - 1)));
        } else {
            for (uint32_t slot = group.first; slot < group.first + group.count; ++slot) {
                const uint32_t index = NewCandidate(group.batch, slot);
                m_Keys.push_back(CandidateKey(index));
                const Candidate& c = m_Candidates[index];
                if (blends && !c.print.pixels.Empty()) {
                    m_Blends.push_back({c.batch, c.draw, c.print.pixels, c.print.nearest});
                }
            }
        }
    }
}

PerPixelSearch::Group& PerPixelSearch::NewGroup() {
    if (m_GroupsMade == m_Groups.size()) {
        m_Groups.emplace_back();
    }
    return m_Groups[m_GroupsMade++];
}

uint32_t PerPixelSearch::NewCandidate(uint32_t batch, uint32_t slot, const BoxCorners* box) {
    const auto index = static_cast<uint32_t>(m_Candidates.size());
    Candidate& candidate = m_Candidates.emplace_back();
    Measure(batch, slot - m_FirstSlot[batch], candidate, box);
    m_CandidateOf[slot] = index;
    return index;
}

uint64_t PerPixelSearch::CandidateKey(uint32_t index) const {
    const Candidate& candidate = m_Candidates[index];
    return DepthKey(0.5f * (candidate.print.nearest + candidate.print.farthest), index);
}

void PerPixelSearch::Measure(size_t batch, size_t draw, Candidate& c, const BoxCorners* box) {
    c.batch = static_cast<uint32_t>(batch);
    c.draw = static_cast<uint32_t>(draw);
    const Batch& b = m_Queued.batches[batch];
    const DrawSpace* space = m_Queued.SpaceOf(b);
    double ratio = 1.0;
    c.slack = GLSlack();
    c.isQuad =
        QuadCorners(b, draw, space, c.corners, ratio, c.slack, box, &m_Work.groupCornersWorkedOut);
    if (!c.isQuad) {
        const std::span<const Vertex> vertices = b.DrawVertices(draw);
        c.outline = kNoOutline;
        const Clipping clipping =
            space != nullptr ? ClippingOf(space->window, vertices) : Clipping::Partly;
        if (clipping == Clipping::Whole) {
            c.print.pixels = PixelBox();
            return;
        }
        // GL's rounding decides whether it leaves a sliver, anywhere in the
        // scissor and at any depth.
        if (clipping == Clipping::WithinRounding) {
            c.print.pixels = b.scissor;
            c.print.nearest = -kDepthMargin;
            c.print.farthest = 1.0f + kDepthMargin;
            return;
        }
        if (!BoxFootprint(b, vertices, space, c.print)) {
            c.print = MeasureFootprint(b.call, space, b.scissor, vertices.data(), vertices.size(),
                                       m_Queued.targetWidth, m_Queued.targetHeight, m_Points);
        }
        return;
    }
    c.slowest = static_cast<float>(SlowestTexels(ratio));
    AddTriangleSlack(c.corners, kSnapReach * m_HalfStep, c.slack);
    c.print = FootprintOf(b, c.corners, c.slack);
}

void PerPixelSearch::SplitGroup(const Group& group) {
    for (uint32_t slot = group.first; slot < group.first + group.count; ++slot) {
        m_Split.push_back(CandidateKey(NewCandidate(group.batch, slot, &group.corners)));
        std::push_heap(m_Split.begin(), m_Split.end(), std::greater<>());
    }
}

// Front to back, every quad that may paint and is not hidden already
// paints. One beside a nearer quad or plane it meets along an edge shows,
// if at all, only where little of it does: it paints no depth worth the
// work.
void PerPixelSearch::PaintFrontToBack(const TexelLookup& texels) {
    for (size_t next = 0; next < m_Keys.size() || !m_Split.empty();) {
        uint64_t key = 0;
        if (!m_Split.empty() && (next == m_Keys.size() || m_Split.front() < m_Keys[next])) {
            std::pop_heap(m_Split.begin(), m_Split.end(), std::greater<>());
            key = m_Split.back();
            m_Split.pop_back();
        } else {
            key = m_Keys[next++];
        }
        const auto index = static_cast<uint32_t>(key);
        if ((index & kGroupKey) == 0) {
            TestAndPaint(m_Candidates[index], index, texels);
            m_Tested.push_back(index);
            continue;
        }
        // A group dropped whole leaves its draws without candidates.
        const Group& group = m_Groups[index & ~kGroupKey];
        if (GroupHidden(group)) {
            m_DroppedPixels += PixelsIn(group.box);
        } else {
            SplitGroup(group);
        }
    }
}

// Drawn over a draw hidden at its pixels only by what is drawn after both,
// a draw that blends shows the colour the hidden one left: neither it nor
// a group may then be dropped (GroupHidden).
bool PerPixelSearch::ReadByBlend(uint32_t batch, uint32_t draw, const PixelBox& box,
                                 float farthest) const {
    for (const Blend& blend : m_Blends) {
        if ((blend.batch > batch || (blend.batch == batch && blend.draw > draw)) &&
            blend.nearest < farthest + kDepthMargin && box.Meets(blend.box)) {
            return true;
        }
    }
    return false;
}

void PerPixelSearch::KeepWhatBlendsRead() {
    if (m_Blends.empty()) {
        return;
    }
    for (Candidate& c : m_Candidates) {
        c.dropped = c.dropped && !ReadByBlend(c.batch, c.draw, c.print.pixels, c.print.farthest);
    }
}

void PerPixelSearch::DropHiddenInWholePicture() {
    for (const uint32_t index : m_Tested) {
        Candidate& candidate = m_Candidates[index];
        candidate.dropped = candidate.dropped || HiddenInWholePicture(candidate);
    }
    m_Work.tilesWalked = m_Depths.TilesWalked();
}

// Only a quad that may paint is worth more than the test of its box before
// the whole picture is there; one that shows at a sample pixel paints
// without a test pixel by pixel.
void PerPixelSearch::TestAndPaint(Candidate& c, uint32_t index, const TexelLookup& texels) {
    if (!c.isQuad) {
        c.dropped = BoxHidden(c);
        return;
    }
    // Its sample pixel painted in a plane it lies behind but along an edge
    // in it: it paints nothing worth the work, whatever its texels, and
    // waits for the whole picture before any walk over its tiles.
    const DepthPlane* held = PlaneAtSample(c);
    bool alongEdge = false;
    if (held != nullptr) {
        BehindPlane(c, *held, alongEdge);
    }
    if (alongEdge) {
        c.besideNearer = true;
        return;
    }
    c.dropped = BehindPaintedPlanes(c);
    if (c.dropped) {
        return;
    }
    if (!CanOcclude(c, texels)) {
        return;
    }
    // One that lies along an edge in a painted plane may share it with that
    // plane's quad too.
    if (c.edgePlane != nullptr || !VisibleAtSamples(c)) {
        c.dropped = CoveredPixelByPixel(c, false);
        if (c.dropped || c.besideNearer) {
            return;
        }
    }
    PaintOccluder(c, index);
}

// A quad painted whose sample pixel still holds its plane shows there: no
// plane it lies behind holds that pixel.
bool PerPixelSearch::HiddenInWholePicture(Candidate& c) {
    if (c.paintedPlane != nullptr && SampleHoldsOwnPlane(c)) {
        return false;
    }
    if (c.isQuad && BehindPaintedPlanes(c)) {
        return true;
    }
    if (c.isQuad && VisibleAtSamples(c)) {
        return false;
    }
    return CoveredPixelByPixel(c, true);
}

bool PerPixelSearch::CanOcclude(Candidate& c, const TexelLookup& texels) {
    return std::isfinite(c.slack.depth) && OpaqueDepth(m_Queued.batches[c.batch].call.settings) &&
           Outline(c) != nullptr && TexelsPassing(c, texels) != Texels::None;
}

bool PerPixelSearch::BoxHidden(const Candidate& c) const {
    return m_Depths.Hides(c.print.pixels, c.print.nearest);
}

bool PerPixelSearch::BehindPlane(Candidate& c, const DepthPlane& plane, bool& alongEdge) {
    double behind[4];
    if (CornersBehind(c.corners, plane, Reach(c), c.slack.depth, behind)) {
        return true;
    }
    // Against the plane of the quad that painted it: its corners on the
    // edge are that quad's.
    for (double& depth : behind) {
        depth += plane.lift;
    }
    const double margin = kDepthMargin + c.slack.depth + plane.lift;
    for (int e = 0; e < 4; ++e) {
        if (std::abs(behind[e]) <= kOnPlane && std::abs(behind[(e + 1) % 4]) <= kOnPlane &&
            behind[(e + kAfter) % 4] > margin && behind[(e + kBefore) % 4] > margin) {
            alongEdge = true;
            if (c.edgePlane == nullptr || !Coplanar(*c.edgePlane, plane)) {
                c.edgePlane = &plane;
                c.edgePlaneClear = EdgeClearOfSnapping(c, plane, e);
            }
            return c.edgePlaneClear;
        }
    }
    return false;
}

// Flat and parting from the plane fast enough that only pixels within its
// tie hold depths that close: beyond the tie the margin hides it, within
// the tie what is painted no farther than the plane does, and no pixel
// centre lies near enough the line for GL's rounding to decide.
bool PerPixelSearch::EdgeClearOfSnapping(Candidate& c, const DepthPlane& plane, int edge) {
    const QuadOutline* outline = Outline(c);
    if (outline == nullptr || !outline->Planar()) {
        return false;
    }
    const double parting =
        Length(outline->First().perX - plane.perX, outline->First().perY - plane.perY);
    if (!(parting * Reach(c) > kDepthMargin + kTieRounding + c.slack.depth + plane.lift)) {
        return false;
    }
    // Planes painted over it that part from it by other slopes ask again
    // with other reaches: no centre within a wider one lies within this,
    // and one within a narrower lies within it too.
    const double reach = Snap(c) + kDepthRounding / parting;
    if (reach <= c.clearOfEdge[edge] || reach >= c.centreNearEdge[edge]) {
        return reach <= c.clearOfEdge[edge];
    }
    const bool clear =
        PixelDepths::NoCentreNearEdge(*outline, edge, c.print.pixels.Cut(Target()), reach);
    (clear ? c.clearOfEdge : c.centreNearEdge)[edge] = reach;
    return clear;
}

bool PerPixelSearch::BehindPaintedPlanes(Candidate& c) {
    bool alongEdge = false;
    LastAnswer probe([&](const DepthPlane& plane) { return BehindPlane(c, plane, alongEdge); });
    return m_Depths.PlanesHide(c.print.pixels, probe);
}

// The box's corners lie behind every plane painted over it by more than
// their slack; then how far they lie behind at the least bounds how much
// nearer than its corners GL may give any of its draws' pixels.
bool PerPixelSearch::GroupHidden(const Group& group) {
    if (ReadByBlend(group.batch, static_cast<uint32_t>(group.first - m_FirstSlot[group.batch]),
                    group.box, group.farthest)) {
        return false;
    }
    const double reach = std::max(kPaintedInside, m_HalfStep + group.corners.slack.pixels);
    const double slack = group.corners.slack.depth;
    double least = INFINITY;
    LastAnswer probe([&group, reach, slack, &least](const DepthPlane& plane) {
        // Two corners at a time, each as plane.At gives it alone. Every
        // corner that counts lies behind by more than the slack, which is
        // no less than 0: the least of them is the same in any order.
        const double beyond = Beyond(plane, reach, 0.0);
        const BoxCorners& c = group.corners;
        DoublePair lowest = DoublePair{} + INFINITY;
        auto clear = lowest == lowest;
        for (int pair = 0; pair < 4; ++pair) {
            DoublePair x, y, depth;
            std::memcpy(&x, &c.x[2 * pair], sizeof x);
            std::memcpy(&y, &c.y[2 * pair], sizeof y);
            std::memcpy(&depth, &c.depth[2 * pair], sizeof depth);
            const DoublePair at =
                plane.base + plane.perX * (x - plane.x0) + plane.perY * (y - plane.y0);
            const DoublePair behind = depth - at - beyond;
            clear &= behind > slack;
            lowest = behind < lowest ? behind : lowest;
        }
        if ((clear[0] & clear[1]) == 0) {
            return false;
        }
        least = std::min({least, lowest[0], lowest[1]});
        return true;
    });
    return m_Depths.PlanesHide(group.box, probe) && DrawsWithinGroupSlack(group, least);
}

// Each draw of the group a quad whose depths GL keeps within `limit` of its
// corners.
bool PerPixelSearch::DrawsWithinGroupSlack(const Group& group, double limit) const {
    const Batch& batch = m_Queued.batches[group.batch];
    const DrawSpace* space = m_Queued.SpaceOf(batch);
    const size_t first = group.first - m_FirstSlot[group.batch];
    const BoxCorners& box = group.corners;
    const double span = box.farthest - box.nearest;
    const double snap = kSnapReach * m_HalfStep;
    const double height = LeastHeightWithin(span, box.slack, snap, limit);
    for (size_t draw = first; draw < first + group.count; ++draw) {
        // Triangles high enough serve most draws. Where they are not, the
        // bound from their heights lies beyond the limit too, and the quad's
        // own slack, which that bound holds, decides.
        if (space != nullptr &&
            QuadAtLeastAsHigh(batch, draw, *space, height, &box, &m_Work.groupCornersWorkedOut)) {
            continue;
        }
        ++m_Work.ownSlack;
        ScreenCorner corners[4];
        double ratio = 1.0;
        GLSlack slack;
        if (!QuadCorners(batch, draw, space, corners, ratio, slack, &group.corners,
                         &m_Work.groupCornersWorkedOut)) {
            return false;
        }
        AddTriangleSlack(corners, snap, slack);
        if (!(slack.depth < limit)) {
            return false;
        }
    }
    return true;
}

// A pixel of the sample is bare, or holds a plane no nearer than the quad
// by the margin there: pixels so far inside that no tie with a quad it
// shares an edge with reaches them, so no test pixel by pixel could hide
// it.
bool PerPixelSearch::VisibleAtSamples(Candidate& c) {
    const QuadOutline* outline = Outline(c);
    if (outline == nullptr) {
        return false;
    }
    const double margin = kDepthMargin + c.slack.depth;
    const auto shows = [&](int column, int row) {
        if (!m_Depths.PaintedAt(column, row)) {
            return true;
        }
        const DepthPlane* held = m_Depths.PlaneAt(column, row);
        return held != nullptr && outline->Lowest(column + 0.5, row + 0.5) <=
                                      held->At(column + 0.5, row + 0.5) + margin;
    };
    const int width = m_Queued.targetWidth;
    const int32_t sample = SamplePixel(c);
    if (sample >= 0 && shows(sample % width, sample / width)) {
        return true;
    }
    const ScreenCorner middle = Middle(*outline);
    for (int k = 0; k < 4; ++k) {
        const int column = FloorIn(middle.x + kSampleReach * (outline->Corner(k).x - middle.x));
        const int row = FloorIn(middle.y + kSampleReach * (outline->Corner(k).y - middle.y));
        if (CentreInside(*outline, Reach(c), column, row) && shows(column, row)) {
            return true;
        }
    }
    return false;
}

const DepthPlane* PerPixelSearch::PlaneAtSample(Candidate& c) {
    const int width = m_Queued.targetWidth;
    const int32_t sample = SamplePixel(c);
    return sample >= 0 ? m_Depths.PlaneAt(sample % width, sample / width) : nullptr;
}

bool PerPixelSearch::SampleHoldsOwnPlane(Candidate& c) {
    const DepthPlane* held = PlaneAtSample(c);
    return held != nullptr && (held == c.paintedPlane || Coplanar(*held, *c.paintedPlane));
}

// On the target, its centre inside every edge by more than the painted inset.
bool PerPixelSearch::CentreInside(const QuadOutline& outline, double inside, int column,
                                  int row) const {
    if (column < 0 || row < 0 || column >= m_Queued.targetWidth || row >= m_Queued.targetHeight) {
        return false;
    }
    for (int e = 0; e < 4; ++e) {
        if (!(outline.Edge(e).Distance(column + 0.5, row + 0.5) > inside + kSampleInside)) {
            return false;
        }
    }
    return true;
}

// The pixel nearest the middle of its corners, where its centre lies inside
// every edge by more than the painted inset.
int32_t PerPixelSearch::SamplePixel(Candidate& c) {
    if (c.sample != kSampleToFind) {
        return c.sample;
    }
    c.sample = kNoSample;
    const QuadOutline* outline = Outline(c);
    if (outline == nullptr) {
        return kNoSample;
    }
    const ScreenCorner middle = Middle(*outline);
    const int column = FloorIn(middle.x);
    const int row = FloorIn(middle.y);
    if (CentreInside(*outline, Reach(c), column, row)) {
        c.sample = row * m_Queued.targetWidth + column;
    }
    return c.sample;
}

// The test of every pixel settles most of what comes this far; the test of
// the box serves where it fails.
bool PerPixelSearch::CoveredPixelByPixel(Candidate& c, bool wholePicture) {
    const auto boxHidden = [&] { return BoxHidden(c); };
    const QuadOutline* outline = Outline(c);
    if (outline == nullptr) {
        return boxHidden();
    }
    PixelDepths::Region region;
    region.outline = outline;
    region.box = c.print.pixels;
    region.tieWidth = Reach(c);
    region.edgePlane = c.edgePlaneClear ? c.edgePlane : nullptr;
    SharedEdges::Key keys[4];
    if (outline->Planar()) {
        EdgeKeys(c, keys);
    }
    for (int edge = 0; edge < 4; ++edge) {
        region.inset[edge] = -Reach(c);
        if (outline->Planar()) {
            NearerSharingEdge(c, *outline, edge, keys[edge], region);
        }
    }
    for (int edge = 0; edge < 4; ++edge) {
        c.besideNearer = c.besideNearer || region.neighbourPlane[edge] != nullptr;
    }
    if (c.besideNearer && !wholePicture) {
        return boxHidden();
    }
    return m_Depths.Hides(region, kDepthMargin + c.slack.depth) || boxHidden();
}

// Quad `t`, painted, shares edge `e` of the candidate `s`, lies on the same
// side of it and nearer than `s` wherever `s` lies: its plane meets that of
// `s` along the edge and lies nearer at the corners of `s` away from it. GL
// gives a pixel near the edge to both quads or to neither, and there `s`
// lies behind that plane but for the pixels so near the line that GL's
// rounding decides: of its corners, and of two depths that part by less
// than GL computes them. Gives the region that plane, the quad, how near
// the line those pixels lie and how fast the two planes part.
void PerPixelSearch::NearerSharingEdge(const Candidate& s, const QuadOutline& a, int e,
                                       const SharedEdges::Key& key,
                                       PixelDepths::Region& region) const {
    const ScreenCorner& after = a.Corner((e + kAfter) % 4);
    const ScreenCorner& before = a.Corner((e + kBefore) % 4);
    m_Edges.ForEach(key, [&](uint32_t other, uint8_t f) {
        const Candidate& t = m_Candidates[other];
        if (region.neighbourPlane[e] != nullptr || &t == &s) {
            return;
        }
        const QuadOutline& b = m_Outlines[static_cast<size_t>(t.outline)];
        const OutlineEdge& shared = b.Edge(f);
        // It reaches well past the band along the edge where its plane
        // counts: GL gives it every pixel there that it gives this one.
        const double band = 2.0 * (Reach(s) + Reach(t));
        const ScreenCorner& farAfter = b.Corner((f + kAfter) % 4);
        const ScreenCorner& farBefore = b.Corner((f + kBefore) % 4);
        if (b.Planar() && shared.Distance(farAfter.x, farAfter.y) > band &&
            shared.Distance(farBefore.x, farBefore.y) > band &&
            shared.Distance(after.x, after.y) > kAcross &&
            shared.Distance(before.x, before.y) > kAcross &&
            a.Lowest(after.x, after.y) >
                b.Highest(after.x, after.y) + kDepthMargin + s.slack.depth + t.paintedPlane->lift &&
            a.Lowest(before.x, before.y) > b.Highest(before.x, before.y) + kDepthMargin +
                                               s.slack.depth + t.paintedPlane->lift) {
            const double apart =
                Length(a.First().perX - b.First().perX, a.First().perY - b.First().perY);
            region.neighbourPlane[e] = t.paintedPlane;
            region.neighbour[e] = &b;
            region.neighbourEdge[e] = f;
            region.neighbourInside[e] = kSnapReach * m_HalfStep + kCornerRounding + t.slack.pixels;
            region.snap[e] = Snap(s) + kDepthRounding / apart;
            region.parting[e] = apart;
        }
    });
}

// A flat quad painted already beyond an edge, made with its corners, takes
// every pixel near the edge that this one does not, at the same depth: both
// paint right up to the line.
void PerPixelSearch::PaintOccluder(Candidate& s, uint32_t index) {
    const QuadOutline& a = m_Outlines[static_cast<size_t>(s.outline)];
    const auto region = [this](const Candidate& c) {
        const double reach = Reach(c);
        PixelDepths::Region r;
        r.outline = &m_Outlines[static_cast<size_t>(c.outline)];
        r.plane = c.paintedPlane;
        r.box = c.print.pixels;
        for (int edge = 0; edge < 4; ++edge) {
            r.inset[edge] = (c.paintedToLine >> edge & 1) != 0 ? 0.0 : reach;
        }
        return r;
    };
    const double lift = Lift(s, a);
    SharedEdges::Key keys[4];
    EdgeKeys(s, keys);
    for (int e = 0; e < 4 && a.Planar(); ++e) {
        m_Edges.ForEach(keys[e], [&](uint32_t other, uint8_t f) {
            Candidate& t = m_Candidates[other];
            const QuadOutline& b = m_Outlines[static_cast<size_t>(t.outline)];
            const ScreenCorner& after = b.Corner((f + kAfter) % 4);
            const ScreenCorner& before = b.Corner((f + kBefore) % 4);
            // It reaches well past the band along the line that it paints
            // when the two have pixel centres near it between them.
            const double band = 2.0 * Reach(t);
            const OutlineEdge& line = a.Edge(e);
            if (!b.Planar() || !(line.Distance(after.x, after.y) < -band) ||
                !(line.Distance(before.x, before.y) < -band) ||
                std::abs(a.First().At(after.x, after.y) - after.depth) > kFlat ||
                std::abs(a.First().At(before.x, before.y) - before.depth) > kFlat) {
                return;
            }
            s.paintedToLine |= static_cast<uint8_t>(1 << e);
            if (s.paintedPlane == nullptr && Coplanar(b.First(), a.First()) &&
                t.paintedPlane->lift >= lift) {
                s.paintedPlane = t.paintedPlane;
            }
            if ((t.paintedToLine >> f & 1) == 0) {
                t.paintedToLine |= static_cast<uint8_t>(1 << f);
                PixelDepths::Region band = region(t);
                band.bandEdge = f;
                band.band = Reach(t);
                band.box = band.box.Cut(EdgeBox(b, f));
                m_Depths.PaintBand(band);
            }
        });
    }
    if (s.paintedPlane == nullptr) {
        s.lifted = a.First();
        s.lifted.base += lift;
        s.lifted.lift = lift;
        s.paintedPlane = &s.lifted;
    }
    m_Depths.Paint(region(s));
    for (int e = 0; e < 4; ++e) {
        m_Edges.Add(keys[e], index, static_cast<uint8_t>(e));
    }
}

// GL's depths at the pixels a quad paints lie at most this much farther
// than its planes there: its corners' depths are off by its slack, and
// their places by its slack and half a step of GL's snapping, which its
// planes' slopes turn into depth. Rounded up to a sixteenth of its power
// of two, so that quads side by side in one plane mostly paint one plane
// record.
double PerPixelSearch::Lift(const Candidate& c, const QuadOutline& outline) const {
    const auto steepest = [](const DepthPlane& plane) {
        return std::abs(plane.perX) + std::abs(plane.perY);
    };
    const double slope = outline.Planar()
                             ? steepest(outline.First())
                             : std::max(steepest(outline.First()), steepest(outline.Second()));
    const double lift = c.slack.corners + slope * (m_HalfStep + c.slack.pixels);
    int exponent = 0;
    std::frexp(lift, &exponent);
    const double step = std::ldexp(1.0, exponent - 4);
    return lift > 0.0 ? std::ceil(lift / step) * step : 0.0;
}

const QuadOutline* PerPixelSearch::MakeOutline(Candidate& c) {
    // Made in place: the outlines have room for every draw already.
    if (c.outline == kOutlineToMake) {
        c.outline = m_Outlines[m_OutlinesMade].Make(c.corners)
                        ? static_cast<int32_t>(m_OutlinesMade++)
                        : kNoOutline;
    }
    return c.outline >= 0 ? &m_Outlines[static_cast<size_t>(c.outline)] : nullptr;
}

const OpaqueTexels* PerPixelSearch::KnownTexels(uint32_t texture, const TexelLookup& texels) {
    if (texture != m_LastTexture || m_LastTexels == nullptr) {
        m_LastTexture = texture;
        m_LastTexels = texels(texture);
    }
    return m_LastTexels;
}

// Every texel that any pixel GL gives the draw may sample passes, or, of a
// quad with the nearest filter, every texel of the pixels it paints: the
// first lets it go without the alpha test, the second only lets it paint.
PerPixelSearch::Texels PerPixelSearch::TexelsPassing(Candidate& c, const TexelLookup& texels) {
    if (c.texels == Texels::Unknown) {
        const Batch& batch = m_Queued.batches[c.batch];
        const DrawCall& call = batch.call;
        const std::span<const Vertex> vertices = batch.DrawVertices(c.draw);
        const OpaqueTexels* known =
            call.settings.textured ? KnownTexels(call.texture, texels) : nullptr;
        // Of a draw other than a quad, nothing bounds how far GL may
        // carry its coordinates.
        if (!call.settings.textured ||
            TexelsOpaque(vertices, known, c.isQuad ? c.slack.stretch : INFINITY)) {
            c.texels = Texels::Everywhere;
        } else if (c.outline != kNoOutline &&
                   QuadTexelsOpaque(call, vertices.data(), Diagonal(c.corners), c.slowest, known)) {
            c.texels = Texels::WherePainted;
        } else {
            c.texels = Texels::None;
        }
    }
    return c.texels;
}

std::array<const Vertex*, 4> PerPixelSearch::Around(const Candidate& c) const {
    const Vertex* v = m_Queued.batches[c.batch].DrawVertices(c.draw).data();
    return {&v[0], &v[1], &v[5], &v[2]};
}

void PerPixelSearch::EdgeKeys(const Candidate& c, SharedEdges::Key (&keys)[4]) const {
    SharedEdges::KeysAround(m_Queued.batches[c.batch].scene, Around(c), keys);
}

// Most draws of a level have no candidate, their groups dropped whole: the
// walk over them reads their candidates by pointer, which the kept ones
// written meanwhile do not make it fetch again.
void PerPixelSearch::OrderBatch(size_t index, const TexelLookup& texels) {
    Batch& batch = m_Queued.batches[index];
    const size_t count = batch.starts.size();
    if (batch.call.space != Space::Scene || !batch.call.settings.depthTest || count == 0) {
        return;
    }
    m_Kept.clear();
    const uint32_t* const candidates = m_CandidateOf.data() + m_FirstSlot[index];
    for (const uint32_t* c = candidates; c != candidates + count; ++c) {
        if (*c != kNoCandidate && !m_Candidates[*c].dropped) {
            m_Kept.push_back(*c);
        }
    }
    m_Draws.clear();
    if (!OpaqueDepth(batch.call.settings)) {
        for (const uint32_t kept : m_Kept) {
            m_Draws.push_back(m_Candidates[kept].draw);
        }
        if (m_Draws.size() < count) {
            batch.Rearrange(m_Draws, 0, m_SpareVertices, m_SpareStarts);
        }
        return;
    }
    m_Order.Begin(m_Kept.size());
    for (uint32_t place = 0; place < m_Kept.size(); ++place) {
        Candidate& kept = m_Candidates[m_Kept[place]];
        if (!kept.print.pixels.Empty()) {
            m_Order.Place(place, kept.print, Outline(kept),
                          {m_HalfStep + kept.slack.pixels, kept.slack.depth});
        }
    }
    m_Order.Link();
    const bool alphaTested = batch.call.settings.textured &&
                             batch.call.settings.alphaTest != AlphaTest::None &&
                             !batch.call.settings.blend;
    const std::vector<uint32_t>& order = m_Order.Sort(
        alphaTested, [this](uint32_t place) { return m_Candidates[m_Kept[place]].print.nearest; },
        [&](uint32_t place) {
            return TexelsPassing(m_Candidates[m_Kept[place]], texels) != Texels::Everywhere;
        });
    size_t alphaFree = 0;
    for (const uint32_t place : order) {
        const size_t draw = m_Candidates[m_Kept[place]].draw;
        m_Draws.push_back(draw);
        if (alphaTested && !m_Order.AlphaTested(place)) {
            alphaFree += batch.DrawVertices(draw).size();
        }
    }
    const bool same =
        m_Draws.size() == count && alphaFree == 0 && std::is_sorted(m_Draws.begin(), m_Draws.end());
    if (!same) {
        batch.Rearrange(m_Draws, alphaFree, m_SpareVertices, m_SpareStarts);
    }
}

} // namespace Brakko
