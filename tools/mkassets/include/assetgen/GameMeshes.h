#pragma once

// The game's four meshes as file bytes, in the units' local space: origin
// at the centre of the cell's floor, z up, +x forward, x and y within
// +-0.45. Units draw them with their world matrix only.

#include <string>

namespace assetgen {

// An untextured figure about 0.8 high, its face towards +x; every face
// carries its colours, since the player is drawn without a texture.
std::string PlayerT3D();
// The cube (-0.45..0.45)^2 x (0..0.9), every face showing tile section 7.
std::string BoxT3D();
// Spikes on a thin base, all below z = 0.5, so a lowered trap sinks under
// the floor.
std::string SpikeTrapMD3();
// An octahedron about 0.5 wide around z = 0.35, its texture coordinates in
// the middle of tile section 11: pick-ups set no texture and may draw with
// the tile texture still bound.
std::string DiamondMD3();

} // namespace assetgen
