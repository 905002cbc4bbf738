/*
 * Turns SDL events into the messages a Win32 program expects. TranslateEvent drops input for
 * disabled windows and hands each event to a handler by type, which finds the window, updates its
 * state, records raw input where there is any, and posts messages to the queue. Mouse handlers
 * share the held-button bits and the window's last pointer position, which wheel messages reuse.
 * Nothing calls a window procedure directly here; activation and size changes are handed to the
 * window code. WaitForDisplayEvent is the blocking way in.
 */
#include "display_events.h"

#include "cursor_state.h"
#include "geometry.h"
#include "key_state.h"
#include "message_queue.h"
#include "platform/keys.h"
#include "platform/window.h"
#include "platform/windowstate.h"
#include "system/text_codec.h"
#include "video.h"
#include "window_store.h"
#include "window_sync.h"
#include "x_display.h"

#include <algorithm>

namespace plat::detail {
namespace {

// A run of scancodes, both ends included, that maps to equally consecutive keys. Digits need two
// rows because SDL puts 0 after 9, while the key codes put it before 1.
struct KeyRange {
    int firstScancode;
    int lastScancode;
    WPARAM firstKey;
};

// By key position (SDL scancodes are USB usage ids).
constexpr KeyRange kKeyRanges[] = {
    {SDL_SCANCODE_A, SDL_SCANCODE_Z, 'A'},
    {SDL_SCANCODE_1, SDL_SCANCODE_9, '1'},
    {SDL_SCANCODE_0, SDL_SCANCODE_0, '0'},
    {SDL_SCANCODE_RETURN, SDL_SCANCODE_RETURN, VK_RETURN},
    {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_TAB, SDL_SCANCODE_TAB, VK_TAB},
    {SDL_SCANCODE_SPACE, SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_MINUS, SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_EQUALS, SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_BACKSLASH, SDL_SCANCODE_BACKSLASH, VK_OEM_5},
    {SDL_SCANCODE_SEMICOLON, SDL_SCANCODE_SEMICOLON, VK_OEM_1},
    {SDL_SCANCODE_APOSTROPHE, SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
    {SDL_SCANCODE_GRAVE, SDL_SCANCODE_GRAVE, VK_OEM_3},
    {SDL_SCANCODE_COMMA, SDL_SCANCODE_COMMA, VK_OEM_COMMA},
    {SDL_SCANCODE_PERIOD, SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},
    {SDL_SCANCODE_SLASH, SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
    {SDL_SCANCODE_F1, SDL_SCANCODE_F12, VK_F1},
    {SDL_SCANCODE_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT},
    {SDL_SCANCODE_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},
    {SDL_SCANCODE_PAUSE, SDL_SCANCODE_PAUSE, VK_PAUSE},
    {SDL_SCANCODE_INSERT, SDL_SCANCODE_INSERT, VK_INSERT},
    {SDL_SCANCODE_HOME, SDL_SCANCODE_HOME, VK_HOME},
    {SDL_SCANCODE_PAGEUP, SDL_SCANCODE_PAGEUP, VK_PRIOR},
    {SDL_SCANCODE_DELETE, SDL_SCANCODE_DELETE, VK_DELETE},
    {SDL_SCANCODE_END, SDL_SCANCODE_END, VK_END},
    {SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, VK_NEXT},
    {SDL_SCANCODE_RIGHT, SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_LEFT, SDL_SCANCODE_LEFT, VK_LEFT},
    {SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_UP, SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDL_SCANCODE_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
    {SDL_SCANCODE_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
    {SDL_SCANCODE_KP_MINUS, SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
    {SDL_SCANCODE_KP_PLUS, SDL_SCANCODE_KP_PLUS, VK_ADD},
    {SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_9, VK_NUMPAD0 + 1},
    {SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_0, VK_NUMPAD0},
    {SDL_SCANCODE_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},
    {SDL_SCANCODE_NONUSBACKSLASH, SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102},
    {SDL_SCANCODE_APPLICATION, SDL_SCANCODE_APPLICATION, VK_APPS},
    {SDL_SCANCODE_LCTRL, SDL_SCANCODE_LCTRL, VK_CONTROL},
    {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_LSHIFT, VK_SHIFT},
    {SDL_SCANCODE_LALT, SDL_SCANCODE_LALT, VK_MENU},
    {SDL_SCANCODE_LGUI, SDL_SCANCODE_LGUI, VK_LWIN},
    {SDL_SCANCODE_RCTRL, SDL_SCANCODE_RCTRL, VK_CONTROL},
    {SDL_SCANCODE_RSHIFT, SDL_SCANCODE_RSHIFT, VK_SHIFT},
    {SDL_SCANCODE_RALT, SDL_SCANCODE_RALT, VK_MENU},
    {SDL_SCANCODE_RGUI, SDL_SCANCODE_RGUI, VK_RWIN},
};

// Mouse buttons held, as MK_ bits.
WPARAM& HeldButtons() {
    // Kept here because each mouse message must tell of all buttons held, while an SDL button
    // event names just the one that changed.
    static WPARAM held = 0;
    return held;
}

WPARAM MouseKeys() {
    // The high bit of GetKeyState means the key is down. Shift and Control are asked for at each
    // call and are not kept with the buttons.
    const auto held = [](WPARAM key) { return (GetKeyState(static_cast<int>(key)) & 0x8000) != 0; };
    return HeldButtons() | (held(VK_SHIFT) ? MK_SHIFT : 0) | (held(VK_CONTROL) ? MK_CONTROL : 0);
}

void Post(const WindowPtr& window, UINT msg, WPARAM wParam, LPARAM lParam,
          InputRoute route = InputRoute::None) {
    PostToQueue({window->handle, msg, wParam, lParam}, route);
}

// A point of the display window in the window's client coordinates.
POINT ClientPoint(const WindowRecord& window, int x, int y) {
    // With insets of 4 at the left and 24 at the top, the display point (10, 30) is client point
    // (6, 6). A point on the left or top frame comes out negative.
    const FrameInsets insets = DrawnInsets(window);
    return {x - insets.left, y - insets.top};
}

// Keyboard events without a window of ours go to the active window.
WindowPtr KeyboardTarget(uint32_t windowId) {
    // Keys can arrive with an id that matches no window here. The result may still be null if no
    // window is active, so callers check.
    if (WindowPtr window = FindWindowBySdlId(windowId)) {
        return window;
    }
    return FindWindowRecord(GetActive());
}

void PostSize(const WindowPtr& window, WPARAM kind) {
    // The width goes in the low word and the height in the high one: 640 by 480 gives 0x01E00280.
    // The size is read now, so the record must be up to date before this call.
    const LPARAM size =
        kind == SIZE_MINIMIZED ? 0 : MAKELPARAM(window->client.cx, window->client.cy);
    Post(window, WM_SIZE, kind, size);
}

void OnWindowEvent(const SDL_WindowEvent& event) {
    const WindowPtr window = FindWindowBySdlId(event.windowID);
    // An event may still be queued for a window that is already destroyed.
    if (window == nullptr) {
        return;
    }
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // Popup menus never become the active window.
        if ((window->exStyle & WS_EX_NOACTIVATE) == 0) {
            Activate(window->handle, Delivery::Post);
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // The keyboard came back meanwhile, as from a popup menu just shown.
        if (GetActive() == window->handle && SDL_GetKeyboardFocus() != window->sdl) {
            Activate(nullptr, Delivery::Post);
        }
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // The event carries a width and a height, so the origin is passed on unchanged. A move
        // below carries a position and keeps the size.
        AdoptDisplayGeometry(window, window->origin, {event.data1, event.data2},
                             window->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED);
        break;
    case SDL_WINDOWEVENT_MOVED:
        AdoptDisplayGeometry(window, {event.data1, event.data2}, window->client);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        // CloseWindow has announced it already.
        if (!window->minimized) {
            // Set before the message is posted, so a second such event posts nothing.
            window->minimized = true;
            PostSize(window, SIZE_MINIMIZED);
        }
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        window->minimized = false;
        window->maximized = true;
        PostSize(window, SIZE_MAXIMIZED);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        // SDL may report a restore for a window that was in neither state; that one posts no
        // WM_SIZE.
        if (window->minimized || window->maximized) {
            window->minimized = window->maximized = false;
            PostSize(window, SIZE_RESTORED);
        }
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        MarkInvalid(*window, nullptr, true);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        // A request and no more: the program's procedure may refuse it, and DefWindowProcA
        // destroys the window if the message gets that far.
        Post(window, WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

// Keys that type a control character as well.
WPARAM ControlCharacter(WPARAM key) {
    // These key codes equal their ASCII codes (13, 8, 9 and 27), so the key itself is the
    // character. SDL sends no text for them, which is why OnKey has to post it.
    return key == VK_RETURN || key == VK_BACK || key == VK_TAB || key == VK_ESCAPE ? key : 0;
}

bool IsLetterOrDigit(WPARAM key) {
    return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
}

// Builds the lParam of a key message. A first press gives 0x00000001, a repeat 0x40000001, a
// release 0xC0000001; Alt adds 0x20000000.
LPARAM KeyFlags(bool down, bool repeat, bool alt) {
    DWORD flags = 1; // repeat count
    if (alt) {
        flags |= DWORD{1} << 29;
    }
    if (!down || repeat) {
        flags |= DWORD{1} << 30; // was down before
    }
    if (!down) {
        flags |= DWORD{1} << 31;
    }
    return static_cast<LPARAM>(flags);
}

void OnKey(const SDL_KeyboardEvent& event) {
    const WindowPtr window = KeyboardTarget(event.windowID);
    if (window == nullptr) {
        return;
    }
    const bool down = event.type == SDL_KEYDOWN;
    const bool repeat = event.repeat != 0;
    const Uint16 mods = event.keysym.mod;
    const bool alt = (mods & KMOD_ALT) != 0;
    RawInputRecord raw;
    raw.kind = down ? RawKind::KeyDown : RawKind::KeyUp;
    raw.scancode = event.keysym.scancode;
    raw.repeat = repeat;
    raw.shift = (mods & KMOD_SHIFT) != 0;
    raw.ctrl = (mods & KMOD_CTRL) != 0;
    raw.alt = alt;
    // Recorded before the key is looked up, so keys without a virtual key still reach the raw
    // input.
    window->raw.Push(raw);

    const WPARAM key = VirtualKeyFor(event.keysym.scancode);
    // Called before the test for 0, so the modifiers of an unmapped key are passed on too, and
    // before posting, so the state is noted when the messages are read.
    NoteKey(key, down, raw.shift, raw.ctrl, alt);
    if (key == 0) {
        return;
    }
    const LPARAM flags = KeyFlags(down, repeat, alt);
    // Alt itself and F10 are system keys too, on the way up as well.
    const bool system = alt || key == VK_MENU || key == VK_F10;
    const UINT msg =
        down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    Post(window, msg, key, flags, InputRoute::Keyboard);
    // Characters come from presses, repeats included, and never from a release.
    if (!down) {
        return;
    }
    // Follows the key-down message, so a program sees the key before its character. Alt with A
    // posts 'a' (97) whether or not Shift is held, and Alt with 7 posts '7'.
    if (alt && key == VK_RETURN) {
        Post(window, WM_SYSCHAR, 13, flags, InputRoute::Keyboard);
    } else if (alt && IsLetterOrDigit(key)) {
        // The character Alt and a letter types, as menus and dialogs take it.
        Post(window, WM_SYSCHAR, key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key, flags,
             InputRoute::Keyboard);
    } else if (!alt && ControlCharacter(key) != 0) {
        Post(window, WM_CHAR, ControlCharacter(key), flags, InputRoute::Keyboard);
    }
}

void OnText(const SDL_TextInputEvent& event) {
    const WindowPtr window = KeyboardTarget(event.windowID);
    if (window == nullptr) {
        return;
    }
    // Alt and a letter or digit typed its system character already.
    const bool alt = (GetKeyState(static_cast<int>(VK_MENU)) & 0x8000) != 0;
    // One event can hold several characters; each is filtered and posted on its own.
    DecodeUtf8(event.text, [&](int32_t code) {
        // Control codes come from OnKey, and codes above 0xFF have no Latin-1 byte. With Alt held,
        // 'q' is folded to 'Q' and dropped, or it would arrive twice, while 0xE9 still passes
        // because it lies above the ASCII range.
        if (code < 0x20 || code > 0xFF ||
            (alt && code < 0x80 &&
             IsLetterOrDigit(
                 static_cast<WPARAM>(code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code)))) {
            return;
        }
        RawInputRecord raw;
        raw.kind = RawKind::Text;
        raw.character = static_cast<uint8_t>(code);
        window->raw.Push(raw);
        // The lParam is just a repeat count of 1, as a text event names no key.
        Post(window, WM_CHAR, static_cast<WPARAM>(code), 1, InputRoute::Keyboard);
    });
}

void OnMotion(const SDL_MouseMotionEvent& event) {
    const WindowPtr window = FindWindowBySdlId(event.windowID);
    if (window == nullptr) {
        return;
    }
    // The record and the raw input take client coordinates, while the message posted at the end
    // carries the event's own point. Mixing the two would shift the pointer by the frame's insets.
    window->mouse = ClientPoint(*window, event.x, event.y);
    NotePointer(window->handle);
    RawInputRecord raw;
    raw.kind = RawKind::Motion;
    raw.x = window->mouse.x;
    raw.y = window->mouse.y;
    window->raw.Push(raw);
    // The point stays the display window's until the message is read
    // (mouse_targets.h).
    const RECT drawn = DrawnRect(*window);
    // While the mouse is captured, SDL reports points outside the window too. Those still post
    // WM_MOUSEMOVE but no WM_SETCURSOR. The right and bottom edges are outside: in a width of 200,
    // x may be 199 at most.
    const bool overWindow = event.x >= 0 && event.y >= 0 && event.x < drawn.right - drawn.left &&
                            event.y < drawn.bottom - drawn.top;
    if (overWindow) {
        // Posted ahead of the move, so the cursor is settled before the program handles the new
        // position.
        Post(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window->handle),
             MAKELPARAM(static_cast<int>(HTCLIENT), static_cast<int>(WM_MOUSEMOVE)),
             InputRoute::Mouse);
    }
    Post(window, WM_MOUSEMOVE, MouseKeys(), MAKELPARAM(event.x, event.y), InputRoute::Mouse);
}

// What one button stands for: its raw name, its bit among the held ones and its two messages.
struct ButtonMessages {
    RawButton button;
    WPARAM held;
    UINT down;
    UINT up;
};

bool ButtonFor(Uint8 sdlButton, ButtonMessages& out) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        out = {RawButton::Left, MK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP};
        return true;
    case SDL_BUTTON_RIGHT:
        out = {RawButton::Right, MK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP};
        return true;
    case SDL_BUTTON_MIDDLE:
        out = {RawButton::Middle, MK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP};
        return true;
    default:
        // Extra buttons have no entry, and OnButton then ignores the event altogether.
        return false;
    }
}

void OnButton(const SDL_MouseButtonEvent& event) {
    const WindowPtr window = FindWindowBySdlId(event.windowID);
    ButtonMessages button{};
    if (window == nullptr || !ButtonFor(event.button, button)) {
        return;
    }
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    // Changed before MouseKeys is called below, so a press includes its own bit and a release no
    // longer does. Pressing right while left is held gives MK_LBUTTON | MK_RBUTTON, which is 3.
    HeldButtons() = down ? HeldButtons() | button.held : HeldButtons() & ~button.held;
    window->mouse = ClientPoint(*window, event.x, event.y);
    NotePointer(window->handle);
    RawInputRecord raw;
    raw.kind = down ? RawKind::ButtonDown : RawKind::ButtonUp;
    raw.button = button.button;
    raw.x = window->mouse.x;
    raw.y = window->mouse.y;
    window->raw.Push(raw);
    Post(window, down ? button.down : button.up, MouseKeys(), MAKELPARAM(event.x, event.y),
         InputRoute::Mouse);
}

void OnWheel(const SDL_MouseWheelEvent& event) {
    const WindowPtr window = FindWindowBySdlId(event.windowID);
    // A flipped wheel reports the opposite sign, so it is turned back here. Sideways scrolling
    // leaves y at 0 and posts nothing.
    const int steps = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.y : event.y;
    if (window == nullptr || steps == 0) {
        return;
    }
    RawInputRecord raw;
    raw.kind = RawKind::Wheel;
    raw.wheel = steps;
    window->raw.Push(raw);
    // The wheel message carries the pointer in screen coordinates.
    const POINT origin = ClientOriginOnScreen(*window);
    // The high word is the signed distance: two steps up give 240, and one step down gives -120,
    // stored as 0xFF88. The position is the one last noted by a motion or button event.
    Post(window, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(MouseKeys()), steps * WHEEL_DELTA),
         MAKELPARAM(origin.x + window->mouse.x, origin.y + window->mouse.y), InputRoute::Wheel);
}

} // namespace

// SDL's own wait on X sends every event that ends it on as a wake-up, from
// SDL's second connection to its newest window, which is often a popup
// menu that the key just read destroys; a busy server may take the
// destruction first, and the wake-up then names a window it no longer has
// (an error that ends the program). So on X the layer waits on SDL's
// connection itself and SDL only polls, which sends nothing.
void WaitForDisplayEvent(int ms) {
    const WindowPtr main = MainWindow();
    // No event is translated on this path; whatever ended the wait is left for SDL to poll.
    if (main != nullptr && WaitOnXConnection(main->sdl, ms)) {
        return;
    }
    SDL_Event event;
    // SDL takes the event off its queue, so it must be translated right here or it is lost. A
    // timeout returns 0 and leaves `event` unset.
    if (SDL_WaitEventTimeout(&event, ms) != 0) {
        TranslateEvent(event);
    }
}

// The offset within the range is added to its first key: scancode 6 lies 2 past SDL_SCANCODE_A,
// which is 4, so it gives 'A' + 2, or 'C'. Scancodes in no range give 0, which OnKey takes as no
// key.
WPARAM VirtualKeyFor(int scancode) {
    for (const KeyRange& range : kKeyRanges) {
        if (scancode >= range.firstScancode && scancode <= range.lastScancode) {
            return range.firstKey + static_cast<WPARAM>(scancode - range.firstScancode);
        }
    }
    return 0;
}

// Just the mouse buttons are kept here; Shift and Control come from GetKeyState.
void ResetInputState() { HeldButtons() = 0; }

// A disabled window takes no keyboard or mouse input.
bool Disabled(uint32_t windowId) {
    const WindowPtr window = FindWindowBySdlId(windowId);
    // An unknown id counts as enabled, which lets its keyboard events go on to the active window.
    return window != nullptr && (window->style & WS_DISABLED) != 0;
}

// The window an input event is meant for. SDL numbers windows from 1, so 0 can stand for events
// that are not input, which are then never held back.
uint32_t InputWindowId(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return event.key.windowID;
    case SDL_TEXTINPUT:
        return event.text.windowID;
    case SDL_MOUSEMOTION:
        return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return event.button.windowID;
    case SDL_MOUSEWHEEL:
        return event.wheel.windowID;
    default:
        return 0;
    }
}

void OnDrop(const SDL_DropEvent& event) {
    const WindowPtr window = FindWindowBySdlId(event.windowID);
    if (window != nullptr && event.type == SDL_DROPFILE && event.file != nullptr) {
        // Files arrive one event at a time and are gathered on the window until the drop is
        // complete; FinishDrop then handles them together.
        AddDroppedFile(*window, Latin1FromUtf8(event.file, '?'));
    } else if (window != nullptr && event.type == SDL_DROPCOMPLETE) {
        FinishDrop(window);
    }
    // SDL2 leaves the string to the receiver, so it is freed for dropped text and unknown windows
    // as well. It is null when a drop begins or completes, which the call accepts.
    SDL_free(event.file);
}

void TranslateEvent(const SDL_Event& event) {
    // Window and drop events have id 0 here, so a disabled window can still be moved, resized,
    // exposed or closed.
    if (InputWindowId(event) != 0 && Disabled(InputWindowId(event))) {
        return;
    }
    switch (event.type) {
    case SDL_QUIT:
        if (const WindowPtr main = MainWindow()) {
            // Quitting takes the same path as closing the main window, so the program can ask
            // before it ends.
            Post(main, WM_CLOSE, 0, 0);
        }
        break;
    case SDL_WINDOWEVENT:
        OnWindowEvent(event.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        OnKey(event.key);
        break;
    case SDL_TEXTINPUT:
        OnText(event.text);
        break;
    case SDL_MOUSEMOTION:
        OnMotion(event.motion);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        OnButton(event.button);
        break;
    case SDL_MOUSEWHEEL:
        OnWheel(event.wheel);
        break;
    case SDL_DROPBEGIN:
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
    case SDL_DROPCOMPLETE:
        OnDrop(event.drop);
        break;
    default:
        // The type comes from a call, so it is compared here and is not one of the cases above.
        if (event.type == WakeEventType()) {
            WakeEventSeen();
        }
        break;
    }
}

} // namespace plat::detail
