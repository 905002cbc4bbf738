#pragma once

// The component that draws itself through the renderer with the GUI's
// theme: 17 texture sections (a raised frame 0 to 7, a sunken frame 8 to
// 15, a background 16), control-specific custom sections, 34 colours and a
// font, all copied from the GUI manager when it is built. It draws its frame
// and background and leaves the client area to each control's
// DisplayOnPage. Every control derives from it.

#include "gui/CComponent.h"
#include "math3d/TextureSection.h"

#include <array>
#include <map>

class CGUIComponentDisplayer;

namespace Brakko {
class BRenderer;
namespace Asset {
class IAssetLoader;
}
} // namespace Brakko

class CGUIComponent : public CComponent {
public:
    static constexpr uint32_t kSectionCount = 17;
    static constexpr uint32_t kBackground = 16;

    explicit CGUIComponent(int32_t id = 0);
    CGUIComponent(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id);
    CGUIComponent(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption,
                  int32_t id);
    CGUIComponent(const CGUIComponent& other) = default;

    VQ::ICloneAble* Clone() const override;

    void AdjustFrameSize(Point& size, bool toWindow) override;
    void UpdateClientRect() override;
    int32_t GetEdgeWidth(int32_t index) override;
    int32_t GetEdgeHeight(int32_t index) override;
    void ParseXML(VQ::Strings::XMLElement* element) override;
    void SetFont(Brakko::BFont* font) override;

    // OE_CUSTOM_DRAW with flag 0x4000, else DisplayOnPage at the offset.
    virtual void Display(CGUIComponentDisplayer* manager);
    // The client area at (x, y); controls draw here.
    virtual void DisplayOnPage(Brakko::BRenderer* renderer, int32_t x, int32_t y);
    virtual void DisplayFrame(CGUIComponentDisplayer* manager);
    // Background and frame with the window's corner at (x, y).
    virtual void DisplayFrameOnPage(Brakko::BRenderer* renderer, int32_t x, int32_t y);
    virtual void DisplayEdge(Brakko::BRenderer* renderer, uint32_t edge, const Rect& rect);
    virtual void DisplayText(Brakko::BRenderer* renderer, int32_t x, int32_t y,
                             const std::string& text, uint32_t alignment, uint32_t colour,
                             const Rect* rect);
    virtual void DisplayCaption(Brakko::BRenderer* renderer, int32_t x, int32_t y,
                                const std::string& text, uint32_t alignment, uint32_t colour,
                                const Rect* rect, float scale);
    virtual void DisplayFocusRect(Brakko::BRenderer* renderer, int32_t x, int32_t y,
                                  const Rect& rect);
    virtual void SetBlendMode(Brakko::BRenderer* renderer, uint32_t colour);
    // Indices above 16 are ignored.
    virtual void SetSection(uint32_t index, const TextureSection& section);
    virtual void SetCustomSection(int32_t key, const TextureSection& section);

    // A copy of the named section asset's section; an empty one, with a
    // line, when the loader has no such asset.
    static TextureSection Section(Brakko::Asset::IAssetLoader* loader, const std::string& name);

    // An empty section when the key is absent.
    TextureSection GetCustomSection(int32_t key) const;
    const TextureSection& GetSection(uint32_t index) const { return m_Sections[index]; }
    // The manager's colour, opaque.
    uint32_t GetSystemColor(uint32_t index) const;

protected:
    // The edge bits that lay the client out, raised or thin using sections
    // 0 and 7 and sunken (which wins) sections 8 and 15.
    Rect FrameInsets();
    // The rectangle given, else the client rectangle at (0, 0).
    Rect TextArea(const Rect* rect);
    void DrawBackground(Brakko::BRenderer* renderer, int32_t x, int32_t y);
    void DrawTiled(Brakko::BRenderer* renderer, const TextureSection& section, const Rect& area,
                   int32_t x, int32_t y, uint32_t colour);
    void DrawPieces(Brakko::BRenderer* renderer, uint32_t first, const Rect& rect, bool runs);
    void DrawRun(Brakko::BRenderer* renderer, const TextureSection& section, int32_t x, int32_t y,
                 int32_t length, bool vertical, uint32_t colour);
    void DrawLines(Brakko::BRenderer* renderer, const Rect& rect,
                   const std::array<uint32_t, 8>& colours);

    std::array<TextureSection, kSectionCount> m_Sections;
    std::map<int32_t, TextureSection> m_CustomSections;

private:
    void TakeTheme();
    void ReadTheme(const VQ::Strings::XMLElement& element, Brakko::Asset::IAssetLoader& loader);
};
