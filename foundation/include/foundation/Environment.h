#pragma once

// The process-wide registry of services by name. Listeners hear of every
// registration, removal and notification.

#include "foundation/GlobalAllocator.h"
#include "foundation/Service.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace VQ {

namespace Service {

class Environment : public IEnvironment {
public:
    // A taken name is refused with a line; the first service stays.
    void SetService(const std::string& name, IService* service) override;
    // An unknown name is ignored.
    void RemoveService(const std::string& name) override;
    IService* GetService(const std::string& name) const override;
    // The first name in name order that holds the service; "" when none.
    std::string GetServiceName(const IService* service) const override;
    // The target gets "<sender's name>.<event>"; false with a line for an
    // unknown target.
    bool NotifyService(const std::string& target, const std::string& event,
                       IService* sender) override;
    void AddListener(const EnvironmentListener& listener) override;
    void RemoveListener(const EnvironmentListener& listener) override;
    void Broadcast(int kind, const std::string& name, const std::string& text,
                   IService* service) override;

private:
    using ServiceMap = std::map<std::string, IService*, std::less<std::string>,
                                GlobalAllocator<std::pair<const std::string, IService*>>>;

    std::vector<std::string> NamesExcept(const std::string& name) const;

    std::vector<EnvironmentListener> m_Listeners;
    ServiceMap m_Services;
};

} // namespace Service

// Made on first use, destroyed at exit.
Service::Environment* GetEnvironment();

} // namespace VQ
