/*
 * Reads an asset project into a table of kinds, each holding its group element and its assets by
 * name. An asset starts as a copy of its XML element with a null handle; other code then walks the
 * entries by count and index, builds an object from each element and stores it as the handle. From
 * then on lookups by name or index return that object. The loader owns the elements but not the
 * handles, so their owners must delete and clear them before the entries are released.
 */
#include "frame/BAssetLoader.h"

#include "XMLChildren.h"
#include "foundation/DebugLog.h"
#include "foundation/Environment.h"
#include "foundation/XML.h"
#include "foundation/XMLElement.h"

#include <cinttypes>
#include <iterator>

namespace Brakko::Asset {

namespace {

using VQ::Strings::XMLElement;

// The order fixes the type numbers, which are the index plus 1: "Image" is 1, "Spline" 8 and
// "ValueTable" 13. Inserting a name in the middle would shift all those after it away from the
// kind constants.
constexpr const char* kTypeNames[] = {
    "Image",  "ImageSection", "Animation", "Sound",       "Font",           "Textbase",  "Mesh",
    "Spline", "GUIComponent", "Tileset",   "Layered Map", "ParameterTable", "ValueTable"};

// The parsed document is gone when LoadAssetProject returns, so whatever is kept must be a copy
// with all its children.
std::unique_ptr<XMLElement> DeepCopy(const XMLElement& element) {
    return std::unique_ptr<XMLElement>(element.Clone(true));
}

} // namespace

int32_t AssetTypeFromName(const std::string& type) {
    for (size_t i = 0; i < std::size(kTypeNames); ++i) {
        if (type == kTypeNames[i]) {
            return static_cast<int32_t>(i + 1);
        }
    }
    return 0;
}

BAssetLoader* BAssetLoader::Instance() {
    static BAssetLoader loader;
    return &loader;
}

// A loader still registered at program exit takes its entry out first, so
// that nothing finds it after it is gone.
BAssetLoader::~BAssetLoader() {
    if (m_Environment != nullptr) {
        const std::string name = m_Environment->GetServiceName(this);
        if (!name.empty()) {
            m_Environment->RemoveService(name);
        }
    }
    ReleaseAll();
}

// Entries already present stay, so a second project is merged into the first. The result is true
// even when the project holds no usable group.
bool BAssetLoader::LoadAssetProject(const char* path) {
    VQ::Strings::XML document;
    if (path == nullptr || !document.Load(path)) {
        return false;
    }
    const XMLElement* project = document.FindElement("AssetProject");
    if (project == nullptr) {
        return false;
    }
    ForEachChild(*project, [this](const XMLElement& child) {
        if (child.Name() == "AssetGroup") {
            AddGroup(child);
        }
    });
    return true;
}

// A group without children stores nothing, not even its kind.
void BAssetLoader::AddGroup(const XMLElement& group) {
    const int32_t kind = AssetTypeFromName(group.GetAttribute("Type"));
    if (kind == 0) {
        return;
    }
    ForEachChild(group, [&](const XMLElement& element) {
        AssetKindEntry& entry = m_Kinds[kind];
        // Only the first group of a kind is kept as its element; later groups of the same type add
        // their assets, but their own attributes are not stored.
        if (entry.group == nullptr) {
            entry.group = DeepCopy(group);
        }
        AddAsset(entry, element);
    });
}

// Names are unique within a kind. For a duplicate the later element replaces the earlier one after
// a log line, and the handle returns to null, so projects should be loaded before handles are set.
void BAssetLoader::AddAsset(AssetKindEntry& kind, const XMLElement& element) {
    const std::string name = element.GetAttribute("Name");
    AssetEntry& entry = kind.assets[name];
    if (entry.element != nullptr) {
        LogErrorToViewer("Asset Info was already allocated! (%" PRIxPTR ") for %s",
                         reinterpret_cast<uintptr_t>(entry.element.get()), name.c_str());
    }
    entry.element = DeepCopy(element);
    entry.handle = nullptr;
}

// The handle objects belong to whoever set them: they are only reported.
void BAssetLoader::ReleaseAll() {
    for (auto& [kind, entry] : m_Kinds) {
        entry.group.reset();
        for (auto& [name, asset] : entry.assets) {
            if (asset.handle != nullptr) {
                LogErrorToViewer("Asset %s is still allocated!", name.c_str());
            }
            asset.element.reset();
        }
    }
    m_Kinds.clear();
}

const BAssetLoader::AssetKindEntry* BAssetLoader::FindKind(int32_t kind) const {
    const auto found = m_Kinds.find(kind);
    return found != m_Kinds.end() ? &found->second : nullptr;
}

// The index is a position in the container, not in the document, and adding an asset can shift it;
// keep the name rather than the index across a load. The pointer is into the container and ends
// with its entry.
const std::pair<const std::string, BAssetLoader::AssetEntry>*
BAssetLoader::At(int32_t kind, uint32_t index) const {
    const AssetKindEntry* entry = FindKind(kind);
    if (entry == nullptr || index >= entry->assets.size()) {
        return nullptr;
    }
    return &*std::next(entry->assets.begin(), index);
}

BAsset* BAssetLoader::HandleByIndex(int32_t kind, uint32_t index) const {
    const auto* asset = At(kind, index);
    return asset != nullptr ? asset->second.handle : nullptr;
}

BAsset* BAssetLoader::HandleByName(int32_t kind, const char* name) const {
    const AssetKindEntry* entry = FindKind(kind);
    // The null test must come before the search, which makes a string from the name.
    if (entry == nullptr || name == nullptr) {
        return nullptr;
    }
    const auto found = entry->assets.find(name);
    return found != entry->assets.end() ? found->second.handle : nullptr;
}

uint32_t BAssetLoader::Count(int32_t kind) const {
    const AssetKindEntry* entry = FindKind(kind);
    return entry != nullptr ? static_cast<uint32_t>(entry->assets.size()) : 0;
}

XMLElement* BAssetLoader::Object(int32_t kind, uint32_t index) const {
    if (index == kGroupElement) {
        const AssetKindEntry* entry = FindKind(kind);
        return entry != nullptr ? entry->group.get() : nullptr;
    }
    const auto* asset = At(kind, index);
    return asset != nullptr ? asset->second.element.get() : nullptr;
}

// An unknown kind or index is ignored without a sign, and the object then stays with the caller
// alone.
void BAssetLoader::SetHandle(int32_t kind, uint32_t index, BAsset* handle) {
    const auto* asset = At(kind, index);
    if (asset != nullptr) {
        // At is shared with the const lookups and returns a const entry; the cast is valid because
        // this method is not const and the entry itself is not either.
        const_cast<AssetEntry&>(asset->second).handle = handle;
    }
}

const char* BAssetLoader::Attribute(int32_t kind, uint32_t index, const char* name) {
    // The text is shared by all calls, so the returned pointer holds its value only until the next
    // call; copy it before asking for a second attribute. The group element's index gives an empty
    // text here.
    static std::string text;
    const XMLElement* element = index != kGroupElement ? Object(kind, index) : nullptr;
    text = element != nullptr && name != nullptr ? element->GetAttribute(name) : std::string();
    return text.c_str();
}

const char* BAssetLoader::AssetName(int32_t kind, uint32_t index) const {
    // This buffer is separate from the one in Attribute, so a name stays readable while attributes
    // are fetched, but not past the next AssetName call.
    static std::string text;
    const auto* asset = At(kind, index);
    text = asset != nullptr ? asset->first : std::string();
    return text.c_str();
}

} // namespace Brakko::Asset
