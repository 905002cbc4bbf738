/*
 * Gathers draws into batches and readies them for GL. Add asks Destination for a queued batch that
 * can take the draw, or opens one through Append, and copies the vertices in. Destination relies
 * on Fits for the scissor and MovesPast for the order, and both read footprints that Measure fills
 * in when first needed. m_Entries runs beside m_Batches index for index, so code that adds or
 * reorders batches must keep the two in step. Target, clip and space are read as a draw is added,
 * so they must be set before it.
 */
#include "DrawQueue.h"

#include "search/PerPixelSearch.h"
#include "search/PerTileSearch.h"

#include <algorithm>

namespace Brakko {
namespace {

// How far back a draw looks for a batch of its kind, and how many draws of
// a batch it is weighed against one by one before their bounds decide.
constexpr size_t kSearchDepth = 16;
// Bounds the cost of MovesPast: a batch of 300 draws whose bounds meet the draw's counts as in the
// way, without comparing the 300 footprints.
constexpr size_t kDrawsWeighed = 256;

} // namespace

DrawQueue::DrawQueue()
    : m_PixelSearch(std::make_unique<PerPixelSearch>()),
      m_TileSearch(std::make_unique<PerTileSearch>()) {}
// Defined here because the header only declares the two search classes, and unique_ptr needs the
// complete types to delete them.
DrawQueue::~DrawQueue() = default;

// The clip falls back to the whole target, so a narrower one has to be set again after this.
// Batches already queued keep the scissor they were given.
void DrawQueue::SetTarget(int width, int height) {
    m_TargetWidth = width;
    m_TargetHeight = height;
    m_Clip = Target();
}

void DrawQueue::SetSubpixelBits(int bits) { m_PixelSearch->SetSubpixelBits(bits); }

// A new space gets a new index, and Destination joins 3D draws only within the current index.
// Setting an equal space again therefore must not add one, or draws that could share a batch would
// be split.
void DrawQueue::SetScene(const SceneSpace& space) {
    if (!m_Spaces.empty() && SameSpace(m_Spaces.back().scene, space)) {
        return;
    }
    m_Spaces.push_back(MakeDrawSpace(space));
}

PixelBox DrawQueue::SceneScissor(const SceneSpace& space) const {
    return ViewportBox(space.viewport, m_TargetWidth, m_TargetHeight);
}

// Only the first m_Used slots can hold anything, so only those are emptied. The slots themselves
// stay, and Append fills them again without new allocations.
void DrawQueue::Clear() {
    for (size_t i = 0; i < m_Used; ++i) {
        Batch& batch = m_Batches[i];
        batch.vertices.clear();
        batch.starts.clear();
        batch.alphaFree = 0;
        m_Entries[i].footprints.clear();
    }
    m_Used = 0;
    m_Vertices = 0;
    // The space in force stays for the draws to come.
    if (m_Spaces.size() > 1) {
        // The last space moves to index 0, which CurrentScene then returns. The indices held by
        // older batches would be wrong after this, so it may happen only once those batches are
        // gone.
        m_Spaces.erase(m_Spaces.begin(), m_Spaces.end() - 1);
    }
}

void DrawQueue::SentAhead() {
    // Counted before Clear, which sets m_Used to 0 and would leave nothing to count.
    m_SentAhead += DepthTestedDraws();
    Clear();
}

// Starts the weighing afresh, so that results gathered under an earlier setting do not decide for
// the new one.
void DrawQueue::SetHiddenSearch(HiddenSearch search) {
    m_Search = search;
    m_Payoff.Reset();
}

HiddenSearch DrawQueue::SearchNow() const {
    if (m_Search != HiddenSearch::WherePays) {
        return m_Search;
    }
    return m_Payoff.SearchNext() ? HiddenSearch::PerPixel : HiddenSearch::None;
}

// Counts draws, not batches: each entry in starts is one draw, so two depth-tested 3D batches of 3
// and 5 draws give 8.
size_t DrawQueue::DepthTestedDraws() const {
    size_t draws = 0;
    for (size_t i = 0; i < m_Used; ++i) {
        const Batch& batch = m_Batches[i];
        if (batch.call.space == Space::Scene && batch.call.settings.depthTest) {
            draws += batch.starts.size();
        }
    }
    return draws;
}

void DrawQueue::DropHidden(const TexelLookup& texels, bool frameEnds) {
    const QueuedDraws queued{{m_Batches.data(), m_Used}, m_Spaces, m_TargetWidth, m_TargetHeight};
    // Only frames with depth-tested 3D draws tell whether the search pays.
    const bool weighed =
        m_Search == HiddenSearch::WherePays && DepthTestedDraws() + m_SentAhead > 0;
    // Cleared only after the sum above has read it, so that draws sent ahead count towards a
    // single DropHidden.
    m_SentAhead = 0;
    switch (SearchNow()) {
    case HiddenSearch::PerPixel:
        m_PixelSearch->Run(queued, texels, frameEnds);
        if (weighed) {
            // Widened before multiplying, so that the pixel count is not worked out in int.
            m_Payoff.Searched(static_cast<uint64_t>(m_TargetWidth) * m_TargetHeight,
                              m_PixelSearch->DroppedPixels());
        }
        break;
    case HiddenSearch::PerTile:
        m_TileSearch->Run(
            queued,
            [this](size_t index) -> const std::vector<Footprint>& {
                // The tile search gets footprints on request, so batches it does not ask about are
                // not measured here. The reference stays good because no entry is added while the
                // search runs.
                Measure(index);
                return m_Entries[index].footprints;
            },
            texels, frameEnds);
        break;
    case HiddenSearch::None:
        if (weighed) {
            m_Payoff.Rested();
        }
        // Returns rather than breaks: the batches are unchanged, so the footprints measured so far
        // still match their draws.
        return;
    case HiddenSearch::NoneReversed:
        ReverseOpaqueRuns();
        break;
    // Not reached, as SearchNow turns WherePays into PerPixel or None.
    case HiddenSearch::WherePays:
        break;
    }
    // The batches may have lost draws or changed their order.
    for (size_t i = 0; i < m_Used; ++i) {
        // Footprints are matched to draws by position, so after a change an old one would describe
        // another draw. Measure makes them anew when they are next needed.
        m_Entries[i].footprints.clear();
        m_Entries[i].bounds = PixelBox();
    }
}

Footprint DrawQueue::Measure(const DrawCall& call, size_t scene, const PixelBox& scissor,
                             const Vertex* vertices, size_t count) const {
    return MeasureFootprint(call, scene < m_Spaces.size() ? &m_Spaces[scene] : nullptr, scissor,
                            vertices, count, m_TargetWidth, m_TargetHeight, m_Points);
}

// Picks up where the last call stopped: with 3 footprints and 5 draws it measures draws 3 and 4
// alone. This holds only while draws are added at the end, which is why DropHidden throws the
// footprints away.
void DrawQueue::Measure(size_t index) {
    const Batch& batch = m_Batches[index];
    Entry& entry = m_Entries[index];
    for (size_t draw = entry.footprints.size(); draw < batch.starts.size(); ++draw) {
        const std::span<const Vertex> vertices = batch.DrawVertices(draw);
        entry.footprints.push_back(
            Measure(batch.call, batch.scene, batch.scissor, vertices.data(), vertices.size()));
        entry.bounds = entry.bounds.Join(entry.footprints.back().pixels);
    }
}

void DrawQueue::Add(const DrawCall& call, const Vertex* vertices, size_t count) {
    if (count == 0) {
        return;
    }
    PixelBox cover;
    // Stays true for 3D draws, whose scissor comes from their space and not from the clip.
    bool inside = true;
    if (call.space == Space::Pixels) {
        cover = PixelCover(call, vertices, count, m_TargetWidth, m_TargetHeight);
        inside = m_Clip.Contains(cover);
    }
    const size_t found = Destination(call, cover, inside, vertices, count);
    Batch& batch = m_Batches[found < m_Used ? found : Append(call, inside)];
    // The start is noted before the vertices go in: a batch holding two quads of 6 vertices has
    // starts 0 and 6, and a third quad adds 12.
    batch.starts.push_back(batch.vertices.size());
    batch.vertices.insert(batch.vertices.end(), vertices, vertices + count);
    m_Vertices += count;
}

// Looks from the newest batch back and returns m_Used for "none". The first batch with the same
// call and, for 3D draws, the same space settles the matter: if it cannot take the draw, no older
// one is tried.
size_t DrawQueue::Destination(const DrawCall& call, const PixelBox& cover, bool inside,
                              const Vertex* vertices, size_t count) {
    if (!m_Joining) {
        return m_Used;
    }
    // Without a search only the batch just before may take the draw, so
    // that GL gets the draws in the order made; reversed, none does.
    const HiddenSearch search = SearchNow();
    const size_t depth = search == HiddenSearch::None           ? 1
                         : search == HiddenSearch::NoneReversed ? 0
                                                                : kSearchDepth;
    // With 20 batches and a depth of 16 this is 4, so batches 19 down to 4 are looked at. A depth
    // of 0 makes it m_Used, and the loop does not run.
    const size_t oldest = m_Used > depth ? m_Used - depth : 0;
    for (size_t i = m_Used; i-- > oldest;) {
        const Batch& batch = m_Batches[i];
        if (batch.call != call || (call.space == Space::Scene && batch.scene != CurrentScene())) {
            continue;
        }
        if (!Fits(i, call, cover, inside)) {
            return m_Used;
        }
        // Joining the last batch moves the draw past nothing, so the cost of measuring it is
        // spared.
        if (i + 1 < m_Used) {
            const PixelBox scissor =
                call.space == Space::Scene ? batch.scissor : (inside ? Target() : m_Clip);
            if (!MovesPast(Measure(call, CurrentScene(), scissor, vertices, count), i)) {
                return m_Used;
            }
        }
        // A draw cut to its clip makes the batch cut there too; its draws
        // all lie inside.
        Entry& entry = m_Entries[i];
        if (!inside && entry.scissorFree) {
            // Fits has just checked that the bounds of all draws in the batch lie inside m_Clip,
            // so narrowing the scissor cuts none of them.
            entry.scissorFree = false;
            m_Batches[i].scissor = m_Clip;
        }
        return i;
    }
    return m_Used;
}

// A pixel draw inside its clip fits a batch that any scissor around it
// would do for, or one cut to a rectangle around it; one that reaches out
// of its clip fits only a batch cut to that clip, or one that can be.
bool DrawQueue::Fits(size_t index, const DrawCall& call, const PixelBox& cover, bool inside) {
    // Destination has already matched the space, and the scissor of a 3D batch follows from that.
    if (call.space == Space::Scene) {
        return true;
    }
    const Batch& batch = m_Batches[index];
    const Entry& entry = m_Entries[index];
    if (inside) {
        return entry.scissorFree || batch.scissor.Contains(cover);
    }
    if (!entry.scissorFree) {
        return batch.scissor == m_Clip;
    }
    // Bounds cover only the measured draws, so the rest must be measured before the box can speak
    // for the whole batch.
    Measure(index);
    return m_Clip.Contains(entry.bounds);
}

// Checks from cheap to dear: batches whose bounds miss the draw are passed over, and only then is
// it compared footprint by footprint. One draw that does not commute is enough to refuse.
bool DrawQueue::MovesPast(const Footprint& draw, size_t from) {
    for (size_t i = from + 1; i < m_Used; ++i) {
        Measure(i);
        const Entry& entry = m_Entries[i];
        if (!draw.pixels.Meets(entry.bounds)) {
            continue;
        }
        if (entry.footprints.size() > kDrawsWeighed) {
            return false;
        }
        for (const Footprint& other : entry.footprints) {
            if (!Commute(draw, other)) {
                return false;
            }
        }
    }
    return true;
}

// Opaque batches A B, a blended C, then opaque D E become B A C E D: the blended one holds its
// place and nothing crosses it. Entries are reversed over the same range to stay beside their
// batches. With no opaque batch left, both ends of the run equal `end` and the loop stops.
void DrawQueue::ReverseOpaqueRuns() {
    const auto opaque = [](const Batch& batch) { return OpaqueDepth(batch.call.settings); };
    const auto end = m_Batches.begin() + static_cast<std::ptrdiff_t>(m_Used);
    for (auto first = m_Batches.begin(); first != end;) {
        first = std::find_if(first, end, opaque);
        const auto last = std::find_if_not(first, end, opaque);
        std::reverse(first, last);
        std::reverse(m_Entries.begin() + (first - m_Batches.begin()),
                     m_Entries.begin() + (last - m_Batches.begin()));
        first = last;
    }
}

// May grow both vectors, which invalidates references into them, so Add takes its reference to the
// batch only afterwards. A reused slot still has its old call, scissor and bounds, hence each is
// set again here.
size_t DrawQueue::Append(const DrawCall& call, bool inside) {
    if (m_Used == m_Batches.size()) {
        m_Batches.emplace_back();
        m_Entries.emplace_back();
    }
    const size_t index = m_Used++;
    Batch& batch = m_Batches[index];
    Entry& entry = m_Entries[index];
    batch.call = call;
    batch.scene = CurrentScene();
    entry.footprints.clear();
    entry.bounds = PixelBox();
    if (call.space == Space::Scene) {
        entry.scissorFree = false;
        batch.scissor = m_Spaces.empty() ? Target() : SceneScissor(m_Spaces[batch.scene].scene);
    } else {
        // A draw inside its clip starts with the whole target as scissor, which Destination may
        // narrow later; one that reaches out fixes the scissor to its clip at once.
        entry.scissorFree = inside;
        batch.scissor = inside ? Target() : m_Clip;
    }
    return index;
}

} // namespace Brakko
