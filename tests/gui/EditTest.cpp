/*
 * Drives a text edit through scripted keys, typed text and mouse input, and checks its lines,
 * caret, selection and the events that reach the root. A test builds a focused edit with AddEdit,
 * plays steps through the input service, and reads the edit back. Events gather in m_Output, which
 * AddEdit empties, so counts run from the last edit it built. Positions are column first, then
 * line. The fixture's glyphs are 8 pixels wide and 10 high, from which the expected pixel values
 * follow.
 */
#include "GuiFixture.h"
#include "gui/CGUIEdit.h"
#include "platform/clipboard.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace quarnel::test {
namespace {

using ::testing::ElementsAre;

// DirectInput codes.
constexpr int kBackspace = 14;
constexpr int kReturn = 28;
constexpr int kLeftCtrl = 29;
constexpr int kLeftShift = 42;
constexpr int kX = 45;
constexpr int kC = 46;
constexpr int kV = 47;
constexpr int kHome = 199;
constexpr int kUp = 200;
constexpr int kLeft = 203;
constexpr int kRight = 205;
constexpr int kEnd = 207;
constexpr int kDelete = 211;
constexpr int kPadLeft = 75;

const std::set<int> kCtrl = {kLeftCtrl};
const std::set<int> kShift = {kLeftShift};
const std::set<int> kCtrlShift = {kLeftCtrl, kLeftShift};

// "column,line".
std::string Where(const Point& position) {
    return std::to_string(position.x) + "," + std::to_string(position.y);
}

// One thing the user does: a key tapped with modifiers held, or text typed.
struct Step {
    // 0 marks a step of typed text; otherwise it is the code of the key to tap, and text is not
    // used.
    int key = 0;
    std::set<int> held;
    std::string text;
};

Step Key(int code, std::set<int> held = {}) { return Step{code, std::move(held), {}}; }

Step Text(std::string text) { return Step{0, {}, std::move(text)}; }

class EditTest : public GuiTest {
protected:
    EditTest() {
        EXPECT_TRUE(m_Input.Init(VQ::GetEnvironment(), nullptr));
        VQ::GetEnvironment()->SetService("Input", &m_Input);
    }
    ~EditTest() override {
        // The input is taken out of the environment before it is released, so that the environment
        // does not hand out a service already closed down.
        VQ::GetEnvironment()->RemoveService("Input");
        m_Input.Release();
    }

    // A focused top-level edit at (10, 10) with the caret after its
    // caption; the sunken frame puts its client area 2 pixels inside.
    CGUIEdit* AddEdit(uint32_t style, const char* caption = "", int32_t width = 120,
                      int32_t height = 20) {
        auto* edit = new CGUIEdit(10, 10, width, height, style, 3);
        Manager().AddChild(edit);
        // The std::string overload leaves the caret after the text. Passed as const char*, the
        // caption would put the caret back to column 0 in an edit without style 0x1000, and the
        // tests that start from the end would fail.
        edit->SetCaption(std::string(caption));
        Manager().SetFocus(edit);
        m_Output.events.clear();
        return edit;
    }

    // Plays the step through the scripted input: the modifiers go down in
    // an update of their own, so that the key finds them held.
    void Play(const Step& step) {
        if (step.key == 0) {
            NextFrame().text = step.text;
            m_Input.Update(0.0f);
            return;
        }
        NextFrame().held = step.held;
        m_Input.Update(0.0f);
        InputFrame& frame = NextFrame();
        frame.held = step.held;
        frame.pressed = {step.key};
        m_Input.Update(0.0f);
    }
    void Play(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            Play(step);
        }
    }
    // The entry for the update to come. The index moves on with m_Input.Update, so a reference is
    // to be filled before that call and a new one asked for after it.
    InputFrame& NextFrame() { return m_Control.script[m_Control.updates + 1]; }

    size_t Changes() const { return m_Output.OfType(OE_TEXT_CHANGED).size(); }

    // Hides the member of the same name in the base fixture, from which the drawing tests read the
    // renderer's calls; Calls still reads that one. It is declared before m_Input, which is
    // constructed from it.
    InputControl m_Control;
    ScriptedInput m_Input{m_Control};
};

