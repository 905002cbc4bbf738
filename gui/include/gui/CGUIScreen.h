#pragma once

// A drawn component without a background that shows a picture: the image
// asset named by its "Image" attribute, loaded as a huge texture in tiles of
// 256 x 256 and drawn at the client origin. The first child of a parent draws
// no picture, since that place belongs to the manager's background picture.

#include "frame/BHugeTexture.h"
#include "gui/CGUIComponent.h"

#include <string>

class CGUIScreen : public CGUIComponent {
public:
    static constexpr int32_t kTileSize = 256;

    CGUIScreen(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id);
    // The copy holds no tiles: it loads its picture on its own.
    CGUIScreen(const CGUIScreen& other) = default;
    ~CGUIScreen() override;

    VQ::ICloneAble* Clone() const override;
    // "Image" first, then the drawn component's attributes.
    void ParseXML(VQ::Strings::XMLElement* element) override;
    void DisplayOnPage(Brakko::BRenderer* renderer, int32_t x, int32_t y) override;

    const std::string& GetImageName() const { return m_ImageName; }
    // A picture already loaded stays, whatever the new name.
    void SetImageName(const std::string& name) { m_ImageName = name; }
    const Brakko::BHugeTexture& GetPicture() const { return m_Picture; }

private:
    bool MayDrawPicture() const;
    // Loads the picture through the manager's "AssetLoader"; a missing asset
    // is logged each time.
    void LoadPicture(Brakko::BRenderer* renderer);

    std::string m_ImageName;
    Brakko::BHugeTexture m_Picture{nullptr, nullptr};
};
