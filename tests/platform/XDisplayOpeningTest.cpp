// What starting video on an X display takes for the server's reason for a
// refusal: what Xlib writes while it opens the display, never a line that
// another thread writes meanwhile. A stand-in server drops the first
// connections as a busy server does, writing a line to stderr from its own
// thread while the opening waits on it, and then refuses with a reason.

#include "WindowTestSupport.h"

#include "platform/windowtest.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace plat::test {
namespace {

constexpr int kDropped = 3;
constexpr char kReason[] = "stand-in server: no room";

// Listens where Xlib looks for display `number` first, in the abstract
// namespace, so that no file is left behind; -1 where it is taken.
int ListenAsDisplay(int number) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const int length = std::snprintf(address.sun_path + 1, sizeof address.sun_path - 1,
                                     "/tmp/.X11-unix/X%d", number);
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(fd, 4) != 0) {
        if (fd >= 0) {
            close(fd);
        }
        return -1;
    }
    return fd;
}

bool WaitForRequest(int fd) {
    pollfd client{fd, POLLIN, 0};
    return poll(&client, 1, -1) == 1;
}

// The answer to a connection setup that fails: status 0, the reason's
// length, the protocol version and the padded reason in 4-byte units.
std::string Refusal() {
    std::string reason = kReason;
    const size_t length = reason.size();
    reason.resize((length + 3) / 4 * 4, '\0');
    std::string reply = {
        '\0', static_cast<char>(length), 11, 0, 0, 0, static_cast<char>(reason.size() / 4), 0};
    return reply + reason;
}

// Drops kDropped connections without reading them, which the client sees
// as a reset, then refuses the next one.
void Serve(int listening) {
    for (int i = 0; i <= kDropped; ++i) {
        const int client = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0 || !WaitForRequest(client)) {
            return;
        }
        if (i < kDropped) {
            std::fprintf(stderr, "stand-in server: dropping a connection\n");
        } else {
            std::array<char, 4096> request{};
            const std::string reply = Refusal();
            if (read(client, request.data(), request.size()) < 0 ||
                write(client, reply.data(), reply.size()) < 0) {
                std::fprintf(stderr, "stand-in server: %s\n", std::strerror(errno));
            }
        }
        close(client);
    }
}

TEST(XDisplayOpening, ALineAnotherThreadWritesIsNoRefusalReason) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int number = 40000 + static_cast<int>(getpid() % 20000);
            int listening = -1;
            while ((listening = ListenAsDisplay(number)) < 0 && number < 65000) {
                ++number;
            }
            std::thread(Serve, listening).detach();
            const std::string display = ":" + std::to_string(number);
            const quarnel::test::ScopedEnv driver("SDL_VIDEODRIVER", "x11");
            const quarnel::test::ScopedEnv named("DISPLAY", display.c_str());
            RegisterRecordingClass();
            const HWND window = MakeWindow(WS_POPUP | WS_VISIBLE);
            std::fprintf(stderr, "openings: %d\n", DisplayOpenings());
            std::fflush(stderr);
            std::_Exit(window == nullptr ? EXIT_SUCCESS : EXIT_FAILURE);
        },
        ::testing::ExitedWithCode(EXIT_SUCCESS),
        "(stand-in server: dropping a connection\n){3}" + std::string(kReason) +
            "\n"
            "platform: cannot start SDL video: the X display :[0-9]+ refuses the connection\n"
            "openings: 4\n");
}

} // namespace
} // namespace plat::test
