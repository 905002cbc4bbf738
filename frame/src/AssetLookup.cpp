/*
 * Finds the asset loader through the environment and fetches assets or their values from it,
 * logging a line with the caller's prefix when something is missing. Nothing is cached, so each
 * lookup sees the loader registered at that moment.
 */
#include "AssetLookup.h"

#include "foundation/DebugLog.h"
#include "foundation/Environment.h"

namespace Brakko::Asset {

IAssetLoader* FindAssetLoader() {
    return dynamic_cast<IAssetLoader*>(VQ::GetEnvironment()->GetService("AssetLoader"));
}

void LogLookup(const LookupLines& lines, const std::string& text) {
    if (lines.error) {
        LogErrorToViewer("%s %s", lines.prefix, text.c_str());
    } else {
        LogToViewer("%s %s", lines.prefix, text.c_str());
    }
}

IAssetLoader* LoaderFor(const LookupLines& lines) {
    IAssetLoader* loader = FindAssetLoader();
    if (loader == nullptr && lines.noLoader != nullptr) {
        LogLookup(lines, lines.noLoader);
    }
    return loader;
}

intptr_t FindAssetValue(int32_t kind, const char* name, const char* key, const LookupLines& lines,
                        const std::string& unknown) {
    IAssetLoader* loader = LoaderFor(lines);
    if (loader == nullptr) {
        return 0;
    }
    BAsset* asset = loader->HandleByName(kind, name);
    // A missing asset and a key it answers with 0 end in the same line and the same result.
    const intptr_t value = asset != nullptr ? asset->Get(key) : 0;
    if (value == 0) {
        LogLookup(lines, unknown);
    }
    return value;
}

std::string NotFound(const char* what, const char* name) {
    // A null name is replaced by an empty one, because appending a null pointer to a string is
    // undefined.
    return std::string(what) + " " + (name != nullptr ? name : "") + " not found";
}

} // namespace Brakko::Asset
