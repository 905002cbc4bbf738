/*
 * Draws a themed component: its background, its frame and its text. Each component copies font,
 * colours and sections from the manager when it is constructed and draws from those copies, except
 * for the raised and sunken line frames, which ask the manager for its colours while drawing. The
 * manager calls DisplayFrame with its offset at the window's corner, then Display with the offset
 * at the client area's corner. DisplayFrame paints the background before the edge. The size, the
 * frame bits in m_Edge and the corner sections decide the client rectangle, so UpdateClientRect
 * has to follow a change to them.
 */
#include "gui/CGUIComponent.h"

#include "ControlNumbers.h"

#include "frame/BRenderer.h"
#include "gui/CGUIComponentDisplayer.h"

#include <algorithm>
#include <utility>

namespace {

constexpr uint32_t kFrameEdges = CComponent::kSunken | CComponent::kThin | CComponent::kRaised;
constexpr uint32_t kOpaqueBlack = 0xFF000000;
// Lines of several-line text are placed 20 pixels apart, whatever the font.
constexpr int32_t kPlacedLineHeight = 20;
// Colour indices of the theme.
constexpr uint32_t kBackgroundColor = 1;
constexpr uint32_t kButtonFace = 15;
constexpr uint32_t kDarkShadow = 21;
constexpr uint32_t kFrameColor = 30;

// The eight entries run in the order DrawLines paints them: top and left of the outer line, top
// and left of the inner line, right and bottom of the inner line, right and bottom of the outer
// line.
constexpr std::array<uint32_t, 8> kRaisedLines = {22, 22, 20, 20, 16, 16, 21, 21};
constexpr std::array<uint32_t, 8> kSunkenLines = {21, 21, 16, 16, 22, 22, 20, 20};

// DrawTiled divides by the section's size and DrawRun steps by it, so an empty section has to be
// turned away: it would divide by zero in the one and never end the loop in the other.
bool HasArea(const TextureSection& section) { return section.width > 0 && section.height > 0; }

// The same texture and source corner with a smaller size.
TextureSection Part(const TextureSection& section, int32_t width, int32_t height) {
    TextureSection part = section;
    part.width = width;
    part.height = height;
    // The copy still carries the texture coordinates of the full section, so they have to follow
    // the new size; otherwise the whole picture would be squeezed into the piece.
    part.UpdateUV();
    return part;
}

void Fill(Brakko::BRenderer* renderer, int32_t x, int32_t y, int32_t w, int32_t h,
          uint32_t colour) {
    renderer->FillRect(x, y, w, h, colour, 0, 0, 0, 0.0f);
}

// A width or height of -1 draws the section at its own size in that direction; callers pass a
// length only to stretch it.
void Draw(Brakko::BRenderer* renderer, int32_t x, int32_t y, const TextureSection& section,
          uint32_t colour, int32_t width = -1, int32_t height = -1) {
    renderer->DrawSection(x, y, section, colour, width, height, -1, 0.0f);
}

} // namespace

CGUIComponent::CGUIComponent(int32_t id) : CComponent(id) { TakeTheme(); }

CGUIComponent::CGUIComponent(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id)
    : CComponent(x, y, width, height, id) {
    TakeTheme();
}

CGUIComponent::CGUIComponent(int32_t x, int32_t y, int32_t width, int32_t height,
                             const std::string& caption, int32_t id)
    : CComponent(x, y, width, height, caption, id) {
    TakeTheme();
}

// The theme is copied, so colours and sections set on the manager later reach only the components
// made after that.
void CGUIComponent::TakeTheme() {
    const CGUIComponentDisplayer& manager = CGUIComponentDisplayer::Instance();
    m_pFont = manager.GetDefaultFont();
    m_CustomSections = manager.GetCustomSections();
    for (uint32_t i = 0; i < kColorCount; ++i) {
        m_Colors[i] = manager.GetColor(i);
    }
    const std::vector<TextureSection>& theme = manager.GetSections();
    std::copy_n(theme.begin(), std::min<size_t>(theme.size(), kSectionCount), m_Sections.begin());
}

VQ::ICloneAble* CGUIComponent::Clone() const {
    auto* copy = new CGUIComponent(*this);
    copy->SetName("GUI.Component");
    return copy;
}

