#pragma once

// A person at an X server's keyboard and mouse, through XTEST on a
// connection of the test's own. Each key or button goes to the server when
// it is called, so the pauses between the calls are the person's timing;
// they never stand in for a wait on what the program does.

#include "XConnection.h"

#include <chrono>
#include <string>

namespace quarnel::test {

// How long a person holds a key or a button they tap.
inline constexpr auto kTapHeld = std::chrono::milliseconds(60);

// A person's pause between two keys.
void Pause(std::chrono::milliseconds time);

class XPerson {
public:
    // The server of that display; empty names the one of $DISPLAY.
    explicit XPerson(const std::string& display = "");

    bool Ready() const { return m_Connection.Get() != nullptr; }
    // Keys by their keysym names: "Alt_L", "f", "F10", "Escape".
    void Down(const char* key);
    void Up(const char* key);
    // Down, held kTapHeld, up.
    void Tap(const char* key);
    // The left button pressed and let go at (x, y) of the window.
    void Click(unsigned long window, int x, int y);
    // The shown top-level window of that title, once it has the keyboard
    // focus (without a window manager XTEST keys reach only the focused
    // window); 0 when none came within the guard.
    unsigned long FocusWindow(const std::string& title);

private:
    void Key(const char* key, bool down);

    XConnection m_Connection;
};

} // namespace quarnel::test
