// The window "LogHaven V2" for other processes of this user: every line it
// is sent goes to standard output, until SIGINT or SIGTERM.

#include "platform/messages.h"

#include <algorithm>
#include <csignal>
#include <cstdio>

namespace {

volatile std::sig_atomic_t g_Stop = 0;

void Stop(int) { g_Stop = 1; }

plat::LRESULT Print(plat::UINT, plat::WPARAM, const plat::COPYDATASTRUCT& data) {
    const auto* text = static_cast<const char*>(data.lpData);
    if (text != nullptr) {
        // The line's own terminating zero is not part of the output.
        const char* end = std::find(text, text + data.cbData, '\0');
        std::fwrite(text, 1, static_cast<size_t>(end - text), stdout);
        std::fflush(stdout);
    }
    return 1;
}

} // namespace

int main() {
    std::signal(SIGINT, Stop);
    std::signal(SIGTERM, Stop);
    const auto endpoint = plat::MessageEndpoint::Open("LogHaven V2", nullptr, Print);
    if (!endpoint) {
        std::fprintf(stderr, "loghaven: cannot open the window \"LogHaven V2\"\n");
        return 1;
    }
    while (g_Stop == 0) {
        endpoint->Pump(-1);
    }
    return 0;
}
