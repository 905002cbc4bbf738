#pragma once

// The asset loader reads asset projects: XML files that list a program's
// assets by kind and name. It keeps a copy of every asset's element and a
// handle, the object somebody built for the asset later; it never makes or
// deletes those objects itself. The frame registers the one instance as the
// service "AssetLoader"; every other user finds it there.
//
// Assets of one kind are counted in ascending name order (plain byte-wise
// comparison), from 0; index 0xFFFFFFFF of Object stands for the kind's
// group element.

#include "foundation/Service.h"
#include "foundation/XMLElement.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Brakko::Asset {

class BAsset;

// The kinds, by the text of a group's "Type".
enum AssetType : int32_t {
    kImage = 1,
    kImageSection = 2,
    kAnimation = 3,
    kSound = 4,
    kFont = 5,
    kTextbase = 6,
    kMesh = 7,
    kSpline = 8,
    kGUIComponent = 9,
    kTileset = 10,
    kLayeredMap = 11,
    kParameterTable = 12,
    kValueTable = 13,
};

// The exact "Type" text's kind; 0 for any other text.
int32_t AssetTypeFromName(const std::string& type);

inline constexpr uint32_t kGroupElement = 0xFFFFFFFF;

class IAssetLoader : public VQ::IService {
public:
    // False, changing nothing, when the file does not read or holds no
    // "AssetProject"; a further project adds to what is there.
    virtual bool LoadAssetProject(const char* path) = 0;
    // Forgets every kind and asset; a handle still set is logged.
    virtual void ReleaseAll() = 0;
    virtual BAsset* HandleByIndex(int32_t kind, uint32_t index) const = 0;
    virtual BAsset* HandleByName(int32_t kind, const char* name) const = 0;
    virtual uint32_t Count(int32_t kind) const = 0;
    // The stored element, or the group element for kGroupElement; null when
    // the kind or index is unknown.
    virtual VQ::Strings::XMLElement* Object(int32_t kind, uint32_t index) const = 0;
    virtual void SetHandle(int32_t kind, uint32_t index, BAsset* handle) = 0;
    // "" when the asset or the attribute is missing. The text lives in one
    // buffer that the next call overwrites.
    virtual const char* Attribute(int32_t kind, uint32_t index, const char* name) = 0;
};

class BAssetLoader : public VQ::Service::ServiceImpl<IAssetLoader> {
public:
    // Made on first use, destroyed at program exit.
    static BAssetLoader* Instance();

    BAssetLoader() = default;
    BAssetLoader(const BAssetLoader&) = delete;
    BAssetLoader& operator=(const BAssetLoader&) = delete;
    ~BAssetLoader() override;

    bool LoadAssetProject(const char* path) override;
    void ReleaseAll() override;
    BAsset* HandleByIndex(int32_t kind, uint32_t index) const override;
    BAsset* HandleByName(int32_t kind, const char* name) const override;
    uint32_t Count(int32_t kind) const override;
    VQ::Strings::XMLElement* Object(int32_t kind, uint32_t index) const override;
    void SetHandle(int32_t kind, uint32_t index, BAsset* handle) override;
    const char* Attribute(int32_t kind, uint32_t index, const char* name) override;
    // "" for an unknown kind or index; a buffer of its own, as Attribute's.
    const char* AssetName(int32_t kind, uint32_t index) const;

private:
    struct AssetEntry {
        std::unique_ptr<VQ::Strings::XMLElement> element;
        BAsset* handle = nullptr;
    };
    struct AssetKindEntry {
        std::map<std::string, AssetEntry> assets;
        // A copy of the first group of the kind that was read.
        std::unique_ptr<VQ::Strings::XMLElement> group;
    };
    using KindMap = std::map<int32_t, AssetKindEntry>;

    void AddGroup(const VQ::Strings::XMLElement& group);
    void AddAsset(AssetKindEntry& kind, const VQ::Strings::XMLElement& element);
    const AssetKindEntry* FindKind(int32_t kind) const;
    // Null for an unknown kind or an index beyond the last asset.
    const std::pair<const std::string, AssetEntry>* At(int32_t kind, uint32_t index) const;

    KindMap m_Kinds;
};

} // namespace Brakko::Asset
