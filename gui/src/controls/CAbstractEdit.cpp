/*
 * Text editing for a GUI edit box, single-line or multi-line, with the text held as a vector of
 * lines that the edits here never leave empty. Component events reach handlers that change the
 * lines, the caret or the anchor, then recompute the cached caret x and the bar ranges; edits made
 * by the user end by raising OE_TEXT_CHANGED. The selection is the span between anchor and caret,
 * and an anchor of -1 means none. A multi-line edit has two child scroll bars and listens to them,
 * so their scrolling comes back through the output-event overload of ProcessEvent and sets the
 * first visible line or column.
 */
#include "gui/CAbstractEdit.h"

#include "frame/BRenderer.h"
#include "gui/CGUIButton.h"
#include "gui/CGUIComponent.h"
#include "gui/CGUIScrollBar.h"
#include "gui/CGUISlider.h"
#include "platform/clipboard.h"

#include <algorithm>

namespace {

// DirectInput scan codes, main block and keypad.
enum : int32_t {
    // HandleKey compares these with the low 16 bits of the event's code. A keypad key and its
    // main-block twin lead to the same action.
    kKeyBackspace = 14,
    kKeyReturn = 28,
    kKeyX = 45,
    kKeyC = 46,
    kKeyV = 47,
    kPadHome = 71,
    kPadUp = 72,
    kPadLeft = 75,
    kPadRight = 77,
    kPadEnd = 79,
    kPadDown = 80,
    kPadDelete = 83,
    kPadReturn = 156,
    kKeyHome = 199,
    kKeyUp = 200,
    kKeyLeft = 203,
    kKeyRight = 205,
    kKeyEnd = 207,
    kKeyDown = 208,
    kKeyDelete = 211,
};

// The bits of a key event's value.
constexpr intptr_t kControlHeld = 0x1;
// Shift starts or extends a selection as the caret moves. Control turns C, X and V into clipboard
// commands and makes Home and End work on the whole text.
constexpr intptr_t kShiftHeld = 0x2;

// The height of the horizontal bar and the width of the vertical one.
constexpr int32_t kBarSize = 20;
// A fixed range in columns, since the bar's position becomes m_FirstColumn as it is. It does not
// depend on the longest line.
constexpr int32_t kHorizontalRange = 2000;
// Line heights without a font.
constexpr int32_t kFallbackLineHeight = 20;
// A sample with accents and descenders, for the height of a line.
constexpr const char* kLineSample = "\xC4\xD6\xDC\xDFyg";

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Only A to Z are folded, whatever the locale; accented Latin-1 letters pass unchanged. 'Q' is 81,
// and 81 - 65 + 97 gives 113, 'q'.
unsigned char ToLower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

unsigned char ToUpper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// Back by 3 at a time until the column is reached, never below 0.
uint32_t StepBackTo(uint32_t first, uint32_t column) {
    // From first 10 to column 5 the steps are 10, 7, 4, and 4 is returned. The test for 3 keeps
    // the unsigned value from wrapping: 2 goes to 0, which ends the loop.
    while (column < first) {
        first = first >= 3 ? first - 3 : 0;
    }
    return first;
}

// Widths of long lines are summed in 64 bits; a plain cast of a sum beyond the int range could
// come out with the wrong sign.
int32_t ClampToInt(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

// These two macros stand for the template header and the class name in front of each member, and
// are undefined again after the last one.
#define EDIT_TEMPLATE                                                                              \
    template <typename TBase, typename TScrollBar, typename TSlider, typename TButton>
#define EDIT CAbstractEdit<TBase, TScrollBar, TSlider, TButton>

EDIT_TEMPLATE
EDIT::CAbstractEdit(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t style, int32_t id)
    : TBase(x, y, width, height, id) {
    this->m_Name = "Edit";
    m_Style = style;
    m_Flags |= CComponent::kTabStop;
    m_TextAlignment = 13;
    if (IsMultiLine()) {
        // BuildBars places the bars from m_ClientRect, so the rect has to be current before it
        // runs.
        this->UpdateClientRect();
        BuildBars(kVerticalBarID, kHorizontalBarID);
    }
    // Adds and removes no style bits; it is called for its effect on the bars. They already exist
    // here with their proper ids, which BuildBars(0, 0) leaves alone.
    ModifyStyle(0, 0);
    this->UpdateClientRect();
}

// The text, caret, anchor, scroll position and blink phase are carried over, but the bar pointers
// are not: the copy builds bars of its own and listens to those. A drag in progress on the
// original does not continue in the copy.
EDIT_TEMPLATE
EDIT::CAbstractEdit(const CAbstractEdit& other)
    : TBase(other), m_bMouseSelecting(false), m_FilterChars(other.m_FilterChars),
      m_CaretX(other.m_CaretX), m_AnchorColumn(other.m_AnchorColumn),
      m_AnchorLine(other.m_AnchorLine), m_MaxLength(other.m_MaxLength),
      m_FirstColumn(other.m_FirstColumn), m_FirstLine(other.m_FirstLine),
      m_CaretColumn(other.m_CaretColumn), m_CaretLine(other.m_CaretLine),
      m_VisibleLines(other.m_VisibleLines), m_BlinkTime(other.m_BlinkTime), m_Lines(other.m_Lines) {
    if (IsMultiLine()) {
        BuildBars(kVerticalBarID, kHorizontalBarID);
        // The height has to be settled before the layout, because LayoutBars gives the vertical
        // bar whatever height the horizontal one leaves. Under word wrap that is all of it.
        SizeHorizontalBar();
        LayoutBars();
    }
}

EDIT_TEMPLATE
EDIT::~CAbstractEdit() {
    // The edit takes itself off the bars' listeners while it is still whole, so that a bar cannot
    // notify an edit whose derived part is already gone.
    for (TScrollBar* bar : {m_pHorizontalBar, m_pVerticalBar}) {
        if (bar != nullptr) {
            bar->RemoveListener(this);
        }
    }
}

EDIT_TEMPLATE
VQ::ICloneAble* EDIT::Clone() const {
    auto* copy = new CAbstractEdit(*this);
    // The copy is called "Edit" whatever name the original had.
    copy->SetName("Edit");
    return copy;
}

// The horizontal bar becomes the first child.
EDIT_TEMPLATE
void EDIT::BuildBars(int32_t verticalID, int32_t horizontalID) {
    // A bar is made only where its pointer is null, so repeated calls do no harm. For a client
    // rect from (0, 0) to (200, 100) the horizontal bar starts at (0, 80), 200 by 20, and the
    // vertical one at (180, 0), 20 by 80. LayoutBars later shortens the horizontal bar to leave
    // the corner free.
    const Rect client = m_ClientRect;
    if (m_pHorizontalBar == nullptr) {
        m_pHorizontalBar = MakeBar(0, client.bottom - kBarSize, client.Width(), kBarSize,
                                   TScrollBar::kHorizontal, horizontalID);
    }
    if (m_pVerticalBar == nullptr) {
        m_pVerticalBar = MakeBar(client.Width() - kBarSize, 0, kBarSize, client.Height() - kBarSize,
                                 0, verticalID);
    }
}

// The bar and its parts take no focus from a click, so the edit keeps it.
EDIT_TEMPLATE
TScrollBar* EDIT::MakeBar(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t style,
                          int32_t id) {
    auto* bar = new TScrollBar(x, y, width, height, style, id);
    CComponent* component = bar;
    for (const int32_t part :
         {TScrollBar::kFirstArrowID, TScrollBar::kSliderID, TScrollBar::kSecondArrowID}) {
        // A part that the bar does not have is skipped.
        if (CComponent* child = component->FindChildByID(part)) {
            child->ModifyFlags(CComponent::kNoClickFocus, 0);
        }
    }
    component->ModifyFlags(CComponent::kNoClickFocus, 0);
    // From here on the bar is a child of the edit and is removed through DeleteChild. Listening to
    // it is what brings its OE_SCROLLED events to ProcessEvent.
    this->AddChild(component);
    component->AddListener(this);
    return bar;
}

// Takes the pointer by reference so that the member itself becomes null. Null is the sign for "no
// bar" throughout, and BuildBars makes a new bar only when it finds it.
EDIT_TEMPLATE
void EDIT::DropBar(TScrollBar*& bar) {
    if (bar != nullptr) {
        this->DeleteChild(bar);
        bar = nullptr;
    }
}

// A missing bar counts as 0 here and in WidthOf, so callers can subtract the result without asking
// whether the edit has bars.
EDIT_TEMPLATE
int32_t EDIT::HeightOf(TScrollBar* bar) {
    return bar != nullptr ? static_cast<CComponent*>(bar)->GetHeight() : 0;
}

EDIT_TEMPLATE
int32_t EDIT::WidthOf(TScrollBar* bar) {
    return bar != nullptr ? static_cast<CComponent*>(bar)->GetWidth() : 0;
}

EDIT_TEMPLATE
void EDIT::SizeHorizontalBar() {
    if (m_pHorizontalBar != nullptr) {
        // Wrapped lines need no sideways scrolling, so the bar shrinks to height 0. It is kept
        // rather than deleted because LayoutBars does nothing unless both bars exist.
        const int32_t height = (m_Style & kWordWrap) != 0 ? 0 : kBarSize;
        static_cast<CComponent*>(m_pHorizontalBar)->SetSize(WidthOf(m_pHorizontalBar), height);
    }
}

EDIT_TEMPLATE
uint32_t EDIT::ModifyStyle(uint32_t add, uint32_t remove) {
    TBase::ModifyStyle(add, remove);
    SizeHorizontalBar();
    if (IsMultiLine()) {
        // Fills in only the missing bars, for an edit that has just become multi-line; existing
        // ones keep their ids.
        BuildBars(0, 0);
    } else {
        DropBar(m_pHorizontalBar);
        DropBar(m_pVerticalBar);
    }
    return m_Style;
}

EDIT_TEMPLATE
void EDIT::LayoutBars() {
    if (m_pHorizontalBar == nullptr || m_pVerticalBar == nullptr) {
        return;
    }
    CComponent* vertical = m_pVerticalBar;
    CComponent* horizontal = m_pHorizontalBar;
    const int32_t width = m_ClientRect.Width();
    const int32_t height = m_ClientRect.Height();
    // Each bar keeps its thickness and gives up the corner to neither. A client area of 200 by 100
    // with bars of 20 gives a vertical bar of 20 by 80 at (180, 0) and a horizontal one of 180 by
    // 20 at (0, 80).
    vertical->SetPosition(width - vertical->GetWidth(), 0);
    vertical->SetSize(vertical->GetWidth(), height - horizontal->GetHeight());
    horizontal->SetPosition(0, height - horizontal->GetHeight());
    horizontal->SetSize(width - vertical->GetWidth(), horizontal->GetHeight());
    // The number of visible lines depends on the client height and the horizontal bar's height, so
    // the ranges come last.
    UpdateScrollBars();
}

// Joins the current lines instead of returning the caption handed to the base, so user edits are
// included. There is no break after the last line, and a single empty line gives an empty string.
// InsertText drops the "\r" and splits at the "\n" when such text is set again.
EDIT_TEMPLATE
std::string EDIT::GetCaption() const {
    std::string text;
    for (size_t i = 0; i < m_Lines.size(); ++i) {
        if (i != 0) {
            text += "\r\n";
        }
        text += m_Lines[i];
    }
    return text;
}

// The anchor is left alone on purpose: Home with Control and Shift relies on it to select back to
// the start.
EDIT_TEMPLATE
void EDIT::ToTextStart() {
    m_FirstColumn = 0;
    m_FirstLine = 0;
    m_CaretColumn = 0;
    m_CaretX = 0;
    m_CaretLine = 0;
}

EDIT_TEMPLATE
void EDIT::Clear() {
    // One empty line, not none: other methods index m_Lines[m_CaretLine] unchecked, and InsertText
    // takes 1 from the size.
    m_Lines.assign(1, std::string());
    ToTextStart();
    ClearAnchor();
}

EDIT_TEMPLATE
void EDIT::SetCaption(const std::string& text) {
    TBase::SetCaption(text);
    // InsertText only adds, so the old text must go first. Neither overload of SetCaption calls
    // Changed.
    Clear();
    InsertText(Point(0, 0), text, false);
    UpdateScrollBars();
}

EDIT_TEMPLATE
void EDIT::SetCaption(const char* text) {
    // Null counts as empty text. The copy is taken before anything changes, so the pointer may
    // even refer to the caption being replaced.
    const std::string copy(text != nullptr ? text : "");
    TBase::SetCaption(copy);
    Clear();
    InsertText(Point(0, 0), copy, false);
    // InsertText leaves the caret behind the inserted text. Without kFollowCaret the column goes
    // back to 0, so the line shows from its beginning.
    if ((m_Style & kFollowCaret) == 0) {
        m_FirstColumn = 0;
        m_CaretColumn = 0;
        m_CaretX = 0;
    }
    UpdateScrollBars();
}

EDIT_TEMPLATE
void EDIT::Update(float elapsed) {
    TBase::Update(elapsed);
    m_BlinkTime += elapsed;
    // The phase runs from 0 to 1, and GetCaretRect shows the caret up to 0.5. Taking 1 off instead
    // of resetting keeps the remainder and so the rhythm: 0.95 plus 0.1 becomes 0.05.
    if (m_BlinkTime >= 1.0f) {
        m_BlinkTime -= 1.0f;
    }
}

EDIT_TEMPLATE
void EDIT::SetMaxLength(int32_t length) { m_MaxLength = length; }

// Gives 0 without a font, which PlaceCaret checks before it divides.
EDIT_TEMPLATE
int32_t EDIT::FontHeight() const { return m_pFont != nullptr ? m_pFont->TextHeight(nullptr) : 0; }

EDIT_TEMPLATE
bool EDIT::GetCaretRect(Rect& rect) {
    if (!this->IsEnabled() || !this->HasFocus() || m_BlinkTime > 0.5f) {
        rect = Rect();
        return false;
    }
    const int32_t height = m_pFont != nullptr ? FontHeight() : m_Height;
    // A single line is centred: a client height of 30 and a font height of 16 put the caret at y
    // 7.
    int32_t y = (m_ClientRect.Height() - height) / 2;
    if (IsMultiLine()) {
        y = static_cast<int32_t>(static_cast<int64_t>(m_CaretLine) - m_FirstLine) * height;
    }
    rect = Rect(m_CaretX, y, 2, height);
    return true;
}

// The character's width plus the gap behind it, so that advances add up to where the next
// character starts. ColumnAt takes the gap off again.
EDIT_TEMPLATE
int32_t EDIT::Advance(unsigned char c) const {
    if (m_pFont == nullptr) {
        return 0;
    }
    const char text[2] = {static_cast<char>(c), '\0'};
    return m_pFont->TextWidth(text) + m_pFont->CharacterGap();
}

EDIT_TEMPLATE
int32_t EDIT::Gap() const { return m_pFont != nullptr ? m_pFont->CharacterGap() : 0; }

// Measures the columns from `from` up to but not including `to` as one string. An empty range or a
// start past the line gives 0, and an end past the line is cut off by substr.
EDIT_TEMPLATE
int32_t EDIT::PieceWidth(const std::string& line, size_t from, size_t to) const {
    if (m_pFont == nullptr || from >= to || from >= line.size()) {
        return 0;
    }
    return m_pFont->TextWidth(line.substr(from, to - from).c_str());
}

EDIT_TEMPLATE
int64_t EDIT::AdvanceSum(const std::string& line, size_t from, size_t to) const {
    int64_t sum = 0;
    // The second test lets a column beyond the line's end count only the characters that exist.
    for (size_t i = from; i < to && i < line.size(); ++i) {
        sum += Advance(static_cast<unsigned char>(line[i]));
    }
    return sum;
}

// The first column grows by 3 while the caret lies at or beyond the limit:
// one walk of the line, taking the dropped characters' advances off as the
// column passes them, and an end once the column reaches the caret, where
// nothing is left to scroll (a limit of 0 or less would never be met).
EDIT_TEMPLATE
void EDIT::FollowCaret(int32_t limit) {
    const std::string& line = m_Lines[m_CaretLine];
    int64_t x = AdvanceSum(line, m_FirstColumn, m_CaretColumn);
    // With advances of 10, a limit of 50 and the caret at column 9, x starts at 90. Two passes
    // take off 30 each, leaving x at 30 and the first column at 6.
    while (x >= limit && m_FirstColumn < m_CaretColumn) {
        // x covers only the characters before the caret, so nothing from the caret on may be taken
        // off.
        for (uint32_t i = m_FirstColumn; i < m_FirstColumn + 3 && i < m_CaretColumn; ++i) {
            x -= Advance(static_cast<unsigned char>(line[i]));
        }
        m_FirstColumn += 3;
    }
    m_CaretX = ClampToInt(x);
}

EDIT_TEMPLATE
void EDIT::UpdateCaretPos(bool keepScroll) {
    // Nothing can be measured without a font, and m_CaretX keeps its value.
    if (m_pFont == nullptr) {
        return;
    }
    // keepScroll is set when the horizontal bar has just chosen the first column; following the
    // caret would undo that choice.
    const bool follow = (m_Style & kFollowCaret) != 0 && !keepScroll;
    if (follow) {
        // A caret left of the view has to be brought back into it first, since the sum below runs
        // forward from the first column and would be 0 for any such caret.
        m_FirstColumn = StepBackTo(m_FirstColumn, m_CaretColumn);
    }
    m_CaretX = 0;
    const std::string& line = m_Lines[m_CaretLine];
    if (m_FirstColumn < line.size()) {
        m_CaretX = ClampToInt(AdvanceSum(line, m_FirstColumn, m_CaretColumn));
        if (follow) {
            // Two widths of "W" stay free on the right, so scrolling starts before the caret
            // reaches the edge.
            FollowCaret(m_Width - 2 * this->TextWidth("W"));
        }
    }
    // The alignment's starting point is added last; the scrolling above compares the advances
    // alone with the limit.
    m_CaretX += this->TextPosition(line, m_TextAlignment, nullptr).x;
}

EDIT_TEMPLATE
Point EDIT::GetCaret() const {
    return Point(static_cast<int32_t>(m_CaretColumn), static_cast<int32_t>(m_CaretLine));
}

EDIT_TEMPLATE
void EDIT::ClearAnchor() {
    m_AnchorColumn = -1;
    m_AnchorLine = -1;
}

EDIT_TEMPLATE
bool EDIT::HasSelection() const {
    // An anchor at the caret's own place selects nothing. The casts to 64 bits keep the signed
    // anchor from being converted to unsigned for the comparison.
    return m_AnchorColumn != -1 && m_AnchorLine != -1 &&
           (static_cast<int64_t>(m_AnchorColumn) != m_CaretColumn ||
            static_cast<int64_t>(m_AnchorLine) != m_CaretLine);
}

EDIT_TEMPLATE
bool EDIT::GetSelection(Point& start, Point& end) const {
    if (!HasSelection()) {
        return false;
    }
    const Point anchor = GetAnchor();
    const Point caret = GetCaret();
    // The earlier line comes first, and within one line the earlier column, so start never lies
    // behind end however the selection was made. On false both outputs are left untouched.
    const bool anchorFirst = anchor.y < caret.y || (anchor.y == caret.y && anchor.x < caret.x);
    start = anchorFirst ? anchor : caret;
    end = anchorFirst ? caret : anchor;
    return true;
}

// Clamped to the text, so that a stale anchor cannot reach past it.
EDIT_TEMPLATE
bool EDIT::SelectedRange(size_t index, size_t& a, size_t& b) const {
    Point start;
    Point end;
    if (!GetSelection(start, end) || index < static_cast<size_t>(start.y) ||
        index > static_cast<size_t>(end.y) || index >= m_Lines.size()) {
        return false;
    }
    const size_t length = m_Lines[index].size();
    a = index == static_cast<size_t>(start.y) ? static_cast<size_t>(start.x) : 0;
    b = index == static_cast<size_t>(end.y) ? static_cast<size_t>(end.x) : length;
    a = std::min(a, length);
    b = std::min(b, length);
    return true;
}

EDIT_TEMPLATE
std::string EDIT::GetSelectedText() const {
    Point start;
    Point end;
    if (!GetSelection(start, end)) {
        return std::string();
    }
    std::string text;
    for (auto index = static_cast<size_t>(start.y); index <= static_cast<size_t>(end.y); ++index) {
        size_t a = 0;
        size_t b = 0;
        if (!SelectedRange(index, a, b)) {
            break;
        }
        if (index != static_cast<size_t>(start.y)) {
            // A lone "\n" here, unlike the "\r\n" of GetCaption. InsertText splits at it, so
            // copied lines paste back as lines.
            text += "\n";
        }
        text += m_Lines[index].substr(a, b > a ? b - a : 0);
    }
    return text;
}

EDIT_TEMPLATE
void EDIT::SetSelection(const Point& from, const Point& to) {
    // All four values at -1 select the whole text, with the caret at its end.
    if (from.x == -1 && from.y == -1 && to.x == -1 && to.y == -1) {
        m_AnchorColumn = 0;
        m_AnchorLine = 0;
        m_CaretLine = static_cast<uint32_t>(m_Lines.size() - 1);
        m_CaretColumn = static_cast<uint32_t>(m_Lines.back().size());
        UpdateCaretPos(false);
        return;
    }
    // Each end must name an existing character: in a line of 5 that means columns 0 to 4. If
    // either end fails, the selection and caret stay as they were.
    const auto inside = [this](const Point& p) {
        return p.y >= 0 && static_cast<size_t>(p.y) < m_Lines.size() && p.x >= 0 &&
               static_cast<size_t>(p.x) < m_Lines[static_cast<size_t>(p.y)].size();
    };
    if (!inside(from) || !inside(to)) {
        return;
    }
    m_AnchorColumn = from.x;
    m_AnchorLine = from.y;
    m_CaretColumn = static_cast<uint32_t>(to.x);
    m_CaretLine = static_cast<uint32_t>(to.y);
    UpdateCaretPos(false);
}

// Does nothing without a selection, and raises no event itself; the callers call Changed.
EDIT_TEMPLATE
void EDIT::ReplaceSelection(const std::string& text) {
    Point start;
    Point end;
    if (!GetSelection(start, end)) {
        return;
    }
    const auto first = static_cast<size_t>(start.y);
    const auto last = std::min(static_cast<size_t>(end.y), m_Lines.size() - 1);
    std::string& line = m_Lines[first];
    // The part behind the selection is copied before the cut, because both ends may lie in the
    // same line. With "abcdef" and columns 2 to 4 selected, rest is "ef", the line becomes "ab"
    // and then "abef", and inserting "X" gives "abXef".
    const std::string rest = m_Lines[last].substr(std::min<size_t>(end.x, m_Lines[last].size()));
    line.erase(std::min<size_t>(start.x, line.size()));
    line += rest;
    // Removes the lines after the first up to and including the last, which is none for a
    // selection within one line. `line` stays valid, as only elements behind it are erased.
    m_Lines.erase(m_Lines.begin() + static_cast<std::ptrdiff_t>(first) + 1,
                  m_Lines.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    ClearAnchor();
    m_CaretColumn = static_cast<uint32_t>(start.x);
    m_CaretLine = static_cast<uint32_t>(start.y);
    // Runs for an empty text too, which then just settles the caret at the start of the removed
    // range.
    InsertText(start, text, false);
    m_CaretColumn = std::min(m_CaretColumn, static_cast<uint32_t>(m_Lines[m_CaretLine].size()));
    UpdateCaretPos(false);
    UpdateScrollBars();
}

EDIT_TEMPLATE
int32_t EDIT::Room() const { return m_ClientRect.Width() - WidthOf(m_pVerticalBar); }

// A full line is cut at its last blank: what follows the blank becomes the
// next line, and the next character goes there.
EDIT_TEMPLATE
void EDIT::WrapLine(std::vector<std::string>& lines, size_t current, int32_t room,
                    bool& wrapPending) const {
    std::string& line = lines[current];
    // One "W" is kept free because the next character is not yet part of the measured width.
    if (this->TextWidth(line) < room - this->TextWidth("W")) {
        return;
    }
    const size_t blank = line.rfind(' ');
    std::string next;
    // The blank itself is dropped: "hello wor" becomes "hello" and "wor". Without a blank the line
    // stays whole and an empty line follows it.
    if (blank != std::string::npos) {
        next = line.substr(blank + 1);
        line.erase(blank);
    }
    // The insertion may move the strings, so `line` must not be used after it. `current` is not
    // changed here; wrapPending tells InsertText to step on with the next printable character.
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(current) + 1, std::move(next));
    wrapPending = true;
}

// The new lines gather apart and join the text once, so that a paste of
// many lines does not move the lines behind it for each one.
EDIT_TEMPLATE
void EDIT::InsertText(const Point& position, const std::string& text, bool escapes) {
    // Positions outside the text are clamped: negative values to 0, too large ones to the last
    // line or the end of the line.
    const size_t at =
        std::min<size_t>(static_cast<size_t>(std::max(position.y, 0)), m_Lines.size() - 1);
    std::string& original = m_Lines[at];
    const size_t column =
        std::min<size_t>(static_cast<size_t>(std::max(position.x, 0)), original.size());
    // What follows the insertion point is set aside so that text can simply be appended. Inserting
    // "X\nY" at column 2 of "abcd" builds "abX" and "Y", then adds the tail for "Ycd", with the
    // caret at column 1 of the second line.
    const std::string tail = original.substr(column);
    std::vector<std::string> lines{original.substr(0, column)};
    size_t current = 0;
    bool wrapPending = false;
    bool escapePending = false;
    const bool wrap = (m_Style & kWordWrap) != 0 && m_pFont != nullptr;
    const int32_t room = Room();
    const auto newLineAfterCurrent = [&lines, &current]() {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(current) + 1, std::string());
    };
    for (const char ch : text) {
        // The limit applies to each line, not to the whole text, and -1 means none. The first
        // character that finds its line full ends the insertion.
        if (m_MaxLength != -1 && lines[current].size() >= static_cast<size_t>(m_MaxLength)) {
            break;
        }
        if (wrap) {
            WrapLine(lines, current, room, wrapPending);
        }
        const auto c = static_cast<unsigned char>(ch);
        if (c > 31) {
            if (wrapPending) {
                ++current;
                wrapPending = false;
            }
            // The character after a held-back backslash decides: 'n' starts a new line, anything
            // else printable stands for itself, so two backslashes give one. A backslash at the
            // very end is dropped.
            if (escapePending) {
                escapePending = false;
                if (c == 'n') {
                    newLineAfterCurrent();
                    wrapPending = true;
                } else {
                    lines[current] += ch;
                }
            } else if (escapes && c == '\\') {
                escapePending = true;
            } else {
                lines[current] += ch;
            }
        } else if (c == '\n') {
            // Other control characters, "\r" and tabs among them, are skipped, so "\r\n" makes a
            // single break.
            newLineAfterCurrent();
            ++current;
        }
    }
    // Must be read before the tail is joined, as this is where the inserted text ends.
    m_CaretColumn = static_cast<uint32_t>(lines[current].size());
    lines[current] += tail;
    m_CaretLine = static_cast<uint32_t>(at + current);
    m_Lines[at] = std::move(lines.front());
    m_Lines.insert(m_Lines.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                   std::make_move_iterator(lines.begin() + 1),
                   std::make_move_iterator(lines.end()));
    UpdateCaretPos(false);
    UpdateScrollBars();
    if ((m_Style & kFollowCaret) != 0) {
        // Comes after UpdateScrollBars, which refreshes the visible line count that the scrolling
        // relies on.
        ScrollToCaretLine();
    }
}

EDIT_TEMPLATE
void EDIT::UpdateScrollBars() {
    if (m_pHorizontalBar != nullptr) {
        m_pHorizontalBar->SetRange(0, kHorizontalRange, 0);
    }
    if (m_pVerticalBar == nullptr) {
        return;
    }
    int32_t lineHeight = m_pFont != nullptr ? m_pFont->TextHeight(kLineSample) : 0;
    // Also keeps the division below from dividing by 0.
    if (lineHeight <= 0) {
        lineHeight = kFallbackLineHeight;
    }
    // Only full lines count. A client height of 200 less a bar of 20, at 18 a line, shows 10
    // lines; a text of 35 lines then scrolls from 0 to 25.
    m_VisibleLines = (m_ClientRect.Height() - HeightOf(m_pHorizontalBar)) / lineHeight;
    const auto lines = static_cast<int64_t>(m_Lines.size());
    if (lines < m_VisibleLines) {
        m_pVerticalBar->SetRange(0, 0, 0);
    } else {
        m_pVerticalBar->SetRange(0, ClampToInt(lines - m_VisibleLines), 0);
    }
}

EDIT_TEMPLATE
void EDIT::ScrollToCaretLine() {
    if (m_CaretLine < m_FirstLine) {
        m_FirstLine = m_CaretLine;
    }
    if (static_cast<int64_t>(m_CaretLine) >= static_cast<int64_t>(m_FirstLine) + m_VisibleLines) {
        m_FirstLine = static_cast<uint32_t>(
            std::max<int64_t>(0, static_cast<int64_t>(m_CaretLine) - m_VisibleLines + 1));
    }
}

// To be called before the caret changes, since with Shift the old caret place becomes the anchor
// unless a selection is already there. True means the key was spent on dropping the selection, and
// the callers then leave the caret where it is.
EDIT_TEMPLATE
bool EDIT::PrepareCaretMove(bool shift) {
    if (shift) {
        if (!HasSelection() && !m_Lines[m_CaretLine].empty()) {
            m_AnchorColumn = static_cast<int32_t>(m_CaretColumn);
            m_AnchorLine = static_cast<int32_t>(m_CaretLine);
        }
        return false;
    }
    if (HasSelection()) {
        ClearAnchor();
        return true;
    }
    return false;
}

EDIT_TEMPLATE
bool EDIT::SetClipboardText(const std::string& text) {
    // The text holds one byte per character and is handed over as Latin-1.
    return plat::SetClipboardTextLatin1(text.c_str());
}

EDIT_TEMPLATE
bool EDIT::GetClipboardText(std::string& out) {
    out.clear();
    return plat::GetClipboardTextLatin1(out);
}

EDIT_TEMPLATE
std::string EDIT::RemoveChars(const std::string& text, const std::string& set) {
    std::string kept;
    for (const char c : text) {
        if (set.find(c) == std::string::npos) {
            kept += c;
        }
    }
    return kept;
}

EDIT_TEMPLATE
bool EDIT::ProcessEvent(const COutputEvent& event) {
    if (event.type != OE_SCROLLED || event.component == nullptr) {
        return false;
    }
    // Negative positions become 0 before the cast, which would turn -1 into a huge column or line.
    const auto position = static_cast<uint32_t>(std::max<intptr_t>(event.param1, 0));
    if (event.component == static_cast<CComponent*>(m_pVerticalBar)) {
        // Nothing more is needed for a vertical scroll, because GetCaretRect works out y from the
        // first line on each call. A horizontal one makes the cached m_CaretX stale.
        m_FirstLine = position;
    } else if (event.component == static_cast<CComponent*>(m_pHorizontalBar)) {
        m_FirstColumn = position;
        UpdateCaretPos(true);
    }
    return false;
}

EDIT_TEMPLATE
bool EDIT::ProcessEvent(const CComponentEvent& event) {
    // A hidden edit swallows input only: its commands, its deletion among
    // them, still take effect.
    if (IsInputEvent(event.type) && !this->IsVisible()) {
        return true;
    }
    switch (event.type) {
    case CE_MOUSE_MOVE:
    case CE_LBUTTON_DOWN:
    case CE_LBUTTON_UP:
        return HandleMouse(event);
    case CE_MOUSE_WHEEL:
        if (m_pVerticalBar != nullptr) {
            // The bar handles the wheel, and any scrolling it reports comes back as OE_SCROLLED.
            return static_cast<CComponent*>(m_pVerticalBar)->ProcessEvent(event);
        }
        return TBase::ProcessEvent(event);
    case CE_KEY_DOWN:
        return HandleKey(event);
    case CE_CHAR:
        return HandleChar(event);
    case CE_SET_SIZE:
        // The base takes the new size first, since LayoutBars works from the client rect.
        TBase::ProcessEvent(event);
        LayoutBars();
        return true;
    default:
        return TBase::ProcessEvent(event);
    }
}

EDIT_TEMPLATE
bool EDIT::HandleMouse(const CComponentEvent& event) {
    if (this->IsEnabled()) {
        if (event.type == CE_LBUTTON_DOWN) {
            Press();
        } else if (event.type == CE_LBUTTON_UP) {
            // Press and release only open and close the selection; the caret is placed by moves
            // with the button held. The base still gets each of these events, also when the edit
            // is disabled.
            Release();
        } else if ((event.buttons & 1) != 0) {
            PlaceCaret(ClientPosition(event));
        }
    }
    return TBase::ProcessEvent(event);
}

EDIT_TEMPLATE
Point EDIT::ClientPosition(const CComponentEvent& event) {
    if (this->GetRoot()->GetCapture() == this) {
        // While the edit has the capture, its client corner is subtracted: with the corner at (10,
        // 5), a position of (30, 9) becomes (20, 4).
        return event.position - m_ClientRect.TopLeft();
    }
    return event.position;
}

EDIT_TEMPLATE
void EDIT::Press() {
    // With the old anchor gone, the first PlaceCaret of the drag can set a new one.
    ClearAnchor();
    this->CaptureMouse();
    m_bMouseSelecting = true;
}

EDIT_TEMPLATE
void EDIT::Release() {
    this->GetRoot()->ReleaseCapture();
    m_bMouseSelecting = false;
    if (!HasSelection()) {
        // An anchor left at the caret's place selects nothing now, but would become a selection as
        // soon as the caret moved.
        ClearAnchor();
    }
}

// The character under dx, or the one after it when dx lies beyond its
// middle; the line's end past the last one.
EDIT_TEMPLATE
size_t EDIT::ColumnAt(size_t line, int32_t dx) const {
    const std::string& text = m_Lines[line];
    int64_t x = this->TextPosition(text, m_TextAlignment, nullptr).x;
    for (size_t i = m_FirstColumn; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const int64_t width = Advance(c) - Gap();
        // The gap belongs to the following character. With a width of 10 and a gap of 2, a dx of 4
        // gives the first character's column, 7 the one after it, and 11, in the gap, also the one
        // after it.
        if (dx < x + width) {
            return dx > x + width / 2 ? i + 1 : i;
        }
        x += Advance(c);
    }
    return text.size();
}

EDIT_TEMPLATE
void EDIT::PlaceCaret(const Point& position) {
    const Point origin = this->TextPosition(std::string(), m_TextAlignment, nullptr);
    const int32_t dx = position.x - origin.x;
    int64_t line = 0;
    const int32_t height = FontHeight();
    if (height != 0) {
        line = (static_cast<int64_t>(position.y) - origin.y) / height + m_FirstLine;
    }
    if (line < 0) {
        line = 0;
        m_CaretLine = 0;
    }
    const bool inside = line < static_cast<int64_t>(m_Lines.size());
    if (dx > 0 && inside) {
        m_CaretLine = static_cast<uint32_t>(line);
        m_CaretColumn = static_cast<uint32_t>(ColumnAt(m_CaretLine, dx));
    } else if (dx <= 0) {
        m_CaretColumn = 0;
    }
    // The anchor is set once per drag, at the first place reached while both parts are still -1.
    // An empty line sets none, so the selection starts at the first line with text.
    if (m_bMouseSelecting && inside && !m_Lines[static_cast<size_t>(line)].empty() &&
        m_AnchorColumn == -1 && m_AnchorLine == -1) {
        m_AnchorColumn = static_cast<int32_t>(m_CaretColumn);
        m_AnchorLine = static_cast<int32_t>(line);
    }
    UpdateCaretPos(false);
}

EDIT_TEMPLATE
bool EDIT::HandleKey(const CComponentEvent& event) {
    // A disabled or read-only edit handles no key itself, caret moves and copying included; the
    // base gets them all.
    if (!this->IsEnabled() || (m_Style & kReadOnly) != 0) {
        return TBase::ProcessEvent(event);
    }
    const bool control = (event.value & kControlHeld) != 0;
    const bool shift = (event.value & kShiftHeld) != 0;
    switch (event.code & 0xFFFF) {
    case kKeyDelete:
    case kPadDelete:
        DeleteForward();
        return true;
    case kKeyHome:
    case kPadHome:
        Home(control, shift);
        return true;
    case kKeyEnd:
    case kPadEnd:
        End(control, shift);
        return true;
    case kKeyUp:
    case kPadUp:
    case kKeyDown:
    case kPadDown: {
        const bool down = (event.code & 0xFFFF) == kKeyDown || (event.code & 0xFFFF) == kPadDown;
        if (IsMultiLine() && LineUpDown(down, shift)) {
            return true;
        }
        return TBase::ProcessEvent(event);
    }
    case kKeyLeft:
    case kPadLeft:
        Left(shift);
        return true;
    case kKeyRight:
    case kPadRight:
        Right(shift);
        return true;
    case kKeyBackspace:
        Backspace();
        return true;
    case kKeyReturn:
    case kPadReturn:
        Return();
        return true;
    case kKeyC:
    case kKeyX:
    case kKeyV:
        // Without Control these are ordinary letters, whose text arrives as CE_CHAR.
        if (!control) {
            return TBase::ProcessEvent(event);
        }
        if ((event.code & 0xFFFF) == kKeyC) {
            Copy();
        } else if ((event.code & 0xFFFF) == kKeyX) {
            Cut();
        } else {
            Paste();
        }
        return true;
    default:
        return TBase::ProcessEvent(event);
    }
}

// Called last by each edit, so a listener that reads the caption finds the finished text.
EDIT_TEMPLATE
void EDIT::Changed() { this->RaiseOutput(OE_TEXT_CHANGED, 0, 0, 0, 0); }

// m_CaretX is cached, so caret moves and changes of the text around it end here or call
// UpdateCaretPos themselves.
EDIT_TEMPLATE
void EDIT::MoveDone() {
    UpdateCaretPos(false);
    UpdateScrollBars();
}

EDIT_TEMPLATE
void EDIT::DeleteForward() {
    std::string& line = m_Lines[m_CaretLine];
    // In this order: the selection, the character at the caret, or at the line's end the break,
    // which joins the next line on. At the very end of the text nothing happens and no event is
    // raised.
    if (HasSelection()) {
        ReplaceSelection(std::string());
        ClearAnchor();
    } else if (m_CaretColumn < line.size()) {
        line.erase(m_CaretColumn, 1);
    } else if (m_CaretLine + 1 < m_Lines.size()) {
        line += m_Lines[m_CaretLine + 1];
        // The next line has been copied onto `line` already, and erasing behind it leaves `line`
        // valid.
        m_Lines.erase(m_Lines.begin() + static_cast<std::ptrdiff_t>(m_CaretLine) + 1);
    } else {
        return;
    }
    UpdateScrollBars();
    Changed();
}

EDIT_TEMPLATE
void EDIT::Backspace() {
    if (HasSelection()) {
        ReplaceSelection(std::string());
        ClearAnchor();
        Changed();
        return;
    }
    if (m_CaretColumn == 0) {
        return;
    }
    m_Lines[m_CaretLine].erase(m_CaretColumn - 1, 1);
    --m_CaretColumn;
    MoveDone();
    Changed();
}

EDIT_TEMPLATE
void EDIT::Return() {
    bool changed = false;
    if (HasSelection()) {
        ReplaceSelection(std::string());
        ClearAnchor();
        changed = true;
    }
    // kReturnEvent takes precedence: the key raises OE_TEXT_RETURN and adds no break, even in a
    // multi-line edit.
    if ((m_Style & kReturnEvent) != 0) {
        this->RaiseOutput(OE_TEXT_RETURN, 0, 0, 0, 0);
    } else if (IsMultiLine()) {
        std::string& line = m_Lines[m_CaretLine];
        // Copied out before the insertion below, which may move the storage that `line` refers to.
        std::string next = line.substr(m_CaretColumn);
        line.erase(m_CaretColumn);
        m_Lines.insert(m_Lines.begin() + static_cast<std::ptrdiff_t>(m_CaretLine) + 1,
                       std::move(next));
        ++m_CaretLine;
        m_CaretColumn = 0;
        UpdateCaretPos(false);
        ScrollToCaretLine();
        changed = true;
    }
    if (changed) {
        UpdateScrollBars();
        Changed();
    }
}

EDIT_TEMPLATE
void EDIT::Home(bool control, bool shift) {
    if (control) {
        if (m_CaretLine == 0 || PrepareCaretMove(shift)) {
            return;
        }
        ToTextStart();
        MoveDone();
        return;
    }
    if (m_CaretColumn == 0 || PrepareCaretMove(shift)) {
        return;
    }
    m_CaretColumn = 0;
    // Set directly, because without kFollowCaret UpdateCaretPos would leave the line scrolled.
    m_FirstColumn = 0;
    MoveDone();
}

EDIT_TEMPLATE
void EDIT::End(bool control, bool shift) {
    if (control) {
        if (m_CaretLine + 1 >= m_Lines.size() || PrepareCaretMove(shift)) {
            return;
        }
        m_CaretLine = static_cast<uint32_t>(m_Lines.size() - 1);
        m_CaretColumn = static_cast<uint32_t>(m_Lines.back().size());
        MoveDone();
        // MoveDone has just refreshed the visible line count that this needs.
        ScrollToCaretLine();
        return;
    }
    if (m_CaretColumn >= m_Lines[m_CaretLine].size() || PrepareCaretMove(shift)) {
        return;
    }
    m_CaretColumn = static_cast<uint32_t>(m_Lines[m_CaretLine].size());
    MoveDone();
}

// True when the move only removed the selection; the key then goes no
// further.
EDIT_TEMPLATE
bool EDIT::LineUpDown(bool down, bool shift) {
    const bool atEdge = down ? m_CaretLine + 1 >= m_Lines.size() : m_CaretLine == 0;
    if (atEdge) {
        ClearAnchor();
        return false;
    }
    if (PrepareCaretMove(shift)) {
        return true;
    }
    m_CaretLine = down ? m_CaretLine + 1 : m_CaretLine - 1;
    // The column is cut to the new line and not remembered: from column 12 onto a line of 5 it
    // becomes 5, and stays 5 on a longer line after that.
    m_CaretColumn = std::min(m_CaretColumn, static_cast<uint32_t>(m_Lines[m_CaretLine].size()));
    MoveDone();
    ScrollToCaretLine();
    return false;
}

EDIT_TEMPLATE
void EDIT::Left(bool shift) {
    // The caret does not step over to the previous line; at column 0 only the selection goes.
    // Right does the same at the end of a line.
    if (m_CaretColumn == 0) {
        ClearAnchor();
        return;
    }
    if (PrepareCaretMove(shift)) {
        return;
    }
    --m_CaretColumn;
    MoveDone();
}

EDIT_TEMPLATE
void EDIT::Right(bool shift) {
    if (m_CaretColumn >= m_Lines[m_CaretLine].size()) {
        ClearAnchor();
        return;
    }
    if (PrepareCaretMove(shift)) {
        return;
    }
    ++m_CaretColumn;
    MoveDone();
}

EDIT_TEMPLATE
void EDIT::Copy() const {
    const std::string text = GetSelectedText();
    // With nothing selected the clipboard keeps what it had.
    if (!text.empty()) {
        SetClipboardText(text);
    }
}

EDIT_TEMPLATE
void EDIT::Cut() {
    const std::string text = GetSelectedText();
    if (text.empty()) {
        return;
    }
    SetClipboardText(text);
    ReplaceSelection(std::string());
    Changed();
}

EDIT_TEMPLATE
void EDIT::Paste() {
    std::string text;
    // A failed read leaves the text and the selection as they were, and raises no event.
    if (!GetClipboardText(text)) {
        return;
    }
    if (!m_FilterChars.empty()) {
        text = RemoveChars(text, m_FilterChars);
    }
    if (HasSelection()) {
        ReplaceSelection(text);
    } else {
        InsertText(GetCaret(), text, false);
    }
    Changed();
}

EDIT_TEMPLATE
bool EDIT::HandleChar(const CComponentEvent& event) {
    const auto c = static_cast<unsigned char>(event.code & 0xFF);
    const bool filtered =
        !m_FilterChars.empty() && m_FilterChars.find(static_cast<char>(c)) == std::string::npos;
    if (!this->IsEnabled() || (m_Style & kReadOnly) != 0 || c < 32 || filtered) {
        return TBase::ProcessEvent(event);
    }
    if (AcceptsTyped(c)) {
        Type(c);
    }
    // A printable character that AcceptsTyped refuses is still used up; the base does not see it.
    return true;
}

EDIT_TEMPLATE
bool EDIT::AcceptsTyped(unsigned char c) const {
    const std::string& line = m_Lines[m_CaretLine];
    const bool minus = c == '-' && m_CaretColumn == 0 && (m_Style & kNoMinus) == 0;
    bool accepted = true;
    if ((m_Style & kWholeNumber) != 0) {
        accepted = IsDigit(c) || minus;
    }
    if ((m_Style & kDecimal) != 0) {
        // Replaces the whole-number result when both styles are set. In "12.5" a further '.' is
        // refused, but a digit is taken.
        accepted = IsDigit(c) || (c == '.' && line.find('.') == std::string::npos) || minus;
    }
    // A full line still takes a character when there is a selection for it to replace.
    if (m_MaxLength != -1 && line.size() >= static_cast<size_t>(m_MaxLength) && !HasSelection()) {
        accepted = false;
    }
    return accepted;
}

EDIT_TEMPLATE
void EDIT::Type(unsigned char c) {
    if ((m_Style & kLowerCase) != 0) {
        c = ToLower(c);
    }
    // Runs after the lower-case step, so upper case wins if both styles are set.
    if ((m_Style & kUpperCase) != 0) {
        c = ToUpper(c);
    }
    const char typed = static_cast<char>(c);
    if (HasSelection()) {
        // ReplaceSelection moves the caret behind the character itself; the plain insertion below
        // has to do it by hand.
        ReplaceSelection(std::string(1, typed));
    } else {
        m_Lines[m_CaretLine].insert(m_CaretColumn, 1, typed);
        ++m_CaretColumn;
    }
    MoveDone();
    Changed();
}

#undef EDIT
#undef EDIT_TEMPLATE

// The member bodies are in this source file, so a combination of template arguments used elsewhere
// has to be instantiated here to link.
template class CAbstractEdit<CGUIComponent, CGUIScrollBar, CGUISlider, CGUIButton>;
