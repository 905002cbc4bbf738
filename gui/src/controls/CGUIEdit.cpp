/*
 * Paints an edit field in layers: caret, then selection bars, then text, so that the letters stay
 * on top. The visible part begins at m_FirstLine and m_FirstColumn, and lines outside it are
 * skipped. Selection bars and text are measured with the same piece widths and gaps, which keeps
 * them aligned.
 */
#include "gui/CGUIEdit.h"

#include "frame/BRenderer.h"

#include <algorithm>

namespace {

// Colour indices of the theme.
constexpr uint32_t kWindowText = 8;
constexpr uint32_t kHighlight = 13;
constexpr uint32_t kHighlightText = 14;
constexpr uint32_t kButtonFace = 15;
constexpr uint32_t kWindow = 5;
constexpr uint32_t kCursor = 32;
// The text's own row step without a font.
constexpr int32_t kRowWithoutFont = 12;

} // namespace

CGUIEdit::CGUIEdit(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t style, int32_t id)
    : Base(x, y, width, height, style, id) {
    if (IsMultiLine()) {
        SetTextAlignment(17);
    }
    // The button face slot holds the field's background: the window colour at first, exchanged in
    // ProcessEvent when the field is enabled or disabled.
    SetColor(kButtonFace, GetColor(kWindow), !HasCustomColor(kWindow));
    ModifyEdge(kSunken, 0);
}

VQ::ICloneAble* CGUIEdit::Clone() const {
    auto* copy = new CGUIEdit(*this);
    copy->SetName("Edit");
    return copy;
}

bool CGUIEdit::ProcessEvent(const CComponentEvent& event) {
    if (event.type == CE_ENABLE) {
        // The grey for a disabled field comes from the system colours, because the field's own
        // button face slot was overwritten with the window colour.
        const uint32_t colour = event.value != 0 ? GetColor(kWindow) : GetSystemColor(kButtonFace);
        SetColor(kButtonFace, colour, !HasCustomColor(kButtonFace));
    }
    return Base::ProcessEvent(event);
}

void CGUIEdit::DisplayOnPage(Brakko::BRenderer* renderer, int32_t x, int32_t y) {
    renderer->SetRenderMode(2);
    renderer->SetTexture(0, nullptr);
    Rect caret;
    if (GetCaretRect(caret)) {
        renderer->FillRect(x + caret.left, y + caret.top, caret.Width(), caret.Height(),
                           GetColor(kCursor), 0, 0, 0, 0.0f);
    }
    const int32_t fontHeight = FontHeight();
    // Only whole rows count: 50 pixels with a font height of 16 give 3. At least one row is drawn,
    // and a font height of 0 does not lead to a division.
    const int32_t rows = fontHeight > 0 ? std::max(m_ClientRect.Height() / fontHeight, 1) : 1;
    const auto shown = [this, rows](int32_t row) {
        return row < rows &&
               static_cast<size_t>(m_FirstLine) + static_cast<size_t>(row) < m_Lines.size();
    };
    if (HasSelection()) {
        for (int32_t row = 0; shown(row); ++row) {
            DrawSelection(renderer, x, y, row, m_FirstLine + static_cast<size_t>(row));
        }
    }
    const int32_t step = m_pFont != nullptr ? fontHeight : kRowWithoutFont;
    for (int32_t row = 0; shown(row); ++row) {
        DrawLine(renderer, x, y + row * step, m_FirstLine + static_cast<size_t>(row));
    }
}

// The selected part of the line, cut at the first column; false when
// nothing of it is shown.
bool CGUIEdit::ShownSelection(size_t index, size_t& a, size_t& b) const {
    if (!SelectedRange(index, a, b)) {
        return false;
    }
    // With the first column at 5, a selection from 2 to 8 becomes 5 to 8, while one from 1 to 4
    // becomes 5 to 5 and is not shown. Both values are overwritten even when the result is false.
    a = std::max<size_t>(a, m_FirstColumn);
    b = std::max<size_t>(b, m_FirstColumn);
    return a < b;
}

void CGUIEdit::DrawSelection(Brakko::BRenderer* renderer, int32_t x, int32_t y, int32_t row,
                             size_t index) {
    size_t a = 0;
    size_t b = 0;
    if (!ShownSelection(index, a, b)) {
        return;
    }
    const std::string& line = m_Lines[index];
    const int32_t lineHeight = m_pFont != nullptr ? FontHeight() : m_Height;
    // A single line is centred: a client height of 20 and a font height of 14 give 3.
    const int32_t top = IsMultiLine() ? 0 : (m_ClientRect.Height() - lineHeight) / 2;
    int32_t left = PieceWidth(line, m_FirstColumn, a);
    // DrawLine adds a gap after each piece that has a width, so the bar must skip the same gap
    // when text stands before it.
    if (left != 0) {
        left += Gap();
    }
    renderer->FillRect(x + left, y + top + row * FontHeight(), PieceWidth(line, a, b), FontHeight(),
                       GetSystemColor(kHighlight), 0, 0, 0, 0.0f);
}

void CGUIEdit::DrawLine(Brakko::BRenderer* renderer, int32_t x, int32_t y, size_t index) {
    const std::string& line = m_Lines[index];
    if (m_FirstColumn >= line.size()) {
        return;
    }
    size_t a = 0;
    size_t b = 0;
    const bool selected = ShownSelection(index, a, b);
    if (!selected) {
        // With both cuts at the end, the first piece is the whole visible line and the other two
        // are empty. This also replaces the values ShownSelection left behind.
        a = line.size();
        b = line.size();
    }
    const struct {
        size_t from;
        size_t to;
        uint32_t colour;
    } pieces[] = {
        {m_FirstColumn, a, kWindowText},
        {a, b, kHighlightText},
        {b, line.size(), kWindowText},
    };
    // Takes out the bit that the multi-line alignment 17 carries, leaving 1.
    const uint32_t alignment = GetTextAlignment() & ~0x10u;
    int32_t left = x;
    // A line of 10 with first column 2 and selection 4 to 7 is drawn as 2 to 4, 4 to 7 and 7 to
    // 10. Empty pieces are skipped and add no gap.
    for (const auto& piece : pieces) {
        if (piece.from >= piece.to) {
            continue;
        }
        const std::string text = line.substr(piece.from, piece.to - piece.from);
        DisplayText(renderer, left, y, text, alignment, GetColor(piece.colour), nullptr);
        const int32_t width = PieceWidth(line, piece.from, piece.to);
        left += width != 0 ? width + Gap() : 0;
    }
}
