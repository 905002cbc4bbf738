/*
 * Records CreateWindow and SendEvent requests on an X server and relates each event's destination
 * to the client that made that window. One connection controls the recording context, while the
 * other is occupied by a thread that receives the data through OnRecord, which hands it to Started
 * and Take. The mutex guards what that thread writes and the queries read. The constructor waits
 * for the server's answer, and the destructor ends the recording before it joins the thread.
 */
#include "XSentEvents.h"

#include <cstring>

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>

namespace quarnel::test {
namespace {

void OnRecord(XPointer self, XRecordInterceptData* data) {
    auto* recorder = reinterpret_cast<XSentEvents*>(self);
    if (data->category == XRecordStartOfData) {
        recorder->Started(true);
    } else if (data->category == XRecordFromClient) {
        // RECORD counts data in 4-byte units, so a data_len of 8 means 32 bytes.
        recorder->Take(data->id_base, data->data, data->data_len * 4UL);
    }
    XRecordFreeData(data);
}

// A request that names a window in its first field after the length, as
// CreateWindow (the window made) and SendEvent (the window sent to) do.
CARD32 WindowNamed(const unsigned char* request) {
    CARD32 window = 0;
    std::memcpy(&window, request + 4, sizeof window);
    return window;
}

} // namespace

XSentEvents::XSentEvents(const std::string& display) : m_Control(display), m_Data(display) {
    if (m_Control.Get() == nullptr || m_Data.Get() == nullptr) {
        return;
    }
    // Two ranges are needed because a single one from CreateWindow (1) to SendEvent (25) would
    // record every request in between.
    XRecordRange* ranges[2] = {XRecordAllocRange(), XRecordAllocRange()};
    if (ranges[0] != nullptr && ranges[1] != nullptr) {
        ranges[0]->core_requests = {X_CreateWindow, X_CreateWindow};
        ranges[1]->core_requests = {X_SendEvent, X_SendEvent};
        XRecordClientSpec clients = XRecordAllClients;
        m_Context = XRecordCreateContext(m_Control.Get(), 0, &clients, 1, ranges, 2);
        // The context must exist on the server before the second connection names it, and requests
        // on different connections have no order between them.
        XSync(m_Control.Get(), False);
    }
    XFree(ranges[0]);
    XFree(ranges[1]);
    if (m_Context == 0) {
        return;
    }
    m_Thread = std::thread([this] { Record(); });
    std::unique_lock<std::mutex> lock(m_Mutex);
    // Waits for any answer, not for success, so a refusal also lets the constructor return.
    m_Answer.wait(lock, [this] { return m_Answered; });
}

XSentEvents::~XSentEvents() {
    if (m_Context == 0) {
        return;
    }
    // The data connection is still busy inside XRecordEnableContext, so the control connection has
    // to end it; the join would otherwise never return.
    XRecordDisableContext(m_Control.Get(), m_Context);
    XSync(m_Control.Get(), False);
    m_Thread.join();
    XRecordFreeContext(m_Control.Get(), m_Context);
    XSync(m_Control.Get(), False);
}

// Runs until the context is disabled.
void XSentEvents::Record() {
    // Blocks for the whole recording and calls OnRecord from this thread; a zero result has to be
    // reported, as the constructor is waiting.
    if (XRecordEnableContext(m_Data.Get(), m_Context, OnRecord, reinterpret_cast<XPointer>(this)) ==
        0) {
        Started(false);
    }
}

void XSentEvents::Started(bool enabled) {
    const std::lock_guard<std::mutex> lock(m_Mutex);
    m_Answered = true;
    m_Enabled = enabled;
    m_Answer.notify_all();
}

void XSentEvents::Take(unsigned long client, const unsigned char* request, unsigned long length) {
    // Four bytes of header and four of window id are the least WindowNamed reads.
    if (length < 8) {
        return;
    }
    const std::lock_guard<std::mutex> lock(m_Mutex);
    if (request[0] == X_CreateWindow) {
        m_Makers[WindowNamed(request)] = client;
    } else if (request[0] == X_SendEvent) {
        m_Destinations.push_back(WindowNamed(request));
    }
}

// Tells a window nobody sent to from one whose maker is unknown, since both give an empty list
// below.
bool XSentEvents::SawMade(unsigned long window) const {
    const std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Makers.count(window) != 0;
}

std::vector<unsigned long> XSentEvents::SentToWindowsMadeWith(unsigned long window) const {
    const std::lock_guard<std::mutex> lock(m_Mutex);
    std::vector<unsigned long> found;
    const auto maker = m_Makers.find(window);
    // Destinations without a recorded maker are skipped, and a window sent two events is listed
    // twice. If one client made A and B and another made C, events to B and C give only B when
    // asked about A.
    for (const unsigned long destination : m_Destinations) {
        const auto made = m_Makers.find(destination);
        if (maker != m_Makers.end() && made != m_Makers.end() && made->second == maker->second) {
            found.push_back(destination);
        }
    }
    return found;
}

} // namespace quarnel::test
