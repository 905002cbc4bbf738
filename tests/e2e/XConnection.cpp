/*
 * Holds an X display open for an object's lifetime and runs requests whose X errors may be
 * ignored.
 */
#include "XConnection.h"

#include <chrono>
#include <thread>

#include <X11/Xlib.h>

namespace quarnel::test {
namespace {

constexpr auto kPatience = std::chrono::seconds(1);
constexpr auto kPause = std::chrono::milliseconds(20);

int IgnoreErrors(::Display*, XErrorEvent*) { return 0; }

} // namespace

XConnection::XConnection(const std::string& display) {
    const char* name = display.empty() ? nullptr : display.c_str();
    const auto giveUp = std::chrono::steady_clock::now() + kPatience;
    // The opening comes before the look at the clock, so it is tried at least once.
    while ((m_Display = XOpenDisplay(name)) == nullptr &&
           std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(kPause);
    }
}

XConnection::~XConnection() {
    if (m_Display != nullptr) {
        XCloseDisplay(m_Display);
    }
}

void WithXErrorsIgnored(_XDisplay* display, const std::function<void()>& requests) {
    const XErrorHandler previous = XSetErrorHandler(IgnoreErrors);
    requests();
    // Errors arrive after their requests; without this sync a late one would meet the previous
    // handler.
    XSync(display, False);
    XSetErrorHandler(previous);
}

} // namespace quarnel::test
