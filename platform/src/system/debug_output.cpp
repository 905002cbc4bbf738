/*
 * Sends debug text to stderr, or into a shared buffer while a DebugOutputCapture exists, so a test
 * can read it back. One mutex guards both the switch and the buffer.
 */
#include "outcome.h"
#include "platform/debug.h"
#include "platform/test.h"

#include <cstdio>
#include <mutex>

namespace plat {
namespace {

struct Capture {
    std::mutex mutex;
    bool on = false;
    std::string text;
};

// Never destroyed, so destructors at exit can still write debug text.
Capture& TheCapture() {
    static auto* capture = new Capture;
    return *capture;
}

} // namespace

void OutputDebugStringA(const char* text) {
    SetLastError(ERROR_SUCCESS);
    if (text == nullptr) {
        return;
    }
    Capture& capture = TheCapture();
    const std::lock_guard lock(capture.mutex);
    if (capture.on) {
        capture.text += text;
    } else {
        std::fputs(text, stderr);
    }
}

namespace test {

// All captures share one buffer, so starting another one discards the text gathered so far.
DebugOutputCapture::DebugOutputCapture() {
    Capture& capture = TheCapture();
    const std::lock_guard lock(capture.mutex);
    capture.on = true;
    capture.text.clear();
}

DebugOutputCapture::~DebugOutputCapture() {
    Capture& capture = TheCapture();
    const std::lock_guard lock(capture.mutex);
    capture.on = false;
    capture.text.clear();
}

// Returns a copy taken under the lock, so it stays unchanged by later output.
std::string DebugOutputCapture::Text() const {
    Capture& capture = TheCapture();
    const std::lock_guard lock(capture.mutex);
    return capture.text;
}

} // namespace test
} // namespace plat