TEST_F(EditTest, TypedCharactersPassTheStyleFilters) {
    // In the first case the minus at column 0 and the 1 are kept and the second minus, at column
    // 2, is refused, which leaves -1. Bit 0x10 refuses the minus at column 0 as well.
    const struct {
        const char* name;
        uint32_t style;
        const char* typed;
        const char* kept;
    } cases[] = {
        {"whole number: minus at column 0 only", 0x2, "-1-", "-1"},
        {"whole number without minus", 0x12, "-1-", "1"},
        {"whole number refuses letters and points", 0x2, "1a.2", "12"},
        {"decimal: one point per line", 0x1, "1.5.", "1.5"},
        {"decimal without minus", 0x11, "-2.", "2."},
        {"upper case, Latin-1 letters untouched", 0x4, "aZ\xE4", "AZ\xE4"},
        {"lower case", 0x8, "Az\xC4", "az\xC4"},
        {"upper case wins over lower", 0xC, "aB", "AB"},
        {"a Latin-1 letter is inserted", 0, "\xE4\xFF", "\xE4\xFF"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        CGUIEdit* edit = AddEdit(test.style);
        Play(Text(test.typed));
        EXPECT_EQ(edit->GetCaption(), test.kept);
        EXPECT_EQ(edit->GetCaret().x, static_cast<int32_t>(std::string(test.kept).size()));
        // Refused characters are consumed too: no OE_CHAR reaches the root.
        EXPECT_TRUE(m_Output.OfType(OE_CHAR).empty());
        EXPECT_EQ(Changes(), std::string(test.kept).size());
        Manager().DeleteChildren(false);
    }
}

TEST_F(EditTest, DecimalEditsTakeOnePointPerLine) {
    // Style 0x201 joins the multi-line bit 0x200 to the decimal bit 0x1. The 1.5 above does not
    // count against the new line, so its first point is taken and its second refused.
    CGUIEdit* edit = AddEdit(0x201, "1.5");
    Play({Key(kEnd), Key(kReturn), Text("2.5.")});
    EXPECT_THAT(edit->GetLines(), ElementsAre("1.5", "2.5"));
}

TEST_F(EditTest, TheLengthLimitRefusesCharactersButNotAReplacement) {
    CGUIEdit* edit = AddEdit(0, "abc");
    edit->SetMaxLength(3);
    Play({Key(kEnd), Text("d")});
    EXPECT_EQ(edit->GetCaption(), "abc");
    EXPECT_EQ(Changes(), 0u);

    // Shift+Left twice selects bc. The two characters make room before d is measured against the
    // limit, 3 - 2 + 1 = 2, and removing and inserting count as one change.
    Play({Key(kLeft, kShift), Key(kLeft, kShift), Text("d")});
    EXPECT_EQ(edit->GetCaption(), "ad");
    EXPECT_EQ(Where(edit->GetCaret()), "2,0");
    EXPECT_FALSE(edit->HasSelection());
    EXPECT_EQ(Changes(), 1u);
}

TEST_F(EditTest, KeySequencesEditTheLines) {
    const struct {
        const char* name;
        uint32_t style;
        const char* caption;
        // The steps start from the caret after the caption. In the last case it goes from 3,2 by
        // two Ups to 3,0 and by two Lefts to 1,0; Ctrl+Shift+End then selects to 3,2, and x
        // replaces the selection, leaving ax with the caret at 2,0.
        std::vector<Step> steps;
        std::vector<std::string> lines;
        const char* caret;
        size_t changes;
    } cases[] = {
        {"Delete at a line end joins",
         0x200,
         "ab\r\ncd",
         {Key(kUp), Key(kDelete)},
         {"abcd"},
         "2,0",
         1},
        {"Backspace at column 0 does nothing",
         0x200,
         "ab\r\ncd",
         {Key(kHome), Key(kBackspace)},
         {"ab", "cd"},
         "0,1",
         0},
        {"Backspace removes the character before the caret",
         0,
         "abc",
         {Key(kLeft), Key(kBackspace)},
         {"ac"},
         "1,0",
         1},
        {"Delete removes the character at the caret",
         0,
         "abc",
         {Key(kHome), Key(kDelete)},
         {"bc"},
         "0,0",
         1},
        {"Return splits a line",
         0x200,
         "abcd",
         {Key(kLeft), Key(kLeft), Key(kReturn)},
         {"ab", "cd"},
         "0,1",
         1},
        {"Return in a single-line edit does nothing",
         0,
         "abcd",
         {Key(kLeft), Key(kReturn)},
         {"abcd"},
         "3,0",
         0},
        {"Ctrl+Home and Ctrl+End cross lines",
         0x200,
         "ab\r\ncde\r\nf",
         {Key(kHome, kCtrl), Key(kRight), Key(kEnd, kCtrl)},
         {"ab", "cde", "f"},
         "1,2",
         0},
        {"the keypad's Left moves too", 0, "abc", {Key(kPadLeft)}, {"abc"}, "2,0", 0},
        {"Up keeps the column within the shorter line",
         0x200,
         "ab\r\ncdef",
         {Key(kUp)},
         {"ab", "cdef"},
         "2,0",
         0},
        {"a selection across lines typed over",
         0x200,
         "abc\r\ndef\r\nghi",
         {Key(kUp), Key(kUp), Key(kLeft), Key(kLeft), Key(kEnd, kCtrlShift), Text("x")},
         {"ax"},
         "2,0",
         1},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        CGUIEdit* edit = AddEdit(test.style, test.caption);
        Play(test.steps);
        EXPECT_EQ(edit->GetLines(), test.lines);
        EXPECT_EQ(Where(edit->GetCaret()), test.caret);
        EXPECT_EQ(Changes(), test.changes);
        Manager().DeleteChildren(false);
    }
}

TEST_F(EditTest, CursorKeysWithAndWithoutShift) {
    CGUIEdit* edit = AddEdit(0, "abcd");
    // The anchor stays where the first Shift+Left found the caret, and the caret moves away from
    // it to 2,0.
    Play({Key(kLeft, kShift), Key(kLeft, kShift)});
    EXPECT_EQ(edit->GetSelectedText(), "cd");
    EXPECT_EQ(Where(edit->GetAnchor()), "4,0");

    // Without Shift the first move only removes the selection.
    Play(Key(kLeft));
    EXPECT_FALSE(edit->HasSelection());
    EXPECT_EQ(Where(edit->GetCaret()), "2,0");
    Play(Key(kLeft));
    EXPECT_EQ(Where(edit->GetCaret()), "1,0");

    // Shift on an empty line starts no selection.
    CGUIEdit* empty = AddEdit(0x200, "\r\nab");
    Play({Key(kUp), Key(kRight, kShift)});
    EXPECT_EQ(Where(empty->GetAnchor()), "-1,-1");
}

TEST_F(EditTest, ASingleLineEditPassesUpAndDownOn) {
    CGUIEdit* edit = AddEdit(0, "ab");
    Play(Key(kUp));
    // Up has no line to go to in a single-line edit, so the key reaches the root as OE_KEY_DOWN.
    // Left is used by the edit and adds no event.
    ASSERT_EQ(m_Output.OfType(OE_KEY_DOWN).size(), 1u);
    EXPECT_EQ(m_Output.OfType(OE_KEY_DOWN)[0].param1, kUp);
    Play(Key(kLeft));
    EXPECT_EQ(m_Output.OfType(OE_KEY_DOWN).size(), 1u);
    EXPECT_EQ(Where(edit->GetCaret()), "1,0");
}

TEST_F(EditTest, TheFollowStyleScrollsByThreeColumns) {
    // 120 pixels less two "W" of 8 leave 104: 13 characters before the limit.
    CGUIEdit* edit = AddEdit(0x1000);
    edit->SetCaption("abcdefghijklmnopqrstuvwxyz0123");
    EXPECT_EQ(Where(edit->GetCaret()), "30,0");
    // The first column goes up by threes until the caret lies below 104: from 15 it would be at
    // (30 - 15) * 8 = 120, from 18 it is at 12 * 8 = 96.
    EXPECT_EQ(edit->GetFirstColumn(), 18u);
    EXPECT_EQ(edit->GetCaretX(), 96);

    for (int i = 0; i < 12; ++i) {
        Play(Key(kLeft));
    }
    EXPECT_EQ(edit->GetFirstColumn(), 18u);
    EXPECT_EQ(edit->GetCaretX(), 0);
    Play(Key(kLeft));
    // The caret at 17 lies left of column 18, so the first column steps back by 3 to 15 and the
    // caret is at (17 - 15) * 8 = 16.
    EXPECT_EQ(edit->GetFirstColumn(), 15u);
    EXPECT_EQ(edit->GetCaretX(), 16);

    Play(Key(kHome));
    EXPECT_EQ(edit->GetFirstColumn(), 0u);
    for (int i = 0; i < 13; ++i) {
        Play(Key(kRight));
    }
    // At column 13 the caret would reach 104, the limit itself, so one step of 3 follows, and the
    // caret is at (13 - 3) * 8 = 80.
    EXPECT_EQ(edit->GetFirstColumn(), 3u);
    EXPECT_EQ(edit->GetCaretX(), 80);

    // Without the style a caption of characters puts the caret back to
    // column 0.
    CGUIEdit* plain = AddEdit(0);
    plain->SetCaption("abcdefghijklmnopqrstuvwxyz0123");
    EXPECT_EQ(Where(plain->GetCaret()), "0,0");
    EXPECT_EQ(plain->GetFirstColumn(), 0u);
}

TEST_F(EditTest, AReadOnlyEditTakesNoKey) {
    // A known text in the clipboard shows that neither copy nor cut writes to it from a read-only
    // edit.
    ASSERT_TRUE(plat::SetClipboardTextLatin1("kept"));
    CGUIEdit* edit = AddEdit(0x400, "abc");
    edit->SetSelection(Point(-1, -1), Point(-1, -1));
    Play({Key(kC, kCtrl), Key(kX, kCtrl), Key(kDelete), Key(kLeft), Text("x")});
    std::string clipboard;
    ASSERT_TRUE(plat::GetClipboardTextLatin1(clipboard));
    EXPECT_EQ(clipboard, "kept");
    EXPECT_EQ(edit->GetCaption(), "abc");
    EXPECT_EQ(Where(edit->GetCaret()), "3,0");
    EXPECT_EQ(Changes(), 0u);
    // The keys went on to the component's own handling.
    EXPECT_EQ(m_Output.OfType(OE_CHAR).size(), 1u);
}

TEST_F(EditTest, ADisabledEditTakesNoCharacter) {
    CGUIEdit* edit = AddEdit(0, "abc");
    edit->Enable(false);
    CComponentEvent typed(CE_CHAR);
    typed.code = 'x';
    EXPECT_FALSE(edit->ProcessEvent(typed));
    EXPECT_EQ(edit->GetCaption(), "abc");
}

TEST_F(EditTest, AnEditWithoutAFontMeasuresTextsAsNothing) {
    CGUIEdit* edit = AddEdit(0);
    edit->SetFont(nullptr);
    edit->SetCaption(std::string("abc"));
    Play({Text("de"), Key(kLeft)});
    EXPECT_EQ(edit->GetCaption(), "abcde");
    EXPECT_EQ(edit->GetCaretX(), 0);
    Rect caret;
    ASSERT_TRUE(edit->GetCaretRect(caret));
    EXPECT_EQ(caret.Height(), 20);
    edit->ProcessEvent(At(CE_LBUTTON_DOWN, 5, 5, 1));
    edit->ProcessEvent(At(CE_MOUSE_MOVE, 5 + 2, 5 + 2, 1));
    edit->ProcessEvent(At(CE_LBUTTON_UP, 5 + 2, 5 + 2, 0));
    // Left had put the caret at column 4; with characters of no width, the press places it after
    // the last one.
    EXPECT_EQ(Where(edit->GetCaret()), "5,0");
    edit->DisplayOnPage(&m_Renderer, 12, 12);
    EXPECT_TRUE(Calls("DrawText").empty());
}

TEST_F(EditTest, SetSelectionTakesAllOrPositionsInsideTheText) {
    CGUIEdit* edit = AddEdit(0x200, "a\r\nb");
    EXPECT_THAT(edit->GetLines(), ElementsAre("a", "b"));
    EXPECT_EQ(edit->GetCaption(), "a\r\nb");

    edit->SetSelection(Point(-1, -1), Point(-1, -1));
    EXPECT_EQ(Where(edit->GetAnchor()), "0,0");
    EXPECT_EQ(Where(edit->GetCaret()), "1,1");
    // The lines are joined by a line feed here, while GetCaption joins them by a carriage return
    // and a line feed.
    EXPECT_EQ(edit->GetSelectedText(), "a\nb");

    // Column 1 of the line b is where selecting the whole text puts the caret, but as an argument
    // a column must lie before the line's end. An ignored call changes neither end, so the first
    // selection is still there after the three.
    const struct {
        const char* name;
        Point from;
        Point to;
    } ignored[] = {
        {"a column at the line's length", Point(0, 0), Point(1, 1)},
        {"a line beyond the text", Point(0, 0), Point(0, 2)},
        {"a negative column", Point(-1, 0), Point(0, 1)},
    };
    for (const auto& test : ignored) {
        SCOPED_TRACE(test.name);
        edit->SetSelection(test.from, test.to);
        EXPECT_EQ(Where(edit->GetAnchor()), "0,0");
        EXPECT_EQ(Where(edit->GetCaret()), "1,1");
    }
}

TEST_F(EditTest, ASelectionReplacedAcrossLinesKeepsBothEnds) {
    CGUIEdit* edit = AddEdit(0x200, "abcd\r\nefgh\r\nijkl");
    edit->SetSelection(Point(2, 0), Point(1, 2));
    // What stands before 2,0 and from 1,2 on is joined, ab and jkl; the line between goes, and the
    // caret stays at the start of the gap.
    edit->ReplaceSelection("");
    EXPECT_THAT(edit->GetLines(), ElementsAre("abjkl"));
    EXPECT_EQ(Where(edit->GetCaret()), "2,0");
}

TEST_F(EditTest, CopyAndPasteRoundTripLatin1ThroughTheClipboard) {
    CGUIEdit* source = AddEdit(0, "Gr\xFC\xDF");
    source->SetSelection(Point(-1, -1), Point(-1, -1));
    Play(Key(kC, kCtrl));
    std::string clipboard;
    ASSERT_TRUE(plat::GetClipboardTextLatin1(clipboard));
    EXPECT_EQ(clipboard, "Gr\xFC\xDF");

    CGUIEdit* target = AddEdit(0, "<>");
    // Left puts the caret between the brackets, and the four characters pasted there move it from
    // column 1 to 5 as one change.
    Play({Key(kLeft), Key(kV, kCtrl)});
    EXPECT_EQ(target->GetCaption(), "<Gr\xFC\xDF>");
    EXPECT_EQ(Where(target->GetCaret()), "5,0");
    EXPECT_EQ(Changes(), 1u);

    // Cut takes the selection away; V without Ctrl is a character key.
    target->SetSelection(Point(1, 0), Point(5, 0));
    Play({Key(kX, kCtrl), Key(kV)});
    EXPECT_EQ(target->GetCaption(), "<>");
    ASSERT_TRUE(plat::GetClipboardTextLatin1(clipboard));
    EXPECT_EQ(clipboard, "Gr\xFC\xDF");
}

TEST_F(EditTest, PasteWithAnEmptyClipboardIsConsumedAndChangesNothing) {
    ASSERT_TRUE(plat::SetClipboardTextLatin1(""));
    CGUIEdit* edit = AddEdit(0, "abc");
    Play(Key(kV, kCtrl));
    EXPECT_EQ(edit->GetCaption(), "abc");
    EXPECT_EQ(Changes(), 0u);
    // Only Ctrl itself went on.
    ASSERT_EQ(m_Output.OfType(OE_KEY_DOWN).size(), 1u);
    EXPECT_EQ(m_Output.OfType(OE_KEY_DOWN)[0].param1, kLeftCtrl);
}

TEST_F(EditTest, PastedControlCharactersOtherThanLineFeedsAreDropped) {
    // The literal is split because e is a hex digit and would be read as part of the escape before
    // it.
    ASSERT_TRUE(plat::SetClipboardTextLatin1("a\tb\rc\nd\x01\x1F"
                                             "e\x7F"));
    CGUIEdit* edit = AddEdit(0);
    Play(Key(kV, kCtrl));
    // A line feed breaks the line even in a single-line edit.
    EXPECT_THAT(edit->GetLines(), ElementsAre("abc", "de\x7F"));
    // The character 7F is kept, so the second line has three characters and the caret stands at
    // column 3.
    EXPECT_EQ(Where(edit->GetCaret()), "3,1");
}

TEST_F(EditTest, ReturnRaisesTheReturnEventWithStyle0x100) {
    CGUIEdit* edit = AddEdit(0x300, "abcd");
    Play(Key(kReturn));
    EXPECT_EQ(m_Output.OfType(OE_TEXT_RETURN).size(), 1u);
    EXPECT_EQ(Changes(), 0u);
    EXPECT_EQ(edit->GetCaption(), "abcd");

    edit->SetSelection(Point(1, 0), Point(3, 0));
    m_Output.events.clear();
    // With a selection, Return also removes it, bc here, and that raises the change. Other events
    // may stand beside the two, so the check is for a superset.
    Play(Key(kReturn));
    EXPECT_THAT(m_Output.Types(), ::testing::IsSupersetOf({OE_TEXT_RETURN, OE_TEXT_CHANGED}));
    EXPECT_EQ(edit->GetCaption(), "ad");
}

TEST_F(EditTest, APressPlacesTheCaretAtThePressedCharacterAndADragSelects) {
    CGUIEdit* edit = AddEdit(0, "abcdefgh");
    // Client x 19 lies left of the middle of character 2 (16 to 24); the
    // window coordinate 21 would lie right of it.
    NextFrame().mouse = Point(10 + 2 + 19, 15);
    m_Input.Update(0.0f);
    InputFrame& press = NextFrame();
    press.mouse = Point(10 + 2 + 19, 15);
    press.buttons = 1;
    m_Input.Update(0.0f);
    EXPECT_EQ(Where(edit->GetCaret()), "2,0");
    EXPECT_EQ(Manager().GetCapture(), edit);
    EXPECT_EQ(Manager().GetFocus(), edit);

    InputFrame& drag = NextFrame();
    // Client x 45 lies right of the middle of character 5 (40 to 48), so the caret goes to 6 and
    // the selection from 2 covers cdef.
    drag.mouse = Point(10 + 2 + 45, 15);
    drag.buttons = 1;
    m_Input.Update(0.0f);
    NextFrame().mouse = Point(10 + 2 + 45, 15);
    m_Input.Update(0.0f);
    EXPECT_EQ(Manager().GetCapture(), nullptr);
    EXPECT_EQ(edit->GetSelectedText(), "cdef");
    EXPECT_EQ(Where(edit->GetCaret()), "6,0");
}

TEST_F(EditTest, TheCaretBlinksWhileFocused) {
    CGUIEdit* edit = AddEdit(0, "ab");
    Rect caret;
    ASSERT_TRUE(edit->GetCaretRect(caret));
    // Two characters of 8 put the caret at 16; the client is 16 high, so the 10-pixel line starts
    // at (16 - 10) / 2 = 3.
    EXPECT_EQ(caret.left, 16);
    EXPECT_EQ(caret.top, 3);
    EXPECT_EQ(caret.Width(), 2);
    EXPECT_EQ(caret.Height(), 10);
    // After 0.6 seconds the caret is off, and at 1.1 it shows again. While it is off, GetCaretRect
    // returns false and gives a width of 0.
    Manager().Update(0.3f);
    Manager().Update(0.3f);
    EXPECT_FALSE(edit->GetCaretRect(caret));
    EXPECT_EQ(caret.Width(), 0);
    Manager().Update(0.5f);
    EXPECT_TRUE(edit->GetCaretRect(caret));
    Manager().SetFocus(nullptr);
    EXPECT_FALSE(edit->GetCaretRect(caret));
}

TEST_F(EditTest, HiddenEditsSwallowInputButNotCommands) {
    CGUIEdit* edit = AddEdit(0, "abc");
    edit->SetVisible(false);
    edit->SetCaption("changed");
    EXPECT_EQ(edit->GetCaption(), "changed");
    CComponentEvent typed(CE_CHAR);
    typed.code = 'x';
    // Returns true although nothing is inserted: a hidden edit keeps the input from going further,
    // while a disabled one returns false and leaves it to others.
    EXPECT_TRUE(edit->ProcessEvent(typed));
    EXPECT_EQ(edit->GetCaption(), "changed");
    edit->SetSize(200, 30);
    EXPECT_EQ(edit->GetWidth(), 200);

    Manager().DeleteComponent(edit);
    Manager().FlushDeleted();
    EXPECT_EQ(m_Output.OfType(OE_DESTROYED).size(), 1u);
}

TEST_F(EditTest, AMegabyteLinePastedIntoAFollowingEditReturns) {
    ASSERT_TRUE(plat::SetClipboardTextLatin1(std::string(1 << 20, 'a').c_str()));
    CGUIEdit* edit = AddEdit(0x1000);
    // Following the caret by threes takes about 349,000 steps here. Were the line measured anew at
    // each, the time would grow with the square of its length.
    Play(Key(kV, kCtrl));
    ASSERT_EQ(edit->GetLines().size(), 1u);
    EXPECT_EQ(edit->GetLines()[0].size(), 1u << 20);
    EXPECT_LT(edit->GetCaretX(), 120 - 2 * 8);
    EXPECT_GE(edit->GetCaretX(), 0);
}

TEST_F(EditTest, ANarrowFollowingEditTakesTyping) {
    // 10 pixels less two "W" of 8 are below zero, so no first column puts the caret before the
    // limit. The scrolling has to end once it reaches the caret instead of going on, which leaves
    // the caret at 0.
    CGUIEdit* edit = AddEdit(0x1000, "", 10);
    Play({Text("abcdefg"), Key(kLeft), Key(kHome), Key(kEnd)});
    EXPECT_EQ(edit->GetCaption(), "abcdefg");
    EXPECT_EQ(Where(edit->GetCaret()), "7,0");
    EXPECT_EQ(edit->GetCaretX(), 0);
    EXPECT_GE(edit->GetFirstColumn(), 7u);
}

TEST_F(EditTest, DrawingShowsTheCaretThenTheSelectionThenTheTextInPieces) {
    CGUIEdit* edit = AddEdit(0, "abcdef");
    edit->SetSelection(Point(1, 0), Point(3, 0));
    const auto hex = [](uint32_t colour) {
        char text[16];
        std::snprintf(text, sizeof text, "%x", colour);
        return std::string(text);
    };
    const auto fill = [&hex](int x, int y, int w, int h, uint32_t colour) {
        return "FillRect(" + std::to_string(x) + ", " + std::to_string(y) + ", " +
               std::to_string(w) + ", " + std::to_string(h) + ", " + hex(colour) + ", 0, 0, 0, 0)";
    };
    const auto text = [&hex](int x, const char* piece, uint32_t colour) {
        return "DrawText(font, " + std::to_string(x) + ", 15, " + piece + ", " + hex(colour) +
               ", 0)";
    };

    edit->DisplayOnPage(&m_Renderer, 12, 12);

    EXPECT_THAT(Calls("SetRenderMode"), ::testing::Contains("SetRenderMode(2)"));
    // The caret stands at column 3, 24 pixels in, and the selection covers columns 1 and 2, from 8
    // for 16 pixels. Row 15 is the client's top, 12, plus 3 for the centring.
    EXPECT_THAT(Calls("FillRect"), ElementsAre(fill(12 + 24, 15, 2, 10, edit->GetColor(32)),
                                               fill(12 + 8, 15, 16, 10, edit->GetSystemColor(13))));
    EXPECT_THAT(Calls("DrawText"),
                ElementsAre(text(12, "a", edit->GetColor(8)), text(20, "bc", edit->GetColor(14)),
                            text(36, "def", edit->GetColor(8))));
}

TEST_F(EditTest, TheEditTakesTheWindowColourAndTheFaceColourWhileDisabled) {
    CGUIEdit* edit = AddEdit(0);
    EXPECT_EQ(edit->GetColor(15), edit->GetColor(5));
    EXPECT_EQ(edit->GetEdge() & CComponent::kSunken, CComponent::kSunken);
    EXPECT_EQ(edit->GetTextAlignment(), 13u);
    edit->Enable(false);
    // Colour 15 fills the client area; Enable swaps it between the edit's own colour 5 and the
    // system's colour 15.
    EXPECT_EQ(edit->GetColor(15), edit->GetSystemColor(15));
    edit->Enable(true);
    EXPECT_EQ(edit->GetColor(15), edit->GetColor(5));
}

// Nothing in the program sets filter characters; with a set, typing keeps
// only characters in it, while a paste loses exactly those.
class FilteredEdit : public CGUIEdit {
public:
    explicit FilteredEdit(const std::string& set) : CGUIEdit(10, 10, 120, 20, 0, 3) {
        m_FilterChars = set;
    }
};

TEST_F(EditTest, FilterCharactersActOnTypingAndPastingApart) {
    auto* edit = new FilteredEdit("12");
    Manager().AddChild(edit);
    Manager().SetFocus(edit);
    Play(Text("a1b2"));
    EXPECT_EQ(edit->GetCaption(), "12");
    // The typed a and b are refused by the set, but unlike characters refused by a style they go
    // on to the root, hence two events.
    EXPECT_EQ(m_Output.OfType(OE_CHAR).size(), 2u);
    ASSERT_TRUE(plat::SetClipboardTextLatin1("a1b2"));
    Play(Key(kV, kCtrl));
    EXPECT_EQ(edit->GetCaption(), "12ab");
}

TEST_F(EditTest, WordWrapBreaksAtTheLastBlankAsTextIsInserted) {
    // Client 116 less the vertical bar leaves 96: a line is cut once it is
    // as wide as 96 less one "W", 11 characters.
    CGUIEdit* edit = AddEdit(0xA00, "", 120, 74);
    EXPECT_EQ(edit->GetHorizontalBar()->GetHeight(), 0);
    // The line is cut at 11 characters, "aaaa bbbb c", and breaks at the blank in column 9, which
    // is dropped. The rest, "cccc dd", has 7 characters, and the caret stands after them.
    edit->InsertText(Point(0, 0), "aaaa bbbb cccc dd", false);
    EXPECT_THAT(edit->GetLines(), ElementsAre("aaaa bbbb", "cccc dd"));
    EXPECT_EQ(Where(edit->GetCaret()), "7,1");
    // Without a blank to break at, the line is cut hard after 11 characters.
    edit->SetCaption(std::string("abcdefghijklmno"));
    EXPECT_THAT(edit->GetLines(), ElementsAre("abcdefghijk", "lmno"));
}

// Three lines of 10 pixels and more below the horizontal bar: 74 pixels
// high with the frame leave 70 for the client, 50 for the lines.
constexpr int32_t kFiveLines = 74;

TEST_F(EditTest, TheVerticalRangeCoversTheLinesBeyondTheVisibleOnes) {
    const struct {
        const char* caption;
        int32_t last;
    } cases[] = {
        {"1\r\n2\r\n3", 0},
        {"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8", 3},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.caption);
        CGUIEdit* edit = AddEdit(0x200, test.caption, 120, kFiveLines);
        EXPECT_EQ(edit->GetVisibleLines(), 5);
        CGUIScrollBar* bar = edit->GetVerticalBar();
        ASSERT_NE(bar, nullptr);
        // 100 lies beyond the range and is cut to its end: 8 lines less 5 visible give 3, while 3
        // lines fit and give 0.
        bar->SetPos(100);
        EXPECT_EQ(bar->GetPos(), test.last);
        EXPECT_EQ(edit->GetFirstLine(), static_cast<uint32_t>(test.last));
        Manager().DeleteChildren(false);
    }
}

