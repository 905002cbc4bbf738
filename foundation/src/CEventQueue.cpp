/*
 * Delivers named events to listeners, either at once through DispatchEvent or collected until
 * ProcessQueue runs. RegisterEvent gives a name its integer id, and the sending methods that take
 * a name drop the event when the name has none. Changes to the listener list made during a
 * delivery are parked and merged by ApplyListenerChanges when it ends. The queue is also a
 * listener of its own, so listeners can be added and removed by event as well as by call.
 */
#include "foundation/CEventQueue.h"

#include "foundation/DebugLog.h"

#include <algorithm>
#include <optional>

namespace VQ {

CGlobalEvent::CGlobalEvent(int32_t id, intptr_t p1, intptr_t p2, intptr_t p3, intptr_t p4)
    : id(id), p1(p1), p2(p2), p3(p3), p4(p4) {}

CGlobalEvent::CGlobalEvent(int32_t id, const std::string& text, intptr_t p1, intptr_t p2,
                           intptr_t p3, intptr_t p4)
    : id(id), p1(p1), p2(p2), p3(p3), p4(p4), text(text) {}

CEventQueue::CEventQueue() {
    m_AddListenerId = RegisterEvent("Queue.AddListener");
    m_RemoveListenerId = RegisterEvent("Queue.RemoveListener");
    AddListener(this);
}

CEventQueue::~CEventQueue() {
    // The queue's own two names go first, so that the names still in the map are those nobody
    // unregistered.
    UnregisterEvent(m_AddListenerId);
    UnregisterEvent(m_RemoveListenerId);
    if (!m_Names.empty()) {
        LogToViewer("CEventQueue %d Events not unregistered!", static_cast<int>(m_Names.size()));
        for (const auto& entry : m_Names) {
            LogToViewer("Event %s", entry.first.c_str());
        }
    }
}

// A known name gives back its existing id and nothing is counted, so a single UnregisterEvent
// drops the name for everyone who registered it.
int32_t CEventQueue::RegisterEvent(const std::string& name) {
    const auto entry = m_Names.find(name);
    if (entry != m_Names.end()) {
        return entry->second;
    }
    // Ids are never given twice, so a stale id cannot reach a new name.
    m_Names.emplace(name, ++m_LastId);
    return m_LastId;
}

void CEventQueue::UnregisterEvent(int32_t id) {
    const auto entry = std::find_if(m_Names.begin(), m_Names.end(),
                                    [id](const auto& named) { return named.second == id; });
    if (entry != m_Names.end()) {
        m_Names.erase(entry);
    }
}

int32_t CEventQueue::GetEventId(const std::string& name) const {
    const auto entry = m_Names.find(name);
    return entry == m_Names.end() ? -1 : entry->second;
}

// Pending listeners count too, so a handler that adds the same listener twice during a delivery
// gets it into the list once.
bool CEventQueue::IsListening(const IGlobalEventListener* listener) const {
    const auto has = [listener](const List<IGlobalEventListener*>& list) {
        return std::find(list.begin(), list.end(), listener) != list.end();
    };
    return has(m_Listeners) || (IsDelivering() && has(m_PendingListeners));
}

void CEventQueue::AddListener(IGlobalEventListener* listener) {
    if (listener == nullptr || IsListening(listener)) {
        return;
    }
    // A listener removed during an earlier delivery still carries the mark, and DispatchEvent
    // would go on skipping it if it were not cleared here.
    listener->m_RemovalMark = false;
    if (IsDelivering()) {
        m_PendingListeners.push_back(listener);
        m_Changed = true;
    } else {
        m_Listeners.push_back(listener);
    }
}

void CEventQueue::RemoveListener(IGlobalEventListener* listener) {
    if (listener == nullptr) {
        return;
    }
    // Erasing now could destroy the list node a running loop stands on. The mark is what
    // DispatchEvent looks at, the set is what DeliverQueueTo and ApplyListenerChanges look at, so
    // both are needed.
    if (IsDelivering()) {
        m_Changed = true;
        listener->m_RemovalMark = true;
        m_ListenersToRemove.insert(listener);
        return;
    }
    const auto entry = std::find(m_Listeners.begin(), m_Listeners.end(), listener);
    if (entry != m_Listeners.end()) {
        m_Listeners.erase(entry);
    }
}

void CEventQueue::SendEvent(const std::string& name, intptr_t p1, intptr_t p2, intptr_t p3,
                            intptr_t p4) {
    const int32_t id = GetEventId(name);
    if (id != -1) {
        QueueEvent(CGlobalEvent(id, p1, p2, p3, p4));
    }
}

void CEventQueue::SendEvent(const std::string& name, const std::string& text, intptr_t p1,
                            intptr_t p2, intptr_t p3, intptr_t p4) {
    const int32_t id = GetEventId(name);
    if (id == -1) {
        LogToViewer("Event %s not found (%d Events registered)", name.c_str(),
                    static_cast<int>(m_Names.size()));
        return;
    }
    QueueEvent(CGlobalEvent(id, text, p1, p2, p3, p4));
}

// A copy carrying the name's id, whatever id the caller had put in; none
// for an unknown name.
std::optional<CGlobalEvent> CEventQueue::Named(const std::string& name,
                                               const CGlobalEvent& event) const {
    const int32_t id = GetEventId(name);
    if (id == -1) {
        return std::nullopt;
    }
    CGlobalEvent named(event);
    named.id = id;
    return named;
}

void CEventQueue::SendEvent(const std::string& name, const CGlobalEvent& event) {
    if (const auto named = Named(name, event)) {
        QueueEvent(*named);
    }
}

// Events sent during a pass wait for the next ProcessQueue, so a handler that answers each event
// with another cannot keep the current pass from ending.
void CEventQueue::QueueEvent(const CGlobalEvent& event) {
    (m_Processing ? m_PendingEvents : m_Queue).push_back(event);
}

void CEventQueue::SendEventImmediate(const std::string& name, const CGlobalEvent& event) {
    if (const auto named = Named(name, event)) {
        DispatchEvent(*named);
    }
}

void CEventQueue::SendEventImmediate(const std::string& name, const std::string& text, intptr_t p1,
                                     intptr_t p2, intptr_t p3, intptr_t p4) {
    const int32_t id = GetEventId(name);
    if (id != -1) {
        DispatchEvent(CGlobalEvent(id, text, p1, p2, p3, p4));
    }
}

// Listener changes made by the handlers wait, as in a pass, so the walk
// stays valid; a removed listener is skipped at once through its mark.
void CEventQueue::DispatchEvent(const CGlobalEvent& event) {
    // A depth rather than a flag, because a handler may send a further immediate event: the inner
    // call goes from 2 back to 1 and leaves the listener changes to the outer one, whose loop is
    // still running.
    ++m_DispatchDepth;
    for (IGlobalEventListener* listener : m_Listeners) {
        if (!listener->m_RemovalMark) {
            listener->OnEvent(event);
        }
    }
    --m_DispatchDepth;
    if (!IsDelivering()) {
        ApplyListenerChanges();
    }
}

void CEventQueue::DeliverQueueTo(IGlobalEventListener* listener) {
    if (m_ListenersToRemove.count(listener) != 0) {
        return;
    }
    for (const CGlobalEvent& event : m_Queue) {
        listener->OnEvent(event);
        // The flag spares the set lookup after each event as long as no handler has changed the
        // listeners. A listener that removes itself midway gets none of the remaining events.
        if (m_Changed && m_ListenersToRemove.count(listener) != 0) {
            return;
        }
    }
}

// Additions are merged before removals, so a listener both added and removed within one delivery
// ends up not listening.
void CEventQueue::ApplyListenerChanges() {
    m_Listeners.splice(m_Listeners.end(), m_PendingListeners);
    for (IGlobalEventListener* removed : m_ListenersToRemove) {
        m_Listeners.remove(removed);
    }
    m_ListenersToRemove.clear();
    m_Changed = false;
}

void CEventQueue::ProcessQueue() {
    if (IsDelivering()) {
        LogToViewer("CEventQueue::ProcessQueue already processing");
        return;
    }
    m_Processing = true;
    // Listener by listener: each gets every queued event before the next.
    for (IGlobalEventListener* listener : m_Listeners) {
        DeliverQueueTo(listener);
    }
    // Handled events go before the pending ones move in: with A and B delivered and C sent by a
    // handler, the queue is left holding just C.
    m_Queue.clear();
    m_Queue.splice(m_Queue.end(), m_PendingEvents);
    ApplyListenerChanges();
    m_Processing = false;
}

// p1 carries the address of an IGlobalEventListener as an integer. A sender has to convert its
// object to that base type first, since the address may differ from that of the derived object,
// and keep it alive until the event is delivered.
void CEventQueue::OnEvent(const CGlobalEvent& event) {
    auto* listener = reinterpret_cast<IGlobalEventListener*>(event.p1);
    if (event.id == m_AddListenerId) {
        AddListener(listener);
    } else if (event.id == m_RemoveListenerId) {
        RemoveListener(listener);
    }
}

CEventQueue* GetEventQueue() {
    static CEventQueue queue;
    return &queue;
}

} // namespace VQ
