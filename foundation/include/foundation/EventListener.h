#pragma once

// The receiving side of typed events: a listener handles records at once
// (ProcessEvent) or keeps copies in its own queue to work off later.

#include <list>
#include <utility>

namespace VQ {

// The order of these operations is shared with plug-ins built against this
// header; keep it.
template <typename T> class IEventListener {
public:
    virtual ~IEventListener() = default;
    virtual void QueueEvent(const T& event) = 0;
    // True when the listener consumed the event.
    virtual bool ProcessEvent(const T& event) = 0;
    virtual void ProcessQueuedEvents() = 0;
};

// A listener with its own queue of record copies; concrete classes supply
// ProcessEvent. Copying a listener copies its queue.
template <typename T> class EventListener : public IEventListener<T> {
public:
    void QueueEvent(const T& event) override { m_Queue.push_back(event); }

    // Works off the queue up to and including the first record a handler
    // consumes; records queued meanwhile are worked off in the same call.
    // Each record leaves the queue before its handler runs, so a nested
    // work-off started by the handler never sees it again.
    void ProcessQueuedEvents() override {
        while (!m_Queue.empty()) {
            const T event = std::move(m_Queue.front());
            m_Queue.pop_front();
            if (this->ProcessEvent(event)) {
                return;
            }
        }
    }

private:
    std::list<T> m_Queue;
};

} // namespace VQ
