/*
 * Answers the frame's questions for assets by name and keeps animated tiles moving. A lookup goes
 * through the shared asset helpers, which find the loader, ask the asset for a key and log a miss;
 * the methods here turn the answer into a typed pointer or a copied value, with an empty value for
 * a miss. Tile animations need InitAssetTables first, which gives each animated tile its position;
 * AdvanceAnimations then moves it and Tile reads it to choose the section to show.
 */
#include "AssetLookup.h"
#include "foundation/XMLElement.h"
#include "frame/CBFrameApp.h"
#include "frame/IFrameGUI.h"

#include <iterator>

namespace Brakko {

namespace {

using Asset::FindAsset;
using Asset::FindAssetValue;
using Asset::LookupLines;
using Asset::NotFound;

// Logged by the lookups that go through FindPointer; the tile and animation lookups use the next
// text.
constexpr const char* kNoLoader = "No AssetLoader found";
constexpr const char* kMissingLoader = "Missing AssetLoader Service";

// In the index order of the GUI's frame edges.
constexpr const char* kThemeEdges[] = {"EdgeTopLeft", "EdgeTop",        "EdgeTopRight",
                                       "EdgeLeft",    "EdgeRight",      "EdgeBottomLeft",
                                       "EdgeBottom",  "EdgeBottomRight"};

// A lookup whose asset answers a key with a pointer.
template <typename Result>
Result* FindPointer(int32_t kind, const char* name, const char* key, const char* prefix,
                    const char* what) {
    // The cast is unchecked, so Result must be the type that the asset stores under this key. A
    // wrong pair of key and type compiles and fails only when the pointer is used.
    const LookupLines lines{prefix, kNoLoader, false};
    return reinterpret_cast<Result*>(FindAssetValue(kind, name, key, lines, NotFound(what, name)));
}

// A tile index outside the tileset counts as an unknown tileset.
const Asset::TileEntry* FindTile(const char* prefix, const char* tileset, int32_t index) {
    const LookupLines lines{prefix, kMissingLoader, true};
    // Built once for both misses: index 12 gives "Tile 12 not found" whether the tileset or the
    // tile in it is missing.
    const std::string unknown = "Tile " + std::to_string(index) + " not found";
    const auto* tiles = FindAsset<Asset::BAssetTileset>(Asset::kTileset, tileset, lines, unknown);
    if (tiles == nullptr) {
        return nullptr;
    }
    const Asset::TileEntry* tile = tiles->Tile(index);
    if (tile == nullptr) {
        // FindAsset reports only a missing tileset, so a bad index needs its own log line.
        Asset::LogLookup(lines, unknown);
    }
    return tile;
}

} // namespace

// The visitor gets a reference to the stored entry, so what it writes to the position stays in the
// tileset. Tiles without an animation name are left out.
template <typename Visit> void CBFrameApp::ForEachAnimatedTile(Visit visit) {
    Asset::IAssetLoader* loader = Asset::FindAssetLoader();
    if (loader == nullptr) {
        return;
    }
    for (uint32_t index = 0; index < loader->Count(Asset::kTileset); ++index) {
        auto* tiles =
            dynamic_cast<Asset::BAssetTileset*>(loader->HandleByIndex(Asset::kTileset, index));
        // An entry of this kind that is not a BAssetTileset is passed over.
        if (tiles == nullptr) {
            continue;
        }
        for (Asset::TileEntry& tile : tiles->Entries()) {
            if (!tile.animation.empty()) {
                visit(tile);
            }
        }
    }
}

void CBFrameApp::InitAssetTables() {
    Asset::IAssetLoader* loader = Asset::FindAssetLoader();
    if (loader == nullptr) {
        return;
    }
    const VQ::Strings::XMLElement* theme =
        loader->Object(Asset::kGUIComponent, Asset::kGroupElement);
    if (theme != nullptr) {
        // Fetched before the GUI document is loaded, because Load is given the table. Without a
        // theme both steps are skipped, but the tiles below still get their positions.
        m_pLanguageProvider = m_Textbase.GetTable(theme->GetAttribute("TextTable"));
        if (m_pGUILoader != nullptr) {
            m_pGUILoader->Load(theme, m_pLanguageProvider, this);
        }
    }
    ForEachAnimatedTile(
        [this](Asset::TileEntry& tile) { tile.position = AnimationPos(tile.animation.c_str()); });
}

void CBFrameApp::AdvanceAnimations(float seconds) {
    // The animation clock counts milliseconds: a frame of 0.016 seconds moves it by 16. The main
    // loop passes 0 while the console is open, so tiles stand still then.
    const float elapsed = seconds * 1000.0f;
    ForEachAnimatedTile([this, elapsed](Asset::TileEntry& tile) {
        m_Animations.AdvanceAnimation(tile.position, elapsed);
    });
}

// Only the broadcast of the notification itself (kind 3) counts.
void CBFrameApp::OnEnvironmentEvent(int kind, const std::string& name, const std::string& text,
                                    VQ::IService* /*service*/) {
    // Waits for the GUI's notice that its assets are loaded, since the font and sections named by
    // the theme are looked up by name at this point.
    if (kind != 3 || name != "GUI" || text != "AssetsLoaded") {
        return;
    }
    Asset::IAssetLoader* loader = Asset::FindAssetLoader();
    const VQ::Strings::XMLElement* theme =
        loader != nullptr ? loader->Object(Asset::kGUIComponent, Asset::kGroupElement) : nullptr;
    if (theme == nullptr) {
        return;
    }
    ApplyThemeFont(Font(theme->GetAttribute("Font").c_str()));
    for (size_t index = 0; index < std::size(kThemeEdges); ++index) {
        // Edges the theme does not name are left as the GUI has them; without the test an empty
        // section would replace them.
        if (theme->HasAttribute(kThemeEdges[index])) {
            ApplyThemeEdge(static_cast<int>(index),
                           Section(theme->GetAttribute(kThemeEdges[index]).c_str()));
        }
    }
}

// The theme reaches the GUI through its interface to the frame; a program
// without the GUI has no theme to apply.
void CBFrameApp::ApplyThemeFont(BFont* font) {
    if (IFrameGUI* gui = GetFrameGUI()) {
        gui->SetDefaultFont(font);
    }
}

void CBFrameApp::ApplyThemeEdge(int index, const TextureSection& section) {
    if (IFrameGUI* gui = GetFrameGUI()) {
        gui->SetSection(static_cast<uint32_t>(index), section);
    }
}

// Without a loader nothing is logged.
TextureSection CBFrameApp::Section(const char* name) const {
    const LookupLines lines{"BFrameApp::Section", nullptr, false};
    // A null name is replaced first, as building a string from a null pointer is undefined.
    const std::string unknown =
        std::string("Section (") + (name != nullptr ? name : "") + ") not found";
    const auto* section = reinterpret_cast<const TextureSection*>(
        FindAssetValue(Asset::kImageSection, name, "Section", lines, unknown));
    // Returns a copy, so the caller holds nothing that points into the asset.
    return section != nullptr ? *section : TextureSection();
}

// The image asset answers "Texture" with its renderer texture.
BTexture* CBFrameApp::Texture(const char* name) const {
    return FindPointer<BTexture>(Asset::kImage, name, "Texture", "BFrameApp::Texture", "Texture");
}

BFont* CBFrameApp::Font(const char* name) const {
    return FindPointer<BFont>(Asset::kFont, name, "Font", "BFrameApp::Font", "Font");
}

// Untyped on purpose of the signature: the caller has to know the sound object's real type.
void* CBFrameApp::Sound(const char* name) const {
    return FindPointer<void>(Asset::kSound, name, "Sound", "BFrameApp::Sound", "Sound");
}

// One mesh asset answers three keys: this one, "Mesh" and "BoundingBox". The name passed to all
// three methods is therefore the same.
BVertexBuffer* CBFrameApp::VertexBuffer(const char* name) const {
    return FindPointer<BVertexBuffer>(Asset::kMesh, name, "VertexBuffer", "BFrameApp::VertexBuffer",
                                      "VertexBuffer");
}

BMesh* CBFrameApp::Mesh(const char* name) const {
    return FindPointer<BMesh>(Asset::kMesh, name, "Mesh", "BFrameApp::Mesh", "Mesh");
}

BoundingBox CBFrameApp::MeshBounds(const char* name) const {
    const auto* bounds = FindPointer<BoundingBox>(Asset::kMesh, name, "BoundingBox",
                                                  "BFrameApp::MeshBounds", "MeshBounds");
    // An unknown mesh gives a default box, which the caller cannot tell from a real one by the
    // result alone.
    return bounds != nullptr ? *bounds : BoundingBox();
}

Asset::Spline CBFrameApp::Spline(const char* name) const {
    const auto* spline =
        FindPointer<Asset::Spline>(Asset::kSpline, name, "Spline", "BFrameApp::Spline", "Spline");
    return spline != nullptr ? *spline : Asset::Spline();
}

TextureSection CBFrameApp::Tile(const char* tileset, int32_t index) const {
    const Asset::TileEntry* tile = FindTile("CBFrameApp::Tile", tileset, index);
    if (tile == nullptr) {
        return TextureSection();
    }
    // An animated tile shows the section of its current frame, a still one its own. The string
    // returned by FrameSection lives until the end of this statement, so its c_str() stays valid
    // during the call to Section.
    return Section(tile->animation.empty() ? tile->section.c_str()
                                           : m_Animations.FrameSection(tile->position).c_str());
}

int32_t CBFrameApp::TileFlags(const char* tileset, int32_t index) const {
    const Asset::TileEntry* tile = FindTile("CBFrameApp::TileFlags", tileset, index);
    // 0 stands both for a tile without flags and for one that was not found; only the log tells
    // them apart.
    return tile != nullptr ? tile->flags : 0;
}

Asset::SectionAnimation CBFrameApp::Animation(const char* name) const {
    const LookupLines lines{"CBFrameApp::Animation", kMissingLoader, true};
    auto* animation = FindAsset<Asset::BAssetAnimation>(Asset::kAnimation, name, lines,
                                                        NotFound("Animation", name));
    return animation != nullptr ? animation->GetAnimation() : Asset::SectionAnimation();
}

// Gives a fresh playing position, not the animation's description: it is built from the asset's
// "AnimationID" alone. Each caller gets its own, so two tiles with the same animation advance
// separately.
Asset::AnimationPosition CBFrameApp::AnimationPos(const char* name) const {
    const LookupLines lines{"CBFrameApp2d::AnimationPos", kMissingLoader, true};
    auto* animation = FindAsset<Asset::BAssetAnimation>(Asset::kAnimation, name, lines,
                                                        NotFound("Animation", name));
    if (animation == nullptr) {
        return Asset::AnimationPosition();
    }
    return Asset::AnimationPosition(static_cast<uint32_t>(animation->Get("AnimationID")));
}

} // namespace Brakko
