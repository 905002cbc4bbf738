#pragma once

// What the GL renderer counts of its own work for the tests and the
// benchmarks, and the entry points through which its module hands that
// out to a program that loads it.

#include <cstddef>
#include <cstdint>

namespace Brakko {

// A frame's depth-tested 3D draws: how many were made, how many reached GL
// and how many of those left a pixel in the finished frame. Taking it
// draws every draw sent once more at the frame's end, so it is counted
// only when asked for.
struct DrawCensus {
    uint64_t made = 0;
    uint64_t sent = 0;
    // Drawn again against the finished frame's depth, with the depth test
    // asking for equal depth (at most that depth for draws that write
    // none) and the alpha test of the draw, a draw that passes any sample.
    uint64_t shown = 0;
    // The fragments the draws sent rasterise, with neither the depth nor
    // the alpha test, and the pixels of the target.
    uint64_t fragments = 0;
    uint64_t pixels = 0;
};

// How the renderer finds the 3D draws that cannot show. PerPixel is what
// it does; PerTile is the coarser search it did before, kept so that a
// benchmark can weigh the two in one run: tiles of 8 x 8 pixels held
// against the nearest corner of a draw's box, the draws that stay sent in
// the order they were made, alpha tests as asked.
// None looks for nothing: every draw goes to GL in the order made, draws
// in a row that ask for one GL state in one call, alpha tests as asked;
// the picture the searches are held against. NoneReversed is None with
// each run of opaque, depth-writing draws in a row sent last first: where
// its picture and None's differ, two draws meet at exactly one depth and
// only their order decides which shows. WherePays, the renderer's own,
// is PerPixel while it pays and None for a rest after a frame where it
// left out little (search/SearchPayoff.h): each of its frames is one of
// theirs.
enum class HiddenSearch { PerPixel, PerTile, None, NoneReversed, WherePays };

// While a frame goes to GL as made (None, and WherePays at rest), its
// batches go and are flushed whenever this many vertices are queued, so that
// the driver's rasteriser threads draw them while the frame is still being
// made; a frame searched waits for its end, where the search sees it whole.
inline constexpr size_t kVerticesSentAhead = 2400;

// The module's exports besides "GetInterface".
inline constexpr const char* kDrawCallCountExport = "DrawCallCount";
using DrawCallCountFunction = uint64_t (*)();
// Turns the census of every frame on or off.
inline constexpr const char* kCountDrawsShownExport = "CountDrawsShown";
using CountDrawsShownFunction = void (*)(bool on);
// The census of the last finished frame; false when none was taken.
inline constexpr const char* kLastDrawCensusExport = "LastDrawCensus";
using LastDrawCensusFunction = bool (*)(DrawCensus* census);
// Clears the target and draws only the draws the last census found shown,
// as they were sent: what that frame must cost GL at the least.
inline constexpr const char* kReplayShownDrawsExport = "ReplayShownDraws";
using ReplayShownDrawsFunction = void (*)();
// The time spent looking for hidden draws and ordering the rest, in
// nanoseconds of a steady clock, since the module loaded.
inline constexpr const char* kSearchNanosecondsExport = "SearchNanoseconds";
using SearchNanosecondsFunction = uint64_t (*)();
inline constexpr const char* kUseHiddenSearchExport = "UseHiddenSearch";
using UseHiddenSearchFunction = void (*)(HiddenSearch search);

} // namespace Brakko
