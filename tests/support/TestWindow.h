#pragma once

// A plain window of the platform layer for tests that need one (plug-ins,
// drawing), and a pump that lets it take what the display delivered.

#include "platform/windowtypes.h"

namespace quarnel::test {

class TestWindow {
public:
    // A popup whose client area is width x height; Handle() is null when
    // the display could not give one.
    TestWindow(int width, int height);
    // Destroys every window of the layer and undoes its test settings.
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    plat::HWND Handle() const { return m_Window; }

private:
    plat::HWND m_Window = nullptr;
};

// Fetches and dispatches every waiting message, stopping at WM_PAINT (which
// would come again until the window is validated).
void PumpMessages();

} // namespace quarnel::test
