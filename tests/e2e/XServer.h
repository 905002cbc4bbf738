#pragma once

// A private X server for tests that drive a program as a user would, and
// the shell commands they drive it with.

#include "support/TempDir.h"

#include <chrono>
#include <string>

namespace quarnel::test {

// How often a wait for a state looks again.
inline constexpr auto kPoll = std::chrono::milliseconds(50);

// An X server of its own on the first free display, stopped by its process
// id when the test is over.
class XServer {
public:
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Empty when the server did not start.
    const std::string& Display() const { return m_Display; }
    std::string Log() const;

private:
    TempDir m_Files;
    std::string m_Display;
};

// What a program run on the server needs: the server as its display, SDL on
// X11, software OpenGL, and the leak suppressions of the system's libraries.
class XSession {
public:
    explicit XSession(const XServer& server);

private:
    ScopedEnv m_Display;
    ScopedEnv m_Driver;
    ScopedEnv m_Software;
    ScopedEnv m_Leaks;
};

bool Succeeds(const std::string& command);
// What the command writes to its standard output.
std::string OutputOf(const std::string& command);

} // namespace quarnel::test
