#pragma once

// A connection of the test's own to an X server. A busy server refuses new
// connections for a moment (its queue of them is full), and Xlib does not
// try again: the opening is tried again for about a second.

#include <functional>
#include <string>

struct _XDisplay;

namespace quarnel::test {

class XConnection {
public:
    // The display of that name; empty names the one of $DISPLAY.
    explicit XConnection(const std::string& display = "");
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    // Null when the server did not take the connection.
    _XDisplay* Get() const { return m_Display; }

private:
    _XDisplay* m_Display = nullptr;
};

// Runs the requests with X errors ignored, and waits for the server's
// answers to them: a window may go between two requests, and Xlib's
// default handler would end the test program for it.
void WithXErrorsIgnored(_XDisplay* display, const std::function<void()>& requests);

} // namespace quarnel::test