// A frame drawn as lines has no sections to measure, so it counts as 1 pixel wide when thin and 2
// otherwise. Index 16 is answered from its section even then.
int32_t CGUIComponent::GetEdgeWidth(int32_t index) {
    if ((m_Edge & kFrameEdges) != 0 && m_Sections[0].width == 0 && index != 16) {
        return (m_Edge & kThin) != 0 ? 1 : 2;
    }
    // A negative index becomes a large unsigned number and fails the range test along with those
    // that are too high, giving 0.
    return static_cast<uint32_t>(index) < kSectionCount ? m_Sections[index].width : 0;
}

int32_t CGUIComponent::GetEdgeHeight(int32_t index) {
    if ((m_Edge & kFrameEdges) != 0 && m_Sections[0].width == 0 && index != 16) {
        return (m_Edge & kThin) != 0 ? 1 : 2;
    }
    return static_cast<uint32_t>(index) < kSectionCount ? m_Sections[index].height : 0;
}

// Adds the frame to a client size, or takes it off a window size. With a line frame a client area
// of 100 by 50 needs a window of 104 by 54, or 102 by 52 when the frame is thin.
void CGUIComponent::AdjustFrameSize(Point& size, bool toWindow) {
    Point frame;
    if ((m_Edge & kFrameEdges) != 0) {
        const int32_t plain = (m_Edge & kThin) != 0 ? 2 : 4;
        frame = m_Sections[0].width != 0 ? Point(m_Sections[0].width + m_Sections[7].width,
                                                 m_Sections[0].height + m_Sections[7].height)
                                         : Point(plain, plain);
    }
    if (toWindow) {
        size += frame;
    } else {
        size -= frame;
    }
}

// (left, top, right, bottom) insets; the sunken frame's sections lay out the
// client area when both frames are set.
Rect CGUIComponent::FrameInsets() {
    Rect insets;
    if ((m_Edge & kFrameEdges) == 0) {
        return insets;
    }
    const uint32_t first = (m_Edge & kSunken) != 0 ? 8 : 0;
    const TextureSection& topLeft = m_Sections[first];
    const TextureSection& bottomRight = m_Sections[first + 7];
    if (topLeft.width == 0) {
        const int32_t inset = (m_Edge & kThin) != 0 ? 1 : 2;
        insets.left = insets.top = insets.right = insets.bottom = inset;
        return insets;
    }
    insets.left = topLeft.width;
    insets.top = topLeft.height;
    insets.right = bottomRight.width;
    insets.bottom = bottomRight.height;
    return insets;
}

// The coordinates are relative to the component's own corner: 200 by 100 with insets of 2 gives
// (2, 2, 198, 98). A component smaller than its frame ends up with a negative client size, which
// DrawBackground tests for.
void CGUIComponent::UpdateClientRect() {
    const Rect insets = FrameInsets();
    m_ClientRect.left = insets.left;
    m_ClientRect.top = insets.top;
    // Sizes may come from documents: held to the 32-bit range, never wrapped.
    m_ClientRect.right = gui_numbers::Clamp32(int64_t{m_Width} - insets.right);
    m_ClientRect.bottom = gui_numbers::Clamp32(int64_t{m_Height} - insets.bottom);
}

void CGUIComponent::SetFont(Brakko::BFont* font) { m_pFont = font; }

// An owner-drawn component leaves the drawing to whoever listens for OE_CUSTOM_DRAW, who gets the
// manager and the renderer as integers and then the client area's corner. DisplayOnPage is not
// called in that case.
void CGUIComponent::Display(CGUIComponentDisplayer* manager) {
    const Point offset = manager->GetOffset();
    if ((m_Flags & kOwnerDraw) != 0) {
        DispatchOutput(OE_CUSTOM_DRAW, reinterpret_cast<intptr_t>(manager),
                       reinterpret_cast<intptr_t>(manager->GetRenderer()), offset.x, offset.y);
        return;
    }
    DisplayOnPage(manager->GetRenderer(), offset.x, offset.y);
}

void CGUIComponent::DisplayOnPage(Brakko::BRenderer* /*renderer*/, int32_t /*x*/, int32_t /*y*/) {}

void CGUIComponent::DisplayFrame(CGUIComponentDisplayer* manager) {
    const Point offset = manager->GetOffset();
    DisplayFrameOnPage(manager->GetRenderer(), offset.x, offset.y);
}

