#pragma once

// The drawing of the classic look: 3-D edges, the dotted focus frame,
// check marks, radio dots, arrows and text in the 8 x 13 font, in the
// system colours. GDI's calls and the frame the layer draws both come here,
// so a control and a menu bar look alike.

#include "platform/windowtypes.h"
#include "surface.h"

#include <string>
#include <string_view>

namespace plat::detail {

// DrawEdge's edges and sides.
inline constexpr UINT kRaisedOuter = 0x0001;
inline constexpr UINT kSunkenOuter = 0x0002;
inline constexpr UINT kRaisedInner = 0x0004;
inline constexpr UINT kSunkenInner = 0x0008;
inline constexpr UINT kSideLeft = 0x0001;
inline constexpr UINT kSideTop = 0x0002;
inline constexpr UINT kSideRight = 0x0004;
inline constexpr UINT kSideBottom = 0x0008;
inline constexpr UINT kSideAll = 0x000F;
inline constexpr UINT kEdgeMiddle = 0x0800; // fill the inside with the face colour
inline constexpr UINT kEdgeSoft = 0x1000;
inline constexpr UINT kEdgeAdjust = 0x2000; // shrink the rectangle by the edge
inline constexpr UINT kEdgeFlat = 0x4000;
inline constexpr UINT kEdgeMono = 0x8000;

enum class Arrow { Up, Down, Left, Right };

// Text options: "&" marks the next letter as the mnemonic and is not shown
// ("&&" shows one "&"), unless the text is plain.
enum class Prefix { Shown, Plain };

// Draws into a surface, within `clip` (in the surface's pixels), with every
// coordinate moved by `offset`.
class Painter {
public:
    Painter(Surface& surface, RECT clip, POINT offset = {0, 0});

    void Fill(RECT rect, COLORREF color);
    void Frame(RECT rect, COLORREF color);
    void Line(int x0, int y0, int x1, int y1,
              COLORREF color); // horizontal or vertical, end inclusive
    void Pixel(int x, int y, COLORREF color);
    void Invert(RECT rect);
    // DrawEdge: the edge kinds and sides above; `rect` shrinks by what was
    // drawn with kEdgeAdjust.
    void Edge(RECT& rect, UINT edge, UINT flags);
    // Every other pixel of the rectangle's outline, inverted.
    void FocusFrame(RECT rect);
    void CheckMark(RECT box, COLORREF color);
    void RadioButton(RECT box, bool checked, bool pushed, bool inactive);
    void CheckBox(RECT box, bool checked, bool pushed, bool inactive);
    void ArrowGlyph(RECT box, Arrow arrow, COLORREF color);
    // A push button's face, raised, or pushed in; `rect` becomes its inside.
    void ButtonFace(RECT& rect, bool pushed, bool flat = false);
    // A scroll bar's arrow button.
    void ScrollArrow(RECT rect, Arrow arrow, bool pushed, bool inactive);
    // One line from (x, y); the mnemonic is underlined. The text's width.
    int Text(int x, int y, std::string_view text, COLORREF color, Prefix prefix);
    // Grayed text, as inactive items show it: the highlight colour below
    // and to the right, the shadow colour over it.
    void GrayText(int x, int y, std::string_view text, Prefix prefix);

private:
    bool Inside(int x, int y) const;

    Surface& m_Surface;
    RECT m_Clip;
    POINT m_Offset;
};

// The width of a line in pixels.
int TextWidth(std::string_view text, Prefix prefix);
// The characters a line shows, and where the mnemonic is (npos: none).
std::string ShownText(std::string_view text, Prefix prefix, size_t& mnemonic);

// The glyph of `code`, its top left at (x, y), clipped to `clip`.
void DrawGlyph(Surface& surface, const RECT& clip, int x, int y, unsigned char code,
               uint32_t pixel);

} // namespace plat::detail
