/*
 * Builds asset objects from the XML elements an asset loader already holds and stores each as the
 * handle of its entry, so that later lookups by name or index find it. The loader must have read
 * its project first, since its counts and elements drive the loops. Animations are also copied
 * into the shared animation list, which gives them their ids. The loader does not delete handles,
 * so the delete pass has to run before the loader releases its entries.
 */
#include "frame/AssetKinds.h"

#include "XMLChildren.h"
#include "foundation/StringConversions.h"

namespace Brakko::Asset {

namespace {

using VQ::Strings::XMLElement;

BAsset* BuildSpline(const XMLElement& element) {
    auto* asset = new BAssetSpline(Spline());
    asset->GetSpline().Read(&element);
    return asset;
}

// The list stores a copy, so all frames must be in place before Add; a frame added to the asset
// afterwards would not be seen by anyone who plays the animation by its id.
BAsset* BuildAnimation(const XMLElement& element, AnimationList& animations) {
    auto* asset = new BAssetAnimation(SectionAnimation());
    ForEachChild(element, [asset](const XMLElement& child) {
        if (child.Name() == "Frame") {
            asset->GetAnimation().AddFrame(child.GetAttribute("Section"),
                                           VQ::StringToFloat(child.GetAttribute("Length")));
        }
    });
    asset->SetAnimationId(animations.Add(asset->GetAnimation()));
    return asset;
}

// A tile is animated when it has an "Animation", whatever it says.
BAsset* BuildTileset(const XMLElement& element) {
    auto* asset = new BAssetTileset;
    // A tile's index is its place among the "Tile" children; other children are skipped without
    // using up a number.
    ForEachChild(element, [asset](const XMLElement& child) {
        if (child.Name() != "Tile") {
            return;
        }
        const int32_t flags = VQ::StringToInt(child.GetAttribute("Type"));
        if (child.HasAttribute("Animation")) {
            asset->AddAnimatedTile(child.GetAttribute("Animation"), flags);
        } else {
            asset->AddSectionTile(child.GetAttribute("Section"), flags);
        }
    });
    return asset;
}

BAsset* BuildValueList(const XMLElement& element) {
    auto* asset = new BAssetValueList;
    for (size_t i = 0; i < element.AttributeCount(); ++i) {
        const std::string name = element.AttributeName(i);
        // "Name" is the key the loader files the asset under, not one of its values.
        if (name != "Name") {
            asset->Set(name, element.AttributeValue(i));
        }
    }
    return asset;
}

BAsset* BuildValueTable(const XMLElement& element) {
    auto* asset = new BAssetValueTable;
    uint32_t index = 0;
    // Values are numbered from 0 in child order whatever the child is called, so the third child
    // becomes entry 2.
    ForEachChild(element, [asset, &index](const XMLElement& child) {
        asset->Set(index++, child.Content());
    });
    return asset;
}

BAsset* Build(int32_t kind, const XMLElement* element, AnimationList& animations) {
    if (element == nullptr) {
        return nullptr;
    }
    switch (kind) {
    case kSpline:
        return BuildSpline(*element);
    case kAnimation:
        return BuildAnimation(*element, animations);
    case kTileset:
        return BuildTileset(*element);
    case kParameterTable:
        return BuildValueList(*element);
    // Every kind without a case of its own is read as a value table, so a new built kind needs a
    // case here.
    default:
        return BuildValueTable(*element);
    }
}

} // namespace

void BuildAssetKinds(IAssetLoader& loader, AnimationList& animations) {
    for (const int32_t kind : kBuiltKinds) {
        for (uint32_t index = 0; index < loader.Count(kind); ++index) {
            // SetHandle overwrites the old pointer without deleting it, so a second run needs
            // DeleteAssetKinds first.
            loader.SetHandle(kind, index, Build(kind, loader.Object(kind, index), animations));
        }
    }
}

void DeleteAssetKinds(IAssetLoader& loader) {
    for (const int32_t kind : kBuiltKinds) {
        for (uint32_t index = 0; index < loader.Count(kind); ++index) {
            delete loader.HandleByIndex(kind, index);
            // Clearing the handle keeps lookups from returning a deleted object and the loader
            // from reporting it as still allocated.
            loader.SetHandle(kind, index, nullptr);
        }
    }
}

} // namespace Brakko::Asset