void CGUIComponent::DisplayFrameOnPage(Brakko::BRenderer* renderer, int32_t x, int32_t y) {
    renderer->SetRenderMode(6);
    if ((m_Edge & kNoBackground) == 0) {
        DrawBackground(renderer, x, y);
    }
    DisplayEdge(renderer, m_Edge, Rect(x, y, m_Width, m_Height));
}

// A client area without size gets no background.
void CGUIComponent::DrawBackground(Brakko::BRenderer* renderer, int32_t x, int32_t y) {
    int32_t cw = m_ClientRect.Width();
    int32_t ch = m_ClientRect.Height();
    if (cw <= 0 || ch <= 0) {
        return;
    }
    const uint32_t colour = m_Colors[kButtonFace];
    const TextureSection& background = m_Sections[kBackground];
    const int32_t left = x + m_ClientRect.left;
    const int32_t top = y + m_ClientRect.top;
    if (background.width != 0 || background.texture != nullptr) {
        if ((m_Edge & kTiledBackground) != 0) {
            DrawTiled(renderer, background, Rect(0, 0, cw, ch), x, y, colour);
            return;
        }
        // With rotation 1 or 3 the two extents change places: a client area of 200 by 100 asks for
        // a section of 100 by 200, which covers the area once it is turned.
        const int32_t rotation = background.flags & TextureSection::kRotationMask;
        if (rotation == 1 || rotation == 3) {
            std::swap(cw, ch);
        }
        Draw(renderer, left, top, background, colour, cw, ch);
        return;
    }
    // Only an alpha of 0xFF takes mode 2; a colour with a lower alpha takes mode 4 and has the
    // texture cleared first.
    if ((colour >> 24) == 0xFF) {
        renderer->SetRenderMode(2);
    } else {
        renderer->SetRenderMode(4);
        renderer->SetTexture(0, nullptr);
    }
    renderer->DrawTexturedRect(left, top, cw, ch, 0, 0, 0, 0, 0, 0, 0, 0, colour, 0, 0, 0, 0.0f);
}

// Whole tiles column by column, then the pieces right of each row, below
// each column and in the corner. A section without size tiles nothing.
void CGUIComponent::DrawTiled(Brakko::BRenderer* renderer, const TextureSection& section,
                              const Rect& area, int32_t x, int32_t y, uint32_t colour) {
    if (!HasArea(section)) {
        return;
    }
    const int32_t sw = section.width;
    const int32_t sh = section.height;
    // An area of 100 by 50 with tiles of 30 by 20 gives 3 columns and 2 rows, with 10 pixels left
    // over each way. That makes six whole tiles, two pieces of 10 by 20 at x 90, three of 30 by 10
    // at y 40, and a corner of 10 by 10.
    const int32_t columns = area.Width() / sw;
    const int32_t rows = area.Height() / sh;
    const int32_t restWidth = area.Width() % sw;
    const int32_t restHeight = area.Height() % sh;
    const int32_t left = x + area.left;
    const int32_t top = y + area.top;
    for (int32_t i = 0; i < columns; ++i) {
        for (int32_t j = 0; j < rows; ++j) {
            Draw(renderer, left + i * sw, top + j * sh, section, colour);
        }
    }
    if (restWidth != 0) {
        const TextureSection piece = Part(section, restWidth, sh);
        for (int32_t j = 0; j < rows; ++j) {
            Draw(renderer, left + columns * sw, top + j * sh, piece, colour);
        }
    }
    if (restHeight != 0) {
        const TextureSection piece = Part(section, sw, restHeight);
        for (int32_t i = 0; i < columns; ++i) {
            Draw(renderer, left + i * sw, top + rows * sh, piece, colour);
        }
    }
    if (restWidth != 0 && restHeight != 0) {
        Draw(renderer, left + columns * sw, top + rows * sh, Part(section, restWidth, restHeight),
             colour);
    }
}

void CGUIComponent::DrawRun(Brakko::BRenderer* renderer, const TextureSection& section, int32_t x,
                            int32_t y, int32_t length, bool vertical, uint32_t colour) {
    if (!HasArea(section)) {
        return;
    }
    const int32_t step = vertical ? section.height : section.width;
    // A run of 70 with a step of 30 draws two whole sections and a last piece of 10. A length of
    // zero or less draws nothing.
    while (length > 0) {
        if (length < step) {
            Draw(renderer, x, y,
                 vertical ? Part(section, section.width, length)
                          : Part(section, length, section.height),
                 colour);
            return;
        }
        Draw(renderer, x, y, section, colour);
        (vertical ? y : x) += step;
        length -= step;
    }
}