TEST_F(EditTest, TheBarsScrollTheEditAndTheWheelGoesToTheVerticalOne) {
    CGUIEdit* edit = AddEdit(0x1200, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\nabcdef", 120, kFiveLines);
    // The position is packed with x in the upper 16 bits and y in the lower. 30,30 lies over the
    // lines, not over a bar, and the wheel still moves the vertical bar and the first line with
    // it.
    Manager().ProcessEvent(Brakko::tInputEvent(4, (30 << 16) | 30, 0));
    EXPECT_NE(edit->GetFirstLine(), 0u);
    EXPECT_EQ(edit->GetFirstLine(), static_cast<uint32_t>(edit->GetVerticalBar()->GetPos()));

    // A first column set by the bar goes back to 0, not below, when the
    // caret passes it.
    edit->GetHorizontalBar()->SetPos(2);
    EXPECT_EQ(edit->GetFirstColumn(), 2u);
    Rect caret;
    ASSERT_TRUE(edit->GetCaretRect(caret));
    EXPECT_EQ(caret.top, static_cast<int32_t>(7 - edit->GetFirstLine()) * 10);
    // Five Lefts bring the caret from column 6 to 1, past the first column 2. A step of 3 back
    // would give -1, so the step is cut short.
    for (int i = 0; i < 5; ++i) {
        Play(Key(kLeft));
    }
    EXPECT_EQ(Where(edit->GetCaret()), "1,7");
    EXPECT_EQ(edit->GetFirstColumn(), 0u);
}

TEST_F(EditTest, AClickOnABarArrowScrollsAndLeavesTheFocusInTheEdit) {
    CGUIEdit* edit = AddEdit(0x200, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8", 120, kFiveLines);
    // The vertical bar's second arrow: client (96, 30) to (116, 50).
    const int32_t x = 10 + 2 + 96 + 5;
    const int32_t y = 10 + 2 + 30 + 5;
    Manager().ProcessEvent(Brakko::tInputEvent(1, (x << 16) | y, 0));
    Manager().ProcessEvent(Brakko::tInputEvent(1, (x << 16) | y, 1));
    Manager().ProcessEvent(Brakko::tInputEvent(1, (x << 16) | y, 0));
    ASSERT_EQ(m_Output.OfType(OE_SCROLLED).size(), 1u);
    EXPECT_EQ(m_Output.OfType(OE_SCROLLED)[0].param1, 1);
    EXPECT_EQ(edit->GetFirstLine(), 1u);
    // The bars carry kNoClickFocus, so the click does not take the focus.
    EXPECT_EQ(Manager().GetFocus(), edit);
    EXPECT_EQ(Manager().GetCapture(), nullptr);
}

TEST_F(EditTest, TheMultiLineStyleBuildsAndDropsTheBars) {
    CGUIEdit* edit = AddEdit(0x200, "", 120, kFiveLines);
    CComponent* vertical = edit->GetVerticalBar();
    CComponent* horizontal = edit->GetHorizontalBar();
    ASSERT_NE(vertical, nullptr);
    ASSERT_NE(horizontal, nullptr);
    EXPECT_EQ(vertical->GetID(), 2000000);
    EXPECT_EQ(horizontal->GetID(), 2000001);
    EXPECT_THAT(edit->GetChildren(), ElementsAre(horizontal, vertical));
    EXPECT_NE(vertical->GetFlags() & CComponent::kNoClickFocus, 0u);
    EXPECT_EQ(edit->GetTextAlignment(), 17u);
    // Laid out along the client area's right and bottom edges.
    EXPECT_EQ(vertical->GetPosition().x, 116 - 20);
    EXPECT_EQ(vertical->GetHeight(), 70 - 20);
    EXPECT_EQ(horizontal->GetPosition().y, 70 - 20);
    EXPECT_EQ(horizontal->GetWidth(), 116 - 20);

    // Style 0x800 folds the horizontal bar to height 0 and leaves the object in place, so the
    // pointer stays usable.
    edit->ModifyStyle(0x800, 0);
    EXPECT_EQ(horizontal->GetHeight(), 0);
    edit->ModifyStyle(0, 0x200);
    EXPECT_EQ(edit->GetVerticalBar(), nullptr);
    EXPECT_EQ(edit->GetHorizontalBar(), nullptr);
    // The edit has let go of the bar, but the object is so far only marked for deletion, so it can
    // still be asked.
    EXPECT_TRUE(vertical->IsBeingDeleted());
    // The vertical bar built again by ModifyStyle has ID 0, not 2000000 like the one built with
    // the edit, so it cannot be found by that number.
    edit->ModifyStyle(0x200, 0x800);
    ASSERT_NE(edit->GetVerticalBar(), nullptr);
    EXPECT_EQ(static_cast<CComponent*>(edit->GetVerticalBar())->GetID(), 0);
}

TEST_F(EditTest, ACopyHasBarsOfItsOwnAndTheSourcesState) {
    CGUIEdit* edit = AddEdit(0x200, "ab\r\ncd\r\n3\r\n4\r\n5\r\n6", 120, kFiveLines);
    edit->SetMaxLength(5);
    edit->SetSelection(Point(1, 0), Point(0, 1));
    std::unique_ptr<CGUIEdit> copy(static_cast<CGUIEdit*>(edit->Clone()));
    EXPECT_EQ(copy->GetName(), "Edit");
    EXPECT_EQ(copy->GetLines(), edit->GetLines());
    EXPECT_EQ(Where(copy->GetAnchor()), "1,0");
    EXPECT_EQ(Where(copy->GetCaret()), "0,1");
    EXPECT_EQ(copy->GetMaxLength(), 5);
    ASSERT_NE(copy->GetVerticalBar(), nullptr);
    EXPECT_NE(copy->GetVerticalBar(), edit->GetVerticalBar());
    EXPECT_EQ(copy->GetChildren().size(), 2u);
    EXPECT_EQ(static_cast<CComponent*>(copy->GetVerticalBar())->GetParentComponent(), copy.get());

    Manager().DeleteChildren(false);
    // The source is gone by now, so the bar must scroll the copy and not the edit it was copied
    // from. With 6 lines and 5 visible, 1 is the last position.
    copy->GetVerticalBar()->SetPos(1);
    EXPECT_EQ(copy->GetFirstLine(), 1u);
}

} // namespace
} // namespace quarnel::test
