/*
 * Starts a private Xvfb through the shell, learns its display number from a file and kills it by
 * its recorded process id. XSession then points the environment at that display, so an XServer has
 * to be up before a session is made from it. The two free functions run shell commands and give
 * back their success or their output.
 */
#include "XServer.h"

#include "support/FileBytes.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace quarnel::test {
namespace {

// A guard only: a server that never comes up fails the test, however busy
// the machine.
constexpr auto kServerStartLimit = std::chrono::seconds(120);

} // namespace

XServer::XServer() {
    const std::string command = "Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>" +
                                m_Files.File("display") + " 2>" + m_Files.File("log") +
                                " & echo $! >" + m_Files.File("pid");
    // The shell puts Xvfb in the background, so this status does not tell whether the server came
    // up; the loop below finds that out.
    if (std::system(command.c_str()) != 0) {
        return;
    }
    const auto limit = std::chrono::steady_clock::now() + kServerStartLimit;
    while (m_Display.empty() && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(kPoll);
        // The server writes the number and a line end once it listens.
        const std::string number = ReadFileBytes(m_Files.File("display"));
        // The line end shows the number is complete: "12" might still be growing, while "99\n"
        // becomes ":99".
        if (!number.empty() && number.back() == '\n') {
            m_Display.assign(1, ':').append(number, 0, number.size() - 1);
        }
    }
}

XServer::~XServer() {
    // The file stays empty or absent when the shell never launched anything, and there is nothing
    // to kill then.
    const std::string pid = ReadFileBytes(m_Files.File("pid"));
    if (!pid.empty()) {
        (void)std::system(("kill " + pid).c_str());
    }
}

std::string XServer::Log() const { return ReadFileBytes(m_Files.File("log")); }

XSession::XSession(const XServer& server)
    : m_Display("DISPLAY", server.Display().c_str()), m_Driver("SDL_VIDEODRIVER", "x11"),
      m_Software("LIBGL_ALWAYS_SOFTWARE", "1"),
      m_Leaks("LSAN_OPTIONS", "suppressions=" QUARNEL_SYSTEM_LEAKS) {}

bool Succeeds(const std::string& command) { return std::system(command.c_str()) == 0; }

std::string OutputOf(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    std::array<char, 256> buffer{};
    // Each read takes at most 255 characters, so a longer line arrives in pieces that are joined
    // in order.
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        output += buffer.data();
    }
    ::pclose(pipe);
    return output;
}

} // namespace quarnel::test