// The eight pieces from `first` on: corners at their size, the sides
// stretched or, with runs, repeated.
void CGUIComponent::DrawPieces(Brakko::BRenderer* renderer, uint32_t first, const Rect& rect,
                               bool runs) {
    // Counted from `first`, the pieces are top left, top, top right, left, right, bottom left,
    // bottom and bottom right.
    const uint32_t c = m_Colors[kFrameColor];
    const auto s = [this, first](uint32_t k) -> const TextureSection& {
        return m_Sections[first + k];
    };
    const int32_t L = rect.left;
    const int32_t T = rect.top;
    const int32_t W = rect.Width();
    const int32_t H = rect.Height();
    const int32_t R = rect.right;
    const int32_t B = rect.bottom;
    const int32_t across = W - s(0).width - s(2).width;
    const int32_t down = H - 2 * s(1).height;
    Draw(renderer, L, T, s(0), c);
    if (runs) {
        DrawRun(renderer, s(1), L + s(0).width, T, across, false, c);
    } else {
        Draw(renderer, L + s(0).width, T, s(1), c, across, -1);
    }
    Draw(renderer, R - s(2).width, T, s(2), c);
    if (runs) {
        DrawRun(renderer, s(3), L, T + s(0).height, down, true, c);
        DrawRun(renderer, s(4), R - s(4).width, T + s(0).height, down, true, c);
    } else {
        Draw(renderer, L, T + s(0).height, s(3), c, -1, down);
        Draw(renderer, R - s(4).width, T + s(0).height, s(4), c, -1, down);
    }
    Draw(renderer, L, B - s(5).height, s(5), c);
    if (runs) {
        DrawRun(renderer, s(6), L + s(0).width, B - s(6).height, across, false, c);
    } else {
        Draw(renderer, L + s(0).width, B - s(6).height, s(6), c, W - s(5).width - s(7).width, -1);
    }
    Draw(renderer, R - s(7).width, B - s(7).height, s(7), c);
}

// A frame two pixels deep in the manager's colours.
void CGUIComponent::DrawLines(Brakko::BRenderer* renderer, const Rect& rect,
                              const std::array<uint32_t, 8>& colours) {
    const int32_t L = rect.left;
    const int32_t T = rect.top;
    const int32_t W = rect.Width();
    const int32_t H = rect.Height();
    const int32_t R = rect.right;
    const int32_t B = rect.bottom;
    renderer->SetTexture(0, nullptr);
    const auto c = [this, &colours](size_t i) { return GetSystemColor(colours[i]); };
    Fill(renderer, L, T, W - 1, 1, c(0));
    Fill(renderer, L, T, 1, H - 1, c(1));
    Fill(renderer, L + 1, T + 1, W - 2, 1, c(2));
    Fill(renderer, L + 1, T + 1, 1, H - 2, c(3));
    // The inner right and bottom lines run one pixel into the outer ones, so the outer ones have
    // to be painted after them. In a rectangle of 10 by 10 at the origin, the fill with c(4)
    // covers column 8 down to row 9, and the fill with c(7) then paints row 9 over.
    Fill(renderer, R - 2, T + 2, 1, H - 2, c(4));
    Fill(renderer, L + 2, B - 2, W - 2, 1, c(5));
    Fill(renderer, R - 1, T + 1, 1, H - 1, c(6));
    Fill(renderer, L + 1, B - 1, W - 1, 1, c(7));
}

