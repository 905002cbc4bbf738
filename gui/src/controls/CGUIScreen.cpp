/*
 * Shows an image asset, named by the Image attribute, in a component that is given kNoBackground.
 * ParseXML just stores the name; the first DisplayOnPage that may draw finds the picture without
 * tiles and has LoadPicture find the file through the AssetLoader service. Once tiles exist, later
 * draws reuse them.
 */
#include "gui/CGUIScreen.h"

#include "foundation/DebugLog.h"
#include "foundation/Environment.h"
#include "foundation/XMLElement.h"
#include "frame/BAsset.h"
#include "frame/BAssetLoader.h"
#include "gui/CGUIComponentDisplayer.h"

namespace {

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;

// The file name of the image asset, or null when it is missing.
const char* ImageFile(Brakko::Asset::IAssetLoader& loader, const std::string& name) {
    Brakko::Asset::BAsset* asset = loader.HandleByName(Brakko::Asset::kImage, name.c_str());
    if (asset == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<const char*>(asset->Get("Texture"));
}

} // namespace

CGUIScreen::CGUIScreen(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id)
    : CGUIComponent(x, y, width, height, id) {
    SetName("Screen");
    ModifyEdge(kNoBackground, 0);
}

CGUIScreen::~CGUIScreen() = default;

VQ::ICloneAble* CGUIScreen::Clone() const {
    auto* copy = new CGUIScreen(*this);
    copy->SetName("Screen");
    return copy;
}

void CGUIScreen::ParseXML(VQ::Strings::XMLElement* element) {
    // Without an element the name keeps its value.
    if (element != nullptr) {
        m_ImageName = element->GetAttribute("Image");
    }
    CGUIComponent::ParseXML(element);
}

bool CGUIScreen::MayDrawPicture() const {
    // A screen that is its parent's first child draws no picture, nor does one without a parent or
    // an image name. The parent is tested before it is asked for its first child.
    return !m_ImageName.empty() && m_pParent != nullptr && m_pParent->FirstChild() != this;
}

void CGUIScreen::DisplayOnPage(Brakko::BRenderer* renderer, int32_t x, int32_t y) {
    if (!MayDrawPicture()) {
        return;
    }
    if (m_Picture.Tiles().empty()) {
        LoadPicture(renderer);
    }
    m_Picture.Draw(renderer, x, y, kOpaqueWhite);
}

// A picture without tiles is loaded again, also under the name it holds,
// so that one the renderer refused a texture for shows once it can.
void CGUIScreen::LoadPicture(Brakko::BRenderer* renderer) {
    CGUIComponentDisplayer& manager = CGUIComponentDisplayer::Instance();
    VQ::IEnvironment* environment = manager.GetEnvironment();
    auto* loader =
        environment != nullptr
            ? dynamic_cast<Brakko::Asset::IAssetLoader*>(environment->GetService("AssetLoader"))
            : nullptr;
    // The loader is null without an environment, without the service, or when the service is of
    // another type.
    if (loader == nullptr) {
        return;
    }
    const char* file = ImageFile(*loader, m_ImageName);
    if (file == nullptr) {
        LogToViewer("CGUIScreen::DisplayOnPage Image (%s) not found", m_ImageName.c_str());
        return;
    }
    // The renderer is attached once; repeated loads keep it.
    if (m_Picture.Renderer() == nullptr) {
        m_Picture.Attach(renderer, manager.GetFramework());
    }
    m_Picture.Load(file, kTileSize, kTileSize);
}
