/*
 * Answers a message box call from one of three sources, tried in order: an answer set beforehand
 * by a test, a box shown through SDL, or the default button when there is no display or SDL fails.
 * The type bits are first turned into a button list and an icon, and both the display path and the
 * answer checks work from that list. Each finished call is kept in one process-wide record, which
 * the test functions read, prime and clear.
 */
#include "platform/messagebox.h"

#include "platform/test.h"
#include "system/diagnostics.h"
#include "system/outcome.h"
#include "system/text_codec.h"
#include "windows/desktop.h"
#include "windows/window_store.h"

#include <SDL2/SDL.h>

#include <optional>
#include <string>
#include <vector>

namespace plat {
namespace {

using test::MessageBoxButton;
using test::MessageBoxIcon;

struct Boxes {
    test::MessageBoxCall last;
    std::optional<int> nextAnswer;
};

// Allocated on first use and not freed, so it stays usable while other statics are being
// destroyed. Nothing here locks it.
Boxes& TheBoxes() {
    static auto* boxes = new Boxes;
    return *boxes;
}

struct ButtonRow {
    int id;
    const char* label;
};

// The buttons of each type, left to right; the first row of a type with
// a cancelling button is marked by `escape`.
std::vector<ButtonRow> RowsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}};
    case MB_YESNOCANCEL:
        return {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
        return {{IDYES, "Yes"}, {IDNO, "No"}};
    case MB_RETRYCANCEL:
        return {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}};
    case MB_CANCELTRYCONTINUE:
        return {{IDCANCEL, "Cancel"}, {IDTRYAGAIN, "Try Again"}, {IDCONTINUE, "Continue"}};
    // MB_OK and unknown types both land here, so the list has at least one row.
    default:
        return {{IDOK, "OK"}};
    }
}

std::vector<MessageBoxButton> ButtonsOf(UINT type) {
    const std::vector<ButtonRow> rows = RowsOf(type);
    // The default button is a zero-based index held in bits 8 to 11: MB_DEFBUTTON2 is 0x100, which
    // gives 1. An index past the row falls back to the first button, so MB_YESNO with
    // MB_DEFBUTTON3 gives 2 and Yes becomes the default.
    const size_t chosen = (type & MB_DEFMASK) >> 8;
    const size_t returnKey = chosen < rows.size() ? chosen : 0;
    std::vector<MessageBoxButton> buttons;
    for (size_t i = 0; i < rows.size(); ++i) {
        // A lone OK also takes the Escape key. Yes/No and Abort/Retry/Ignore have no cancelling
        // button, so Escape is bound to none of theirs.
        const bool cancels = rows[i].id == IDCANCEL || (rows.size() == 1 && rows[i].id == IDOK);
        buttons.push_back({rows[i].id, rows[i].label, i == returnKey, cancels});
    }
    return buttons;
}

MessageBoxIcon IconOf(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return MessageBoxIcon::Error;
    case MB_ICONEXCLAMATION:
        return MessageBoxIcon::Warning;
    // SDL has no question icon, so a question shares the information one.
    case MB_ICONQUESTION:
    case MB_ICONASTERISK:
        return MessageBoxIcon::Information;
    default:
        return MessageBoxIcon::None;
    }
}

Uint32 SdlIconFlag(MessageBoxIcon icon) {
    switch (icon) {
    case MessageBoxIcon::Error:
        return SDL_MESSAGEBOX_ERROR;
    case MessageBoxIcon::Warning:
        return SDL_MESSAGEBOX_WARNING;
    case MessageBoxIcon::Information:
        return SDL_MESSAGEBOX_INFORMATION;
    case MessageBoxIcon::None:
        break;
    }
    return 0;
}

// ButtonsOf marks exactly one button, so the IDOK after the loop serves only an empty list.
int DefaultAnswer(const std::vector<MessageBoxButton>& buttons) {
    for (const MessageBoxButton& button : buttons) {
        if (button.returnKey) {
            return button.id;
        }
    }
    return IDOK;
}

// A box closed without a button, or answered with one it does not have.
int ClosedAnswer(const std::vector<MessageBoxButton>& buttons) {
    // IDCANCEL is the result even for types without a Cancel button, such as MB_YESNO.
    return buttons.size() == 1 && buttons[0].id == IDOK ? IDOK : IDCANCEL;
}

