/*
 * Keeps the one text caret and makes it blink. A single shared record holds its owner, size,
 * position, hide count and blink phase, and the public calls and the timer callback change that
 * record and then mark the owner's picture stale. DrawCaret later reads the same record while the
 * picture is being composed and inverts the pixels under the caret. A program creates the caret
 * first, which leaves it hidden, then shows it; showing starts the timer. Calls that need a caret
 * fail with ERROR_ACCESS_DENIED when there is none.
 */
#include "caret.h"

#include "platform/timers.h"
#include "platform/windowstate.h"
#include "present_schedule.h"
#include "system/outcome.h"

#include <algorithm>

namespace plat {
namespace {

constexpr UINT kDefaultBlinkMs = 530;
// The owner's timer that blinks the caret; no program uses the id.
constexpr uintptr_t kBlinkTimer = 0xFFFE;

// Three separate conditions decide whether pixels are inverted: the program's hide count, the
// paint flag and the blink phase. Each can change without losing the others.
struct Caret {
    HWND owner = nullptr;
    SIZE size{};
    POINT position{};
    int hidden = 0;           // shown at 0
    bool blinkOn = true;      // the phase of the blinking
    bool paintHidden = false; // BeginPaint hid it
};

struct CaretState {
    Caret caret;
    UINT blinkMs = kDefaultBlinkMs;
};

CaretState& State() {
    static auto* state = new CaretState;
    return *state;
}

// The caret, while its window lives.
Caret* LiveCaret() {
    Caret& caret = State().caret;
    // The owner is looked up again on every access, because its window may have been destroyed
    // since. Forgetting the caret here means callers never get one whose window is gone.
    if (caret.owner != nullptr && detail::FindWindowRecord(caret.owner) == nullptr) {
        caret = {};
    }
    return caret.owner != nullptr ? &caret : nullptr;
}

// A null window stands for whichever window owns the caret; any other must be the owner. The last
// error is set here, so callers just return FALSE.
Caret* OwnedCaret(HWND hwnd) {
    Caret* caret = LiveCaret();
    if (caret == nullptr || (hwnd != nullptr && caret->owner != hwnd)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return caret;
}

// Leaves the blink phase out: a caret in its dark half still counts as showing, or Blink could
// never turn it on again.
bool Showing(const Caret& caret) { return caret.hidden == 0 && !caret.paintHidden; }

// The caret's change shows with the next present.
void Repaint(const Caret& caret) {
    if (const detail::WindowPtr window = detail::FindWindowRecord(caret.owner)) {
        // An invisible window has no caret on display to update.
        if (window->visible) {
            detail::MarkPictureStale(*window);
        }
    }
}

// HideCaret leaves the timer running, so ticks can arrive while the caret is hidden. They change
// nothing then, and the phase stands still.
void Blink(HWND, UINT, uintptr_t, DWORD) {
    if (Caret* caret = LiveCaret(); caret != nullptr && Showing(*caret)) {
        caret->blinkOn = !caret->blinkOn;
        Repaint(*caret);
    }
}

// Each show starts a new blink with the caret on.
void RestartBlink(Caret& caret) {
    caret.blinkOn = true;
    // Setting the timer again under the same id restarts its interval, so the caret stays lit for
    // a full period after the latest call.
    SetTimer(caret.owner, kBlinkTimer, State().blinkMs, Blink);
}

void StopBlink(const Caret& caret) {
    if (IsWindow(caret.owner)) {
        KillTimer(caret.owner, kBlinkTimer);
    }
}

} // namespace

namespace detail {

void DrawCaret(const WindowRecord& window, Surface& target, POINT client, const RECT& clip) {
    const Caret* caret = LiveCaret();
    if (caret == nullptr || caret->owner != window.handle || !Showing(*caret) || !caret->blinkOn) {
        return;
    }
    // The caret's client position is moved into the target and cut to the clip. With the client
    // area at (3, 20), a 1 by 16 caret at (10, 5) covers x from 13 up to 14 and y from 25 up to
    // 41, the right and bottom edges excluded.
    const RECT area =
        target.Clip({std::max(clip.left, client.x + caret->position.x),
                     std::max(clip.top, client.y + caret->position.y),
                     std::min(clip.right, client.x + caret->position.x + caret->size.cx),
                     std::min(clip.bottom, client.y + caret->position.y + caret->size.cy)});
    for (LONG y = area.top; y < area.bottom; ++y) {
        for (LONG x = area.left; x < area.right; ++x) {
            // Flips the three colour bytes and leaves the top byte alone, so white 0xFFFFFF turns
            // to 0x000000. Inverting the same pixel twice would restore it, so each must be
            // visited once.
            target.Put(x, y, target.At(x, y) ^ 0x00FFFFFFu);
        }
    }
}

void HideCaretForPaint(HWND hwnd) {
    if (Caret* caret = LiveCaret(); caret != nullptr && caret->owner == hwnd) {
        // A flag apart from the hide count, so that ending the paint cannot undo a HideCaret the
        // program made meanwhile.
        caret->paintHidden = true;
    }
}

void ShowCaretAfterPaint(HWND hwnd) {
    if (Caret* caret = LiveCaret(); caret != nullptr && caret->owner == hwnd) {
        caret->paintHidden = false;
    }
}

// Also puts the blink time back to its default, since both live in the same record.
void ResetCaret() { State() = {}; }

} // namespace detail

BOOL CreateCaret(HWND hwnd, HBITMAP /*bitmap*/, int width, int height) {
    if (detail::FindWindowOrFail(hwnd) == nullptr) {
        return FALSE;
    }
    if (Caret* old = LiveCaret()) {
        // Copied first, because the pointer leads into the record that the next line clears. The
        // old owner is still needed to stop its timer and to have the inverted pixels drawn over.
        const Caret gone = *old;
        State().caret = {};
        StopBlink(gone);
        Repaint(gone);
    }
    // A width or height of 0 is the system's border, one pixel.
    State().caret = {hwnd, {std::max(width, 1), std::max(height, 1)}, {}, 1};
    return detail::Succeed(TRUE);
}

BOOL DestroyCaret() {
    Caret* caret = LiveCaret();
    if (caret == nullptr) {
        return detail::FailWith(ERROR_ACCESS_DENIED, FALSE);
    }
    // The copy outlives the cleared record, as in CreateCaret.
    const Caret gone = *caret;
    State().caret = {};
    StopBlink(gone);
    Repaint(gone);
    return detail::Succeed(TRUE);
}

BOOL ShowCaret(HWND hwnd) {
    Caret* caret = OwnedCaret(hwnd);
    if (caret == nullptr) {
        return FALSE;
    }
    // Hides add up and shows take them back one by one, never below 0. A new caret starts at 1;
    // one HideCaret makes that 2, and it then takes two ShowCaret calls to see it.
    caret->hidden = std::max(caret->hidden - 1, 0);
    if (caret->hidden == 0) {
        RestartBlink(*caret);
    }
    Repaint(*caret);
    return detail::Succeed(TRUE);
}

BOOL HideCaret(HWND hwnd) {
    Caret* caret = OwnedCaret(hwnd);
    if (caret == nullptr) {
        return FALSE;
    }
    ++caret->hidden;
    Repaint(*caret);
    return detail::Succeed(TRUE);
}

BOOL SetCaretPos(int x, int y) {
    Caret* caret = OwnedCaret(nullptr);
    if (caret == nullptr) {
        return FALSE;
    }
    caret->position = {x, y};
    // Moving a showing caret lights it again, so it stays visible while it follows typed text. A
    // hidden one just keeps the new position for its next show.
    if (Showing(*caret)) {
        RestartBlink(*caret);
    }
    Repaint(*caret);
    return detail::Succeed(TRUE);
}

BOOL GetCaretPos(POINT* point) {
    const Caret* caret = OwnedCaret(nullptr);
    if (caret == nullptr || point == nullptr) {
        return FALSE;
    }
    *point = caret->position;
    return detail::Succeed(TRUE);
}

BOOL SetCaretBlinkTime(UINT ms) {
    if (ms == 0) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    }
    // Kept even without a caret, as RestartBlink reads it at the next show. A caret already
    // showing is restarted below to take the new interval at once.
    State().blinkMs = ms;
    if (Caret* caret = LiveCaret(); caret != nullptr && Showing(*caret)) {
        RestartBlink(*caret);
    }
    return detail::Succeed(TRUE);
}

UINT GetCaretBlinkTime() { return State().blinkMs; }

} // namespace plat
