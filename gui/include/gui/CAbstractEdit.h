#pragma once

// The text box: lines of Latin-1 text with a caret, a selection made with
// the mouse or with Shift and the cursor keys, copy, cut and paste through
// the clipboard, typed-character filters for numbers and letter case and a
// length limit per line. The multi-line style adds a vertical and a
// horizontal scroll bar, children the edit follows through their
// OE_SCROLLED. Every change the user makes raises OE_TEXT_CHANGED.
//
// A position is (column, line) in a Point: x the column, y the line.

#include "foundation/ICloneAble.h"
#include "frame/COutputEvent.h"
#include "gui/CComponentEvent.h"
#include "math3d/Point.h"

#include <cstdint>
#include <string>
#include <vector>

template <typename TBase, typename TScrollBar, typename TSlider, typename TButton>
class CAbstractEdit : public TBase {
public:
    enum Style : uint32_t {
        kDecimal = 0x1,
        kWholeNumber = 0x2,
        kUpperCase = 0x4,
        kLowerCase = 0x8,
        kNoMinus = 0x10,
        kReturnEvent = 0x100,
        kMultiLine = 0x200,
        kReadOnly = 0x400,
        kWordWrap = 0x800,
        kFollowCaret = 0x1000,
    };
    // The bars the constructor builds; those ModifyStyle adds have ID 0.
    static constexpr int32_t kVerticalBarID = 2000000;
    static constexpr int32_t kHorizontalBarID = 2000001;

    CAbstractEdit(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t style, int32_t id);
    // The fields of the source; bars of its own, built as the constructor
    // builds them.
    CAbstractEdit(const CAbstractEdit& other);
    CAbstractEdit& operator=(const CAbstractEdit&) = delete;
    ~CAbstractEdit() override;

    VQ::ICloneAble* Clone() const override;

    using TBase::ProcessEvent;
    bool ProcessEvent(const CComponentEvent& event) override;
    // OE_SCROLLED of the own bars; always unhandled.
    bool ProcessEvent(const COutputEvent& event) override;
    // The lines joined with "\r\n".
    std::string GetCaption() const override;
    uint32_t ModifyStyle(uint32_t add, uint32_t remove) override;
    // The caret blinks: shown in the first half of every second.
    void Update(float elapsed) override;
    void SetCaption(const std::string& text) override;
    // Unless the caret follows (0x1000), the caret goes back to column 0.
    void SetCaption(const char* text) override;

    // -1: no limit.
    virtual void SetMaxLength(int32_t length);
    // False (and the rectangle empty) while the caret is not shown.
    virtual bool GetCaretRect(Rect& rect);
    // Caret x from the caret column; with the follow style and keepScroll
    // false, the first column moves in steps of 3 to keep the caret in view.
    virtual void UpdateCaretPos(bool keepScroll);
    // The lines joined with "\n".
    virtual std::string GetSelectedText() const;
    virtual bool HasSelection() const;
    // (-1, -1), (-1, -1) selects all; positions outside the text, or at a
    // line's end, are ignored.
    virtual void SetSelection(const Point& from, const Point& to);

    // Start before end; false without a selection.
    bool GetSelection(Point& start, Point& end) const;
    void ReplaceSelection(const std::string& text);
    // Line feeds break lines, other control characters are dropped, and
    // the insertion stops at the length limit.
    void InsertText(const Point& position, const std::string& text, bool escapes);
    void UpdateScrollBars();
    void ScrollToCaretLine();
    // Before a cursor key moves the caret: true when the key only removes
    // the selection.
    bool PrepareCaretMove(bool shift);
    static bool SetClipboardText(const std::string& text);
    static bool GetClipboardText(std::string& out);
    static std::string RemoveChars(const std::string& text, const std::string& set);

    const std::vector<std::string>& GetLines() const { return m_Lines; }
    Point GetCaret() const;
    Point GetAnchor() const { return Point(m_AnchorColumn, m_AnchorLine); }
    int32_t GetMaxLength() const { return m_MaxLength; }
    int32_t GetCaretX() const { return m_CaretX; }
    uint32_t GetFirstColumn() const { return m_FirstColumn; }
    uint32_t GetFirstLine() const { return m_FirstLine; }
    int32_t GetVisibleLines() const { return m_VisibleLines; }
    TScrollBar* GetHorizontalBar() const { return m_pHorizontalBar; }
    TScrollBar* GetVerticalBar() const { return m_pVerticalBar; }

protected:
    using TBase::m_ClientRect;
    using TBase::m_Flags;
    using TBase::m_Height;
    using TBase::m_pFont;
    using TBase::m_Style;
    using TBase::m_TextAlignment;
    using TBase::m_Width;

    // The font's width of characters [from, to) of a line; 0 without a
    // font.
    int32_t PieceWidth(const std::string& line, size_t from, size_t to) const;
    int32_t FontHeight() const;
    int32_t Gap() const;
    bool IsMultiLine() const { return (m_Style & kMultiLine) != 0; }
    // The characters [a, b) of line `index` that the selection covers.
    bool SelectedRange(size_t index, size_t& a, size_t& b) const;

    bool m_bMouseSelecting = false;
    // Typed characters outside a non-empty set are refused and pasted ones
    // inside it removed; nothing sets it.
    std::string m_FilterChars;
    int32_t m_CaretX = 0;
    int32_t m_AnchorColumn = -1;
    int32_t m_AnchorLine = -1;
    int32_t m_MaxLength = -1;
    uint32_t m_FirstColumn = 0;
    uint32_t m_FirstLine = 0;
    uint32_t m_CaretColumn = 0;
    uint32_t m_CaretLine = 0;
    int32_t m_VisibleLines = 1;
    float m_BlinkTime = 0.0f;
    TScrollBar* m_pHorizontalBar = nullptr;
    TScrollBar* m_pVerticalBar = nullptr;
    std::vector<std::string> m_Lines{std::string()};

private:
    bool HandleMouse(const CComponentEvent& event);
    void Press();
    void Release();
    void PlaceCaret(const Point& position);
    size_t ColumnAt(size_t line, int32_t dx) const;
    // The event's position in client coordinates, also while the edit
    // holds the capture and the root gives window coordinates.
    Point ClientPosition(const CComponentEvent& event);
    bool HandleKey(const CComponentEvent& event);
    bool HandleChar(const CComponentEvent& event);
    bool AcceptsTyped(unsigned char c) const;
    void Type(unsigned char c);
    void DeleteForward();
    void Backspace();
    void Return();
    void Home(bool control, bool shift);
    void End(bool control, bool shift);
    bool LineUpDown(bool down, bool shift);
    void Left(bool shift);
    void Right(bool shift);
    void Copy() const;
    void Cut();
    void Paste();
    void MoveDone();
    void Changed();
    void ClearAnchor();
    // Caret, first column and first line to 0.
    void ToTextStart();
    // One empty line, no selection.
    void Clear();
    int32_t Advance(unsigned char c) const;
    // The advances of characters [from, to) of a line.
    int64_t AdvanceSum(const std::string& line, size_t from, size_t to) const;
    void FollowCaret(int32_t limit);
    void WrapLine(std::vector<std::string>& lines, size_t current, int32_t room,
                  bool& wrapPending) const;
    int32_t Room() const;
    void LayoutBars();
    void BuildBars(int32_t verticalID, int32_t horizontalID);
    TScrollBar* MakeBar(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t style,
                        int32_t id);
    void DropBar(TScrollBar*& bar);
    void SizeHorizontalBar();
    static int32_t HeightOf(TScrollBar* bar);
    static int32_t WidthOf(TScrollBar* bar);
};
