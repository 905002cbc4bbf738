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
//
// Before the batches go out, the search for hidden draws (search/) thins
// them out and orders them: the queue hands it the batches, the spaces of
// their 3D draws and the target.

#include "draws/DrawCall.h"
#include "draws/Footprint.h"
#include "draws/OpaqueTexels.h"
#include "draws/PixelBox.h"
#include "draws/Spaces.h"
#include "draws/Vertex.h"
#include "renderer/RendererCounts.h"
#include "search/SearchPayoff.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Brakko {

class PerPixelSearch;
class PerTileSearch;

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

    // Runs the search asked for (see search/): leaves out the 3D draws
    // that cannot show, asking `texels` which texels of a texture are
    // opaque, and sends the opaque ones that stay nearest first wherever
    // that changes no pixel. Under None it changes nothing; under
    // NoneReversed it turns each run of opaque, depth-writing batches in
    // a row last first; under WherePays it searches as PerPixel, or
    // changes nothing as None while the search does not pay.
    // `frameEnds`: nothing will be drawn before the next clear.
    void DropHidden(const TexelLookup& texels, bool frameEnds);
    bool Joining() const { return m_Joining; }
    // The batches go to GL as made: no search will change them, so those
    // queued so far may go before the flush (see SentAhead).
    bool GoesAsMade() const { return m_Joining && SearchNow() == HiddenSearch::None; }
    // The vertices of the batches queued.
    size_t QueuedVertices() const { return m_Vertices; }
    void SetHiddenSearch(HiddenSearch search);
    // GL snaps corners to this many bits of a pixel.
    void SetSubpixelBits(int bits);

    // The call must be normalized; its vertices are in its space.
    void Add(const DrawCall& call, const Vertex* vertices, size_t count);

    // The batches in the order they go to GL, and the spaces they use.
    size_t Size() const { return m_Used; }
    const Batch& At(size_t index) const { return m_Batches[index]; }
    const SceneSpace& Scene(size_t index) const { return m_Spaces[index].scene; }
    // Empties the queue; the buffers stay for the next frame.
    void Clear();
    // Empties the queue whose batches went to GL ahead of the flush while
    // it went as made; the next DropHidden still weighs their 3D draws.
    void SentAhead();

private:
    // What the queue knows of a batch besides what GL gets.
    struct Entry {
        // A pixel batch whose draws all lie inside their own clips: any
        // scissor around them gives the same pixels.
        bool scissorFree = false;
        // Of its first draws, where their pixels may land, and the box
        // around those.
        std::vector<Footprint> footprints;
        PixelBox bounds;
    };

    // Where a draw's pixels may land, of the part GL does not clip away.
    Footprint Measure(const DrawCall& call, size_t scene, const PixelBox& scissor,
                      const Vertex* vertices, size_t count) const;
    // Measures the draws of the batch not measured yet.
    void Measure(size_t index);
    // The batch the draw may join; Size() when there is none.
    size_t Destination(const DrawCall& call, const PixelBox& cover, bool inside,
                       const Vertex* vertices, size_t count);
    bool Fits(size_t index, const DrawCall& call, const PixelBox& cover, bool inside);
    // True when the draw may go in front of every batch after `from`.
    bool MovesPast(const Footprint& draw, size_t from);
    size_t Append(const DrawCall& call, bool inside);
    void ReverseOpaqueRuns();
    // The search in force for the draws queued now: WherePays is PerPixel
    // or None.
    HiddenSearch SearchNow() const;
    size_t DepthTestedDraws() const;
    size_t CurrentScene() const { return m_Spaces.empty() ? 0 : m_Spaces.size() - 1; }

    int m_TargetWidth = 0;
    int m_TargetHeight = 0;
    PixelBox m_Clip;
    std::vector<DrawSpace> m_Spaces;
    // The batches, and beside them what the queue knows of each; the first
    // m_Used are queued, the rest keep their room for later frames.
    std::vector<Batch> m_Batches;
    std::vector<Entry> m_Entries;
    size_t m_Used = 0;
    size_t m_Vertices = 0;
    // Depth-tested 3D draws sent ahead since the last DropHidden.
    size_t m_SentAhead = 0;
    bool m_Joining = true;
    HiddenSearch m_Search = HiddenSearch::WherePays;
    SearchPayoff m_Payoff;
    // Reused by Measure: a draw's corners in clip space.
    mutable std::vector<ClipPoint> m_Points;
    std::unique_ptr<PerPixelSearch> m_PixelSearch;
    std::unique_ptr<PerTileSearch> m_TileSearch;
};

} // namespace Brakko