// Keeps an answer only if the box has that button: IDNO given to an OK box becomes IDOK, and given
// to an OK/Cancel box becomes IDCANCEL.
int Checked(const std::vector<MessageBoxButton>& buttons, int id) {
    for (const MessageBoxButton& button : buttons) {
        if (button.id == id) {
            return id;
        }
    }
    return ClosedAnswer(buttons);
}

// Climbs from a child to its top-level window, whose SDL window becomes the parent of the box.
// Null, meaning no parent, when a record on the way is not found.
SDL_Window* ParentOf(HWND hwnd) {
    detail::WindowPtr window = detail::FindWindowRecord(hwnd);
    while (window != nullptr && window->IsChild()) {
        window = detail::FindWindowRecord(window->parent);
    }
    return window != nullptr ? window->sdl : nullptr;
}

// The answer from the display, or nothing when it could not show the box.
std::optional<int> ShowOnDisplay(HWND hwnd, const test::MessageBoxCall& box) {
    // SDL is handed bare pointers into these strings and into the labels of `box`, so all of them
    // must outlive SDL_ShowMessageBox.
    const std::string caption = detail::Utf8FromLatin1(box.caption);
    const std::string text = detail::Utf8FromLatin1(box.text);
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (const MessageBoxButton& button : box.buttons) {
        Uint32 flags = 0;
        if (button.returnKey) {
            flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        }
        if (button.escapeKey) {
            flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        }
        buttons.push_back({flags, button.id, button.label.c_str()});
    }
    // The left-to-right flag keeps the buttons in the order of RowsOf.
    const SDL_MessageBoxData data{SdlIconFlag(box.icon) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
                                  ParentOf(hwnd),
                                  caption.c_str(),
                                  text.c_str(),
                                  static_cast<int>(buttons.size()),
                                  buttons.data(),
                                  nullptr};
    // SDL leaves -1 here when the box is closed without a button, which is told apart from a
    // failure to show it.
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        detail::DiagnoseOnce("message-box-failed", "MessageBoxA: the display shows no box: %s",
                             SDL_GetError());
        return std::nullopt;
    }
    return pressed < 0 ? ClosedAnswer(box.buttons) : Checked(box.buttons, pressed);
}

void WriteInstead(const test::MessageBoxCall& box) {
    detail::Diagnose("MessageBoxA \"%s\": %s (answered %d)",
                     detail::Utf8FromLatin1(box.caption).c_str(),
                     detail::Utf8FromLatin1(box.text).c_str(), box.answer);
}

} // namespace

int MessageBoxA(HWND hwnd, const char* text, const char* caption, UINT type) {
    Boxes& boxes = TheBoxes();
    test::MessageBoxCall box{true,
                             caption != nullptr ? caption : "Error",
                             text != nullptr ? text : "",
                             type,
                             ButtonsOf(type),
                             IconOf(type)};
    // A preset answer serves one call and comes before the display, so a test does not block on a
    // real box.
    if (boxes.nextAnswer) {
        box.answer = Checked(box.buttons, *boxes.nextAnswer);
        boxes.nextAnswer.reset();
    } else if (detail::DesktopDisplay()) {
        const std::optional<int> answer = ShowOnDisplay(hwnd, box);
        box.onDisplay = true;
        // A box that could not be shown is answered as if Return had been pressed, and its text
        // goes to the diagnostics instead.
        box.answer = answer.value_or(DefaultAnswer(box.buttons));
        if (!answer) {
            WriteInstead(box);
        }
    } else {
        box.answer = DefaultAnswer(box.buttons);
        WriteInstead(box);
    }
    boxes.last = box;
    return detail::Succeed(box.answer);
}

namespace test {

MessageBoxCall LastMessageBox() { return TheBoxes().last; }

// Stays pending until the next MessageBoxA; a second call before then replaces it.
void AnswerNextMessageBox(int id) { TheBoxes().nextAnswer = id; }

// Drops a pending answer as well as the last call.
void ForgetMessageBox() { TheBoxes() = {}; }

} // namespace test

} // namespace plat