// The raised frame wins over the sunken one, which wins over the thin line.
void CGUIComponent::DisplayEdge(Brakko::BRenderer* renderer, uint32_t edge, const Rect& rect) {
    // DrawBackground may have left mode 2 or 4 behind, so the mode is set again here.
    renderer->SetRenderMode(6);
    if ((edge & kRaised) != 0) {
        if (m_Sections[0].width != 0) {
            DrawPieces(renderer, 0, rect, (edge & kTiledFrame) != 0);
        } else {
            DrawLines(renderer, rect, kRaisedLines);
        }
        return;
    }
    if ((edge & kSunken) != 0) {
        if (m_Sections[8].width != 0) {
            // The sunken pieces are always stretched; kTiledFrame counts only for the raised
            // frame.
            DrawPieces(renderer, 8, rect, false);
        } else {
            DrawLines(renderer, rect, kSunkenLines);
        }
        return;
    }
    if ((edge & kThin) != 0) {
        const uint32_t c = m_Colors[kDarkShadow];
        renderer->SetTexture(0, nullptr);
        // The side lines leave out the top and bottom rows, so the corners are not painted twice,
        // which would show with a translucent colour.
        Fill(renderer, rect.left, rect.top, rect.Width(), 1, c);
        Fill(renderer, rect.left, rect.top + 1, 1, rect.Height() - 2, c);
        Fill(renderer, rect.right - 1, rect.top + 1, 1, rect.Height() - 2, c);
        Fill(renderer, rect.left, rect.bottom - 1, rect.Width(), 1, c);
    }
}

Rect CGUIComponent::TextArea(const Rect* rect) {
    Rect area;
    if (rect != nullptr) {
        area = *rect;
    } else {
        GetClientRect(area);
    }
    return area;
}

void CGUIComponent::DisplayText(Brakko::BRenderer* renderer, int32_t x, int32_t y,
                                const std::string& text, uint32_t alignment, uint32_t colour,
                                const Rect* rect) {
    if (m_pFont == nullptr) {
        return;
    }
    // For several lines, bits 0x1 and 0x2 together centre each line and 0x2 alone sets it to the
    // right; 0x4 and 0x8 together centre the block in height and 0x8 alone puts it at the bottom.
    // 0x10 asks for several lines, 0x20 then picks LayoutText instead of SplitLines, and 0x40 adds
    // a shadow.
    const Rect area = TextArea(rect);
    renderer->SetRenderMode(6);
    const bool shadow = (alignment & 0x40) != 0;
    const auto drawLine = [&](int32_t px, int32_t py, const std::string& line) {
        // The shadow goes first, one pixel to the right and down, so that the text lies on top of
        // it.
        if (shadow) {
            renderer->DrawText(m_pFont, px + 1, py + 1, line.c_str(), kOpaqueBlack, 0.0f);
        }
        renderer->DrawText(m_pFont, px, py, line.c_str(), colour, 0.0f);
    };
    if ((alignment & 0x10) == 0) {
        const Point p = TextPosition(text, alignment, rect);
        drawLine(x + p.x, y + p.y, text);
        return;
    }
    std::vector<std::string> lines;
    Rect layout = area;
    if ((alignment & 0x20) != 0) {
        LayoutText(text, layout, lines, false);
    } else {
        SplitLines(text, layout, lines, false);
    }
    const int32_t placed = static_cast<int32_t>(lines.size()) * kPlacedLineHeight;
    int32_t top = area.top;
    if ((alignment & 0xC) == 0xC) {
        // Three lines count as 60 pixels, so in an area 100 high the block starts 20 below the
        // top.
        top += (area.Height() - placed) / 2;
    } else if ((alignment & 0x8) != 0) {
        top = area.bottom - placed;
    }
    for (const std::string& line : lines) {
        const int32_t w = TextWidth(line);
        int32_t left = area.left;
        if ((alignment & 0x3) == 0x3) {
            left += (area.Width() - w) / 2;
        } else if ((alignment & 0x2) != 0) {
            left = area.right - w;
        }
        drawLine(x + left, y + top, line);
        top += LineHeight();
    }
}

