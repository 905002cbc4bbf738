#pragma once

// Turning a loaded asset project's splines, animations, tilesets, parameter
// tables and value tables into their BAsset objects, and deleting them
// again. The objects become the assets' handles in the loader; whoever
// builds them deletes them through DeleteAssetKinds before the loader
// forgets the assets.

#include "frame/BAsset.h"
#include "frame/BAssetLoader.h"

namespace Brakko::Asset {

// In the order they are built and deleted.
inline constexpr int32_t kBuiltKinds[] = {kSpline, kAnimation, kTileset, kParameterTable,
                                          kValueTable};

// Every animation is also added to `animations`, whose index becomes its id.
void BuildAssetKinds(IAssetLoader& loader, AnimationList& animations);
// Deletes the objects behind the handles of the built kinds and clears the
// handles.
void DeleteAssetKinds(IAssetLoader& loader);

} // namespace Brakko::Asset
