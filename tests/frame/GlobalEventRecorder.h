#pragma once

// Catches what the code under test queues on the global event queue, as
// "<event name>:<text>" lines.

#include "foundation/CEventQueue.h"

#include <string>
#include <vector>

namespace quarnel::test {

class GlobalEventRecorder : public VQ::IGlobalEventListener {
public:
    // Starts on an empty queue.
    GlobalEventRecorder() {
        VQ::GetEventQueue()->ProcessQueue();
        VQ::GetEventQueue()->AddListener(this);
    }
    ~GlobalEventRecorder() override { VQ::GetEventQueue()->RemoveListener(this); }
    GlobalEventRecorder(const GlobalEventRecorder&) = delete;
    GlobalEventRecorder& operator=(const GlobalEventRecorder&) = delete;

    void OnEvent(const VQ::CGlobalEvent& event) override { m_Events.push_back(event); }

    // Delivers what is queued, then names each event with the names given.
    std::vector<std::string> Take(const std::vector<std::string>& names) {
        VQ::GetEventQueue()->ProcessQueue();
        std::vector<std::string> lines;
        for (const VQ::CGlobalEvent& event : m_Events) {
            for (const std::string& name : names) {
                if (VQ::GetEventQueue()->GetEventId(name) == event.id) {
                    lines.push_back(name + ":" + event.text);
                }
            }
        }
        m_Events.clear();
        return lines;
    }

private:
    std::vector<VQ::CGlobalEvent> m_Events;
};

} // namespace quarnel::test
