#pragma once

// A caption without a frame or input of its own: Tab passes it and a click
// leaves the focus where it was.

#include "gui/CGUIComponent.h"

template <typename Base> class CAbstractLabel : public Base {
public:
    enum Style : uint32_t {
        // Laid-out lines, scaled, instead of one text.
        kCaptionLines = 0x1,
    };

    CAbstractLabel(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t alignment,
                   const std::string& caption, int32_t id);
    CAbstractLabel(const CAbstractLabel& other) = default;

    void DisplayOnPage(Brakko::BRenderer* renderer, int32_t x, int32_t y) override;

    // Space kept free inside the client area, per side.
    void SetTextMargins(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void SetTextScale(float scale) { m_TextScale = scale; }
    float GetTextScale() const { return m_TextScale; }

protected:
    int32_t m_MarginLeft = 0;
    int32_t m_MarginTop = 0;
    int32_t m_MarginRight = 0;
    int32_t m_MarginBottom = 0;
    float m_TextScale = 1.0f;
};

extern template class CAbstractLabel<CGUIComponent>;

class CGUILabel : public CAbstractLabel<CGUIComponent> {
public:
    // Centred both ways.
    CGUILabel(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption,
              int32_t id);
    CGUILabel(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t alignment,
              const std::string& caption, int32_t id);
    CGUILabel(const CGUILabel& other) = default;

    VQ::ICloneAble* Clone() const override;
};
