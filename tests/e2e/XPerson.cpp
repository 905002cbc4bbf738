/*
 * Plays a person's key presses and clicks into an X server as XTEST events on one connection kept
 * for the object's lifetime. Down, Up and Tap all go through Key, while Click first turns window
 * coordinates into screen ones. Keys carry no target window, so FocusWindow has to succeed before
 * they can reach a particular program.
 */
#include "XPerson.h"

#include "XSession.h"

#include <thread>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace quarnel::test {
namespace {

// A top-level window of that title that the server shows; 0 when none.
Window ShownWindow(::Display* display, const std::string& title) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
        return 0;
    }
    Window found = 0;
    // XQueryTree lists children from the bottom of the stack to the top, so counting down finds
    // the topmost match first: with a count of 3 it tries 2, 1, 0.
    for (unsigned int i = count; i-- > 0 && found == 0;) {
        char* name = nullptr;
        XWindowAttributes attributes{};
        if (XFetchName(display, children[i], &name) != 0 && name != nullptr && title == name &&
            XGetWindowAttributes(display, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable) {
            found = children[i];
        }
        XFree(name);
    }
    XFree(children);
    return found;
}

} // namespace

void Pause(std::chrono::milliseconds time) { std::this_thread::sleep_for(time); }

XPerson::XPerson(const std::string& display) : m_Connection(display) {}

void XPerson::Key(const char* key, bool down) {
    ::Display* display = m_Connection.Get();
    if (display == nullptr) {
        return;
    }
    // A keycode stands for the physical key, so "f" and "F" press the same one; a capital needs
    // Shift held down as well.
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(key));
    XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
    // Xlib buffers requests; without the flush a pause after this call would not separate the
    // events at the server.
    XFlush(display);
}

void XPerson::Down(const char* key) { Key(key, true); }

void XPerson::Up(const char* key) { Key(key, false); }

void XPerson::Tap(const char* key) {
    Down(key);
    Pause(kTapHeld);
    Up(key);
}

void XPerson::Click(unsigned long window, int x, int y) {
    ::Display* display = m_Connection.Get();
    if (display == nullptr) {
        return;
    }
    int screenX = 0;
    int screenY = 0;
    // XTEST moves the pointer in root coordinates: for a window at (100, 50), the point (10, 20)
    // becomes (110, 70).
    WithXErrorsIgnored(display, [&] {
        Window child = 0;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &screenX, &screenY,
                              &child);
    });
    XTestFakeMotionEvent(display, -1, screenX, screenY, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    // The press has to leave before the pause, or press and release would arrive together and the
    // button would not be held.
    XFlush(display);
    Pause(kTapHeld);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
}

unsigned long XPerson::FocusWindow(const std::string& title) {
    ::Display* display = m_Connection.Get();
    Window focused = 0;
    PollUntil(kStateGuard, [&] {
        if (display == nullptr) {
            return false;
        }
        WithXErrorsIgnored(display, [&] {
            const Window window = ShownWindow(display, title);
            if (window != 0) {
                // The window can be unmapped after ShownWindow looked, and the server then refuses
                // the focus with an error, so this runs with X errors ignored.
                XSetInputFocus(display, window, RevertToParent, CurrentTime);
                Window focus = 0;
                int revert = 0;
                // Asking the server is what confirms the change; it handles one connection's
                // requests in order, so the answer comes after the attempt above.
                XGetInputFocus(display, &focus, &revert);
                focused = focus == window ? window : 0;
            }
        });
        return focused != 0;
    });
    return focused;
}

} // namespace quarnel::test
