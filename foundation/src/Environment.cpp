/*
 * Keeps a registry of services by name, tells them about each other and passes messages between
 * them. Registering and removing call into the services, so the order of steps decides what a
 * service can still reach at each point. Listeners hear of a registration, a removal or a
 * notification as kind 1, 2 or 3. The registry holds plain pointers and erases them without
 * deleting, so a service must stay alive until RemoveService has returned.
 */
#include "foundation/Environment.h"

#include "foundation/DebugLog.h"

#include <algorithm>

namespace VQ::Service {
namespace {

// Longest message a notification carries, as the fixed buffer it was
// formed in allowed.
constexpr size_t kMaxMessage = 2047;

} // namespace

// Init and ServiceAdded may register or remove services, so the others are
// walked over a snapshot of their names, each looked up again.
std::vector<std::string> Environment::NamesExcept(const std::string& name) const {
    std::vector<std::string> names;
    names.reserve(m_Services.size());
    for (const auto& entry : m_Services) {
        if (entry.first != name) {
            names.push_back(entry.first);
        }
    }
    return names;
}

void Environment::SetService(const std::string& name, IService* service) {
    if (m_Services.count(name) != 0) {
        LogToViewer("IEnvironment::SetService Service %s already registered!", name.c_str());
        return;
    }
    // The entry and the back pointer are set before Init, so Init can already look up services,
    // itself included. The others hear of the newcomer only once Init has run. The service must
    // not be null.
    m_Services.emplace(name, service);
    service->SetEnvironment(this);
    service->Init();
    for (const std::string& other : NamesExcept(name)) {
        if (IService* registered = GetService(other)) {
            registered->ServiceAdded(name, service);
        }
    }
    Broadcast(1, name, "", service);
}

void Environment::RemoveService(const std::string& name) {
    IService* service = GetService(name);
    if (service == nullptr) {
        return;
    }
    // Exit runs while the service still has its environment and its entry. The entry also outlasts
    // the ServiceRemoved calls, so the name stays taken until they are done.
    service->Exit();
    service->SetEnvironment(nullptr);
    for (const std::string& other : NamesExcept(name)) {
        if (IService* registered = GetService(other)) {
            registered->ServiceRemoved(name, service);
        }
    }
    // A service registered meanwhile under the same name stays.
    const auto entry = m_Services.find(name);
    if (entry != m_Services.end() && entry->second == service) {
        m_Services.erase(entry);
    }
    Broadcast(2, name, "", service);
}

IService* Environment::GetService(const std::string& name) const {
    const auto entry = m_Services.find(name);
    return entry == m_Services.end() ? nullptr : entry->second;
}

// Searches by pointer; a service that is not registered gives an empty name.
std::string Environment::GetServiceName(const IService* service) const {
    for (const auto& entry : m_Services) {
        if (entry.second == service) {
            return entry.first;
        }
    }
    return std::string();
}

bool Environment::NotifyService(const std::string& target, const std::string& event,
                                IService* sender) {
    IService* receiver = GetService(target);
    if (receiver == nullptr) {
        LogToViewer("IEnvironment::NotifyService Service %s unknown!", target.c_str());
        return false;
    }
    // Event "ready" from a sender registered as "audio" arrives as "audio.ready", from an
    // unregistered one as ".ready".
    std::string message = GetServiceName(sender) + "." + event;
    if (message.size() > kMaxMessage) {
        message.resize(kMaxMessage);
    }
    const bool result = receiver->OnNotify(message, sender);
    // Listeners get the bare event, after the receiver has handled the message.
    Broadcast(3, target, event, receiver);
    return result;
}

void Environment::AddListener(const EnvironmentListener& listener) {
    if (std::find(m_Listeners.begin(), m_Listeners.end(), listener) == m_Listeners.end()) {
        m_Listeners.push_back(listener);
    }
}

void Environment::RemoveListener(const EnvironmentListener& listener) {
    std::erase(m_Listeners, listener);
}

void Environment::Broadcast(int kind, const std::string& name, const std::string& text,
                            IService* service) {
    // A copy, so a listener that changes the list does not break the walk.
    const std::vector<EnvironmentListener> listeners = m_Listeners;
    // A listener removed during this walk is still called in it, and one added must wait for the
    // next broadcast.
    for (const EnvironmentListener& listener : listeners) {
        if (listener) {
            listener(kind, name, text, service);
        }
    }
}

} // namespace VQ::Service

namespace VQ {

Service::Environment* GetEnvironment() {
    static Service::Environment environment;
    return &environment;
}

} // namespace VQ
