// Any file given to the asset loader as a project: loading, building the
// frame's asset kinds from it and deleting them again must end without a
// crash, a hang or a leak.

#include "../grafik/FuzzFile.h"
#include "frame/AssetKinds.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) {
        return 0;
    }
    const std::string& path = VQ::Graphic::fuzz::ScratchFile(".xml");
    static const VQ::Graphic::fuzz::ScratchCleanup cleanup(path);
    if (!VQ::Graphic::fuzz::WriteScratch(path, data, size)) {
        return 0;
    }
    Brakko::Asset::BAssetLoader loader;
    Brakko::Asset::AnimationList animations;
    if (loader.LoadAssetProject(path.c_str())) {
        Brakko::Asset::BuildAssetKinds(loader, animations);
        for (uint32_t index = 0; index < loader.Count(Brakko::Asset::kTileset); ++index) {
            auto* tiles = dynamic_cast<Brakko::Asset::BAssetTileset*>(
                loader.HandleByIndex(Brakko::Asset::kTileset, index));
            for (Brakko::Asset::TileEntry& tile : tiles->Entries()) {
                auto* animation =
                    loader.HandleByName(Brakko::Asset::kAnimation, tile.animation.c_str());
                tile.position.id =
                    animation != nullptr ? static_cast<uint32_t>(animation->Get("AnimationID")) : 0;
                animations.AdvanceAnimation(tile.position, 1e6f);
            }
        }
        Brakko::Asset::DeleteAssetKinds(loader);
    }
    return 0;
}