// Several lines wrap the component's own caption, not the text given.
void CGUIComponent::DisplayCaption(Brakko::BRenderer* renderer, int32_t x, int32_t y,
                                   const std::string& text, uint32_t alignment, uint32_t colour,
                                   const Rect* rect, float scale) {
    if (m_pFont == nullptr) {
        return;
    }
    const Rect area = TextArea(rect);
    renderer->SetRenderMode(6);
    const auto drawLine = [&](int32_t px, int32_t py, const std::string& line) {
        renderer->DrawTextScaled(m_pFont, px, py, line.c_str(), scale, scale, colour, 0, 0, 0,
                                 0.0f);
    };
    if ((alignment & 0x10) == 0) {
        const Point p = TextPosition(text, alignment, rect);
        drawLine(x + p.x, y + p.y, text);
        return;
    }
    std::vector<std::string> lines;
    Rect layout = area;
    LayoutText(m_Caption, layout, lines, false);
    const auto count = static_cast<float>(lines.size());
    int32_t top = area.top;
    if ((alignment & 0xC) == 0xC) {
        top += static_cast<int32_t>(
            scale *
            static_cast<float>(
                (area.Height() - static_cast<int32_t>(lines.size()) * kPlacedLineHeight) / 2));
    } else if ((alignment & 0x8) != 0) {
        top += static_cast<int32_t>(static_cast<float>(area.bottom) -
                                    scale * count * static_cast<float>(kPlacedLineHeight));
    }
    for (const std::string& line : lines) {
        const int32_t w = TextWidth(line);
        int32_t left = area.left;
        if ((alignment & 0x3) == 0x3) {
            left += static_cast<int32_t>(scale * static_cast<float>((area.Width() - w) / 2));
        } else if ((alignment & 0x2) != 0) {
            left += static_cast<int32_t>(static_cast<float>(area.right) -
                                         scale * static_cast<float>(w));
        }
        drawLine(x + left, y + top, line);
        top += static_cast<int32_t>(scale * static_cast<float>(LineHeight()));
    }
}

// The four lines are one pixel thick and lie inside the rectangle, which is relative to (x, y).
// Neither render mode nor texture is set here, so the state the caller left applies.
void CGUIComponent::DisplayFocusRect(Brakko::BRenderer* renderer, int32_t x, int32_t y,
                                     const Rect& rect) {
    if ((m_Flags & kNoFocusRect) != 0) {
        return;
    }
    const uint32_t c = m_Colors[kBackgroundColor];
    const int32_t left = x + rect.left;
    const int32_t top = y + rect.top;
    const int32_t w = rect.Width();
    const int32_t h = rect.Height();
    Fill(renderer, left, top, 1, h, c);
    Fill(renderer, left, top, w, 1, c);
    Fill(renderer, left + w - 1, top, 1, h, c);
    Fill(renderer, left, top + h - 1, w, 1, c);
}

// An opaque colour only sets state 3 to 1. Any other alpha, such as that of 0x80FFFFFF, sets it to
// 0 and gives states 5 and 6 their values, which a later opaque call does not touch.
void CGUIComponent::SetBlendMode(Brakko::BRenderer* renderer, uint32_t colour) {
    if ((colour >> 24) == 0xFF) {
        renderer->SetState(3, 1, 0);
        return;
    }
    renderer->SetState(3, 0, 0);
    renderer->SetState(5, 4, 0);
    renderer->SetState(6, 5, 0);
}

// The section is passed down the tree and replaces what the children had; a child that is not a
// CGUIComponent is skipped together with its own children. The client rectangle is worked out
// again because the corner sections decide its insets. An index out of range is ignored.
void CGUIComponent::SetSection(uint32_t index, const TextureSection& section) {
    if (index >= kSectionCount) {
        return;
    }
    m_Sections[index] = section;
    for (CComponent* child : std::vector<CComponent*>(m_Children)) {
        if (auto* drawn = dynamic_cast<CGUIComponent*>(child)) {
            drawn->SetSection(index, section);
        }
    }
    UpdateClientRect();
}

// The section is stored before the event goes out, so a handler that asks GetCustomSection for the
// key gets the new one. Unlike SetSection, this does not walk the children itself.
void CGUIComponent::SetCustomSection(int32_t key, const TextureSection& section) {
    m_CustomSections.insert_or_assign(key, section);
    CComponentEvent event(CE_CUSTOM_SECTION, this);
    event.value = key;
    ProcessEvent(event);
}

TextureSection CGUIComponent::GetCustomSection(int32_t key) const {
    const auto found = m_CustomSections.find(key);
    return found != m_CustomSections.end() ? found->second : TextureSection();
}

// Reads the manager's present colour, not the component's copy in m_Colors, and forces the alpha
// to 0xFF: 0x00C0C0C0 becomes 0xFFC0C0C0.
uint32_t CGUIComponent::GetSystemColor(uint32_t index) const {
    return CGUIComponentDisplayer::Instance().GetColor(index) | kOpaqueBlack;
}
