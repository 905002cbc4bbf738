#pragma once

// The sending side of typed events: a producer keeps a list of listeners and
// delivers a record to all of them at once or drops a copy into each
// listener's queue. Handlers may change the list while it is being walked;
// such changes are recorded and applied when the outermost dispatch ends.

#include "foundation/EventListener.h"

#include <algorithm>
#include <cstdint>
#include <list>

namespace VQ {

// The order of these operations is shared with plug-ins built against this
// header; keep it.
template <typename T> class IEventProducer {
public:
    virtual ~IEventProducer() = default;
    virtual void AddListener(IEventListener<T>* listener) = 0;
    virtual void RemoveListener(IEventListener<T>* listener) = 0;
    virtual void RemoveAllListeners() = 0;
    virtual void QueueEvent(const T& event) = 0;
    // True when at least one listener consumed the event.
    virtual bool SendEvent(const T& event) = 0;
    virtual void ProcessQueuedEvents() = 0;
};

// Owns none of its listeners and tells them nothing when it goes: a listener
// must be removed from every producer before it is destroyed.
template <typename T> class EventProducer : public IEventProducer<T> {
public:
    EventProducer() = default;

    // The copy starts idle with the list the source will have once its
    // running dispatch ends; copying the source's depth would leave a copy
    // made inside a handler dispatching forever, never applying a change.
    EventProducer(const EventProducer& other)
        : IEventProducer<T>(other), m_Listeners(other.m_Listeners) {
        ApplyChanges(m_Listeners, other.m_PendingAdditions, other.m_PendingRemovals);
    }
    EventProducer& operator=(const EventProducer&) = delete;

    void AddListener(IEventListener<T>* listener) override {
        if (Contains(m_Listeners, listener)) {
            return;
        }
        if (m_Depth == 0) {
            m_Listeners.push_back(listener);
            return;
        }
        if (!Contains(m_PendingAdditions, listener)) {
            m_PendingAdditions.push_back(listener);
            m_Changed = true;
        }
    }

    // Only the live list is searched: a listener still waiting to be added
    // during a dispatch is not affected.
    void RemoveListener(IEventListener<T>* listener) override {
        const auto found = std::find(m_Listeners.begin(), m_Listeners.end(), listener);
        if (found == m_Listeners.end()) {
            return;
        }
        if (m_Depth == 0) {
            m_Listeners.erase(found);
            return;
        }
        m_PendingRemovals.push_back(listener);
        m_Changed = true;
    }

    // During a dispatch this also stops the running SendEvent after the
    // listener it is serving; additions recorded in the dispatch survive.
    void RemoveAllListeners() override {
        if (m_Depth == 0) {
            m_Listeners.clear();
            return;
        }
        m_PendingRemovals = m_Listeners;
        m_Changed = true;
        m_Abort = true;
    }

    void QueueEvent(const T& event) override {
        ForEachListener([&event](IEventListener<T>* listener) { listener->QueueEvent(event); });
    }

    // Every listener gets the event whatever the others answer.
    bool SendEvent(const T& event) override {
        bool handled = false;
        ++m_Depth;
        for (IEventListener<T>* listener : m_Listeners) {
            if (listener->ProcessEvent(event)) {
                handled = true;
            }
            if (m_Abort) {
                break;
            }
        }
        m_Abort = false;
        --m_Depth;
        ApplyChangesWhenIdle();
        return handled;
    }

    // Asks every listener to work off its queue; RemoveAllListeners does not
    // cut this short, and its abort lasts until the outermost dispatch ends.
    void ProcessQueuedEvents() override {
        ++m_Depth;
        ForEachListener([](IEventListener<T>* listener) { listener->ProcessQueuedEvents(); });
        --m_Depth;
        if (m_Depth == 0) {
            m_Abort = false;
        }
        ApplyChangesWhenIdle();
    }

private:
    using ListenerList = std::list<IEventListener<T>*>;

    static bool Contains(const ListenerList& list, const IEventListener<T>* listener) {
        return std::find(list.begin(), list.end(), listener) != list.end();
    }

    // Recorded additions join at the end; then every entry equal to a
    // recorded removal goes.
    static void ApplyChanges(ListenerList& list, const ListenerList& additions,
                             const ListenerList& removals) {
        list.insert(list.end(), additions.begin(), additions.end());
        for (IEventListener<T>* removed : removals) {
            list.remove(removed);
        }
    }

    // Steps past each listener before calling it.
    template <typename Call> void ForEachListener(Call call) {
        for (auto it = m_Listeners.begin(); it != m_Listeners.end();) {
            IEventListener<T>* const listener = *it++;
            call(listener);
        }
    }

    // A nested dispatch leaves the recorded changes to the outermost one.
    void ApplyChangesWhenIdle() {
        if (m_Depth > 0 || !m_Changed) {
            return;
        }
        ApplyChanges(m_Listeners, m_PendingAdditions, m_PendingRemovals);
        m_PendingAdditions.clear();
        m_PendingRemovals.clear();
        m_Changed = false;
    }

    ListenerList m_Listeners;
    ListenerList m_PendingAdditions;
    ListenerList m_PendingRemovals;
    bool m_Changed = false;
    bool m_Abort = false;
    int32_t m_Depth = 0;
};

} // namespace VQ
