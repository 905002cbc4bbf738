#pragma once

// The process-wide queue of named events. A name is registered once and
// gets an id; every listener sees every event. Queued events are delivered
// in one pass (ProcessQueue, once per frame), listener by listener; events
// can also be delivered at once. Listener changes made while events are
// being delivered wait until the delivery ends.

#include "foundation/GlobalAllocator.h"
#include "foundation/Service.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace VQ {

class CGlobalEvent {
public:
    CGlobalEvent(int32_t id, intptr_t p1, intptr_t p2, intptr_t p3, intptr_t p4);
    CGlobalEvent(int32_t id, const std::string& text, intptr_t p1, intptr_t p2, intptr_t p3,
                 intptr_t p4);

    int32_t id;
    // Free values; pointer-sized because some events carry a listener or a
    // state object in p1.
    intptr_t p1;
    intptr_t p2;
    intptr_t p3;
    intptr_t p4;
    std::string text;
    // Named parameters.
    std::map<std::string, std::string> values;
};

class IGlobalEventListener {
public:
    virtual ~IGlobalEventListener() = default;
    virtual void OnEvent(const CGlobalEvent& event) = 0;

private:
    friend class CEventQueue;
    // Set while a removal of this listener waits for the delivery to end;
    // a marked listener gets no immediate events.
    bool m_RemovalMark = false;
};

class IEventQueue : public Service::Service {
public:
    // The name's id, registering the name first when it is new.
    virtual int32_t RegisterEvent(const std::string& name) = 0;
    virtual void UnregisterEvent(int32_t id) = 0;
    // -1 for an unknown name.
    virtual int32_t GetEventId(const std::string& name) const = 0;
    virtual void AddListener(IGlobalEventListener* listener) = 0;
    virtual void RemoveListener(IGlobalEventListener* listener) = 0;
    // Queue by name; an unknown name drops the event.
    virtual void SendEvent(const std::string& name, intptr_t p1, intptr_t p2, intptr_t p3,
                           intptr_t p4) = 0;
    virtual void SendEvent(const std::string& name, const std::string& text, intptr_t p1,
                           intptr_t p2, intptr_t p3, intptr_t p4) = 0;
    // The copy gets the name's id, whatever id the record had.
    virtual void SendEvent(const std::string& name, const CGlobalEvent& event) = 0;
    // The record's id is taken as it is.
    virtual void QueueEvent(const CGlobalEvent& event) = 0;
    virtual void SendEventImmediate(const std::string& name, const CGlobalEvent& event) = 0;
    virtual void SendEventImmediate(const std::string& name, const std::string& text, intptr_t p1,
                                    intptr_t p2, intptr_t p3, intptr_t p4) = 0;
    virtual void DispatchEvent(const CGlobalEvent& event) = 0;
    virtual void ProcessQueue() = 0;
};

class CEventQueue : public IGlobalEventListener, public IEventQueue {
public:
    // Registers "Queue.AddListener" and "Queue.RemoveListener" (ids 1 and
    // 2), whose p1 names a listener, and listens first to act on them.
    CEventQueue();
    // Names still registered are logged.
    ~CEventQueue() override;
    CEventQueue(const CEventQueue&) = delete;
    CEventQueue& operator=(const CEventQueue&) = delete;

    int32_t RegisterEvent(const std::string& name) override;
    void UnregisterEvent(int32_t id) override;
    int32_t GetEventId(const std::string& name) const override;
    void AddListener(IGlobalEventListener* listener) override;
    void RemoveListener(IGlobalEventListener* listener) override;
    void SendEvent(const std::string& name, intptr_t p1, intptr_t p2, intptr_t p3,
                   intptr_t p4) override;
    void SendEvent(const std::string& name, const std::string& text, intptr_t p1, intptr_t p2,
                   intptr_t p3, intptr_t p4) override;
    void SendEvent(const std::string& name, const CGlobalEvent& event) override;
    void QueueEvent(const CGlobalEvent& event) override;
    void SendEventImmediate(const std::string& name, const CGlobalEvent& event) override;
    void SendEventImmediate(const std::string& name, const std::string& text, intptr_t p1,
                            intptr_t p2, intptr_t p3, intptr_t p4) override;
    void DispatchEvent(const CGlobalEvent& event) override;
    // Events queued by handlers wait for the next pass.
    void ProcessQueue() override;

    void OnEvent(const CGlobalEvent& event) override;

private:
    template <typename T> using List = std::list<T, GlobalAllocator<T>>;
    using ListenerSet = std::set<IGlobalEventListener*, std::less<IGlobalEventListener*>,
                                 GlobalAllocator<IGlobalEventListener*>>;
    using NameMap = std::map<std::string, int32_t, std::less<std::string>,
                             GlobalAllocator<std::pair<const std::string, int32_t>>>;

    std::optional<CGlobalEvent> Named(const std::string& name, const CGlobalEvent& event) const;
    bool IsDelivering() const { return m_Processing || m_DispatchDepth > 0; }
    bool IsListening(const IGlobalEventListener* listener) const;
    void DeliverQueueTo(IGlobalEventListener* listener);
    void ApplyListenerChanges();

    int32_t m_LastId = 0;
    int32_t m_AddListenerId = 0;
    int32_t m_RemoveListenerId = 0;
    List<IGlobalEventListener*> m_Listeners;
    List<IGlobalEventListener*> m_PendingListeners;
    ListenerSet m_ListenersToRemove;
    List<CGlobalEvent> m_Queue;
    List<CGlobalEvent> m_PendingEvents;
    NameMap m_Names;
    bool m_Processing = false;
    bool m_Changed = false;
    // Immediate deliveries running outside a pass.
    int m_DispatchDepth = 0;
};

// Made on first use, destroyed at exit.
CEventQueue* GetEventQueue();

} // namespace VQ
