#pragma once

// Every margin the search for hidden draws allows for GL's rounding and its
// own, each with why it is as large as it is. A rule that proves a draw
// hidden must hold however GL rounds, so each of these errs toward showing
// the draw: a quad paints less than it covers, a draw counts as reaching
// further and nearer than it does. The window depths' margin and the least
// w the measures trust (kDepthMargin, kNearestW) are the queue's as well
// (draws/Footprint.h).

namespace Brakko {

// How far inside a quad's edges a pixel's centre must lie to be painted,
// and how far beyond them GL may still give the quad a pixel, in pixels:
// GL snaps corners to a fraction of a pixel and transforms them in float.
inline constexpr double kPaintedInside = 0.05;

// GL transforms a point in float, through model-view times projection
// worked out in float too: each clip component is off by at most this many
// times the sum of the magnitudes of its terms (eight roundings of a
// float, and two to spare).
inline constexpr double kTransformRounding = 10.0 / 16777216.0;
// GL's divide by w, its viewport transform and its depth are off by at
// most this share of the magnitudes they work with.
inline constexpr double kWindowRounding = 4.0 / 16777216.0;

// GL's corners and the ones worked out here differ by less than this, in
// pixels, besides what the transform's rounding moves them. With the step GL snaps corners to, it
// bounds how near an edge's line a pixel centre must lie for GL's rounding to decide which side has
// it.
inline constexpr double kCornerRounding = 1e-4;

// A window depth kept is this close to the plane it was worked out from:
// GL keeps 24 bits of depth, and a tile keeps the depths of a plane in
// float.
inline constexpr double kDepthRounding = 5e-7;

// Along a row of a tile, a plane stepped in float from a value worked out
// in double stays this close to it.
inline constexpr float kFloatSlack = 2e-7f;

// How far from an edge two quads that meet there count as at one depth: as
// far as GL's pixels reach beyond the edge.
inline constexpr double kTieWidth = kPaintedInside;
// A depth kept for the tie is this close to the plane it lies in.
inline constexpr double kTieRounding = 1e-6;

// A corner this far across an edge's line lies on its far side for sure.
inline constexpr double kAcross = 1e-6;
// A corner this far inside an edge's line is none of the edge's ends, which
// lie on it but for rounding.
inline constexpr double kOffLine = 1e-3;
// A corner this close to a plane lies in it.
inline constexpr double kOnPlane = 1e-9;
// The fourth corner of a flat quad lies this close to the plane of the
// other three; farther, each triangle keeps its own.
inline constexpr double kFlat = 1e-9;
// A triangle's determinant or an edge's length below this: its corners lie
// on one line, with no plane or no direction.
inline constexpr double kOnLine = 1e-9;
// A quad of less area than this (twice its area, in square pixels) is no
// surface GL draws.
inline constexpr double kLeastArea = 1e-6;
// Planes of flat quads that lie in one plane, made from other corners,
// part by less than this per pixel and at a point.
inline constexpr double kCoplanarSlope = 1e-12;
inline constexpr double kCoplanarDepth = 1e-9;

// A sample pixel lies this much further inside than the pixels a quad
// paints.
inline constexpr double kSampleInside = 1e-6;

// Positions are cut to this many pixels either way before they become
// integers: far off any target, and well inside the range of an int.
inline constexpr double kFarOff = 1e7;

} // namespace Brakko
