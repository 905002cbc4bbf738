#pragma once

// The SendEvent requests that the clients of an X server make while the
// recorder lives, as the server takes them (the RECORD extension): which
// window each names, and which client made that window.

#include "XConnection.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quarnel::test {

class XSentEvents {
public:
    // Records on the server of that display; empty names the one of
    // $DISPLAY. Returns once the server records.
    explicit XSentEvents(const std::string& display = "");
    ~XSentEvents();
    XSentEvents(const XSentEvents&) = delete;
    XSentEvents& operator=(const XSentEvents&) = delete;

    bool Recording() const { return m_Enabled; }
    // Whether the server made that window while the recorder lived.
    bool SawMade(unsigned long window) const;
    // The windows named by the events sent so far that the client which
    // made `window` had made (since the recorder started).
    std::vector<unsigned long> SentToWindowsMadeWith(unsigned long window) const;

    // A request the server took, for the recording thread.
    void Take(unsigned long client, const unsigned char* request, unsigned long length);
    void Started(bool enabled);

private:
    void Record();

    XConnection m_Control;
    XConnection m_Data;
    unsigned long m_Context = 0;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Answer;
    bool m_Answered = false; // the server started recording, or refused
    bool m_Enabled = false;
    std::map<unsigned long, unsigned long> m_Makers; // window -> client
    std::vector<unsigned long> m_Destinations;
    std::thread m_Thread;
};

} // namespace quarnel::test
