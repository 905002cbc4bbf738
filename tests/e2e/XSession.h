#pragma once

// The program in a real X window on a private X server, played through
// XTEST with xdotool: keys, the mouse and the program's F3 shots. Waits
// here are for the game's own pace, never checked against the clock.

#include "Golden.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace quarnel::test {

// Guards only: each wait ends as soon as its state is there.
inline constexpr auto kStateGuard = std::chrono::seconds(60);
inline constexpr auto kStatePoll = std::chrono::milliseconds(50);

// Looks at done () again, every `poll`, until it holds (true) or the guard
// has passed (false).
template <typename Done>
bool PollUntil(std::chrono::steady_clock::duration guard, Done done,
               std::chrono::milliseconds poll = kStatePoll) {
    const auto end = std::chrono::steady_clock::now() + guard;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(poll);
    }
    return true;
}

// An X server of its own on the first free display, stopped by its process
// id when the test is over. While it lives, the programs started show their
// window there, drawn in software; a server that is not the process's own
// serves only the programs told its display. One that asks for a cookie
// takes only clients that bring it, and the tests' programs have none.
class XServer {
public:
    enum class Access { Open, Cookie };
    explicit XServer(bool processOwn = true, Access access = Access::Open);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Empty when the server did not start.
    const std::string& Display() const { return m_Display; }
    std::string Log() const;

private:
    // The server's display, found once it listens.
    static std::string Start(const TempDir& files, Access access);

    TempDir m_Files;
    std::string m_Display;
    // The environment of the programs started, for the process's own server.
    std::optional<ScopedEnv> m_DisplayVariable;
    std::optional<ScopedEnv> m_Driver;
    std::optional<ScopedEnv> m_Software;
    std::optional<ScopedEnv> m_Leaks;
};

struct WindowSize {
    int width = 0;
    int height = 0;
};

// The keys and the mouse of a player and the program's F3 shots, through
// the X server. Without a window manager XTEST keys reach only the focused
// window, so the window is found and focused first, and keys go to no
// window by name.
class Player {
public:
    explicit Player(std::string folder) : m_Folder(std::move(folder)) {}

    // The window is made hidden and shown later; a loaded machine widens the
    // moment in which it is found unmapped, and an unmapped window takes no
    // focus. So only a shown window is taken, and found again until one
    // takes the focus, within the guard.
    bool FocusWindow();
    bool Down(const char* key);
    bool Up(const char* key);
    bool Tap(const char* key);
    // The pointer to (x, y) of the window, and the left button.
    bool MoveTo(int x, int y);
    bool LeftButton(bool down);

    // The size of the window as the X server has it.
    WindowSize SizeOnServer() const;
    // The window's icon as the X server has it, as xprop shows it.
    std::string IconOnServer() const;

    // F3 shots, each the newest that came, until one shows what is wanted;
    // that shot, or the last one when the guard passed first (empty if none
    // came).
    template <typename Wanted> Picture ShotShowing(Wanted wanted) {
        const auto guard = std::chrono::steady_clock::now() + kStateGuard;
        Picture shot;
        while (std::chrono::steady_clock::now() < guard) {
            if (NextShot(guard, shot) && wanted(shot)) {
                return shot;
            }
        }
        ADD_FAILURE() << "no shot showed the state within the guard";
        return shot;
    }
    // The next shot, whatever it shows: the program has taken every input
    // sent before it.
    Picture Shot() {
        return ShotShowing([](const Picture&) { return true; });
    }

private:
    std::string ShotPath(int number) const;
    // Asks for a shot and takes the newest that came; false at the guard.
    bool NextShot(std::chrono::steady_clock::time_point guard, Picture& shot);

    std::string m_Folder;
    std::string m_Window;
    int m_Shots = 0;
};

// A shell command, and whether it ended well; what it wrote to its
// standard output.
bool Succeeds(const std::string& command);
std::string OutputOf(const std::string& command);

// The part of a picture from (x, y) of that size, cut at its edges.
Picture Crop(const Picture& picture, int x, int y, int width, int height);

} // namespace quarnel::test
