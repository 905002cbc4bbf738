#pragma once

// The frame's lookups of assets by name: the loader is looked up as
// "AssetLoader" on every call, and an asset counts as unknown when its
// handle is null, of another class, or answers 0 for the key asked.

#include "frame/BAsset.h"
#include "frame/BAssetLoader.h"

#include <string>

namespace Brakko::Asset {

// "AssetLoader" of the environment; null when it is missing or no loader.
IAssetLoader* FindAssetLoader();

// How a lookup reports: each line is "<prefix> <text>".
struct LookupLines {
    const char* prefix;
    // Null: a missing loader is passed over without a line.
    const char* noLoader;
    // Through LogErrorToViewer, else LogToViewer.
    bool error;
};

void LogLookup(const LookupLines& lines, const std::string& text);

// The loader, or null after the line `noLoader`.
IAssetLoader* LoaderFor(const LookupLines& lines);

// The handle of the named asset as the class `Kind`; null after the line
// `noLoader` or `unknown`.
template <typename Kind>
Kind* FindAsset(int32_t kind, const char* name, const LookupLines& lines,
                const std::string& unknown) {
    IAssetLoader* loader = LoaderFor(lines);
    if (loader == nullptr) {
        return nullptr;
    }
    Kind* asset = dynamic_cast<Kind*>(loader->HandleByName(kind, name));
    if (asset == nullptr) {
        LogLookup(lines, unknown);
    }
    return asset;
}

// The value the named asset gives for the key; 0 after the line.
intptr_t FindAssetValue(int32_t kind, const char* name, const char* key, const LookupLines& lines,
                        const std::string& unknown);

// "<what> <name> not found".
std::string NotFound(const char* what, const char* name);

} // namespace Brakko::Asset
