#pragma once

// A service is a module that others find by name in the service
// environment. The environment tells it when it is registered and removed
// and when other services come and go; it may notify others by name.

#include "foundation/Delegate.h"

#include <string>

namespace VQ {

class IEnvironment;

class IService {
public:
    virtual ~IService() = default;
    // `message` is the sender's registered name, a point and the event.
    virtual bool OnNotify(const std::string& message, IService* sender) = 0;
    virtual void ServiceAdded(const std::string& name, IService* service) = 0;
    virtual void ServiceRemoved(const std::string& name, IService* service) = 0;
    virtual void Init() = 0;
    virtual void Exit() = 0;
    virtual bool Notify(const std::string& target, const std::string& event) = 0;
    // Null when the service is removed.
    virtual void SetEnvironment(IEnvironment* environment) = 0;
};

// (kind, name, text, service); kind 1 registered, 2 removed, 3 notified.
using EnvironmentListener =
    Delegate<void(int kind, const std::string& name, const std::string& text, IService* service)>;

// Where services find each other by name; it owns none of them.
class IEnvironment {
public:
    virtual ~IEnvironment() = default;
    virtual void SetService(const std::string& name, IService* service) = 0;
    virtual void RemoveService(const std::string& name) = 0;
    virtual IService* GetService(const std::string& name) const = 0;
    virtual std::string GetServiceName(const IService* service) const = 0;
    virtual bool NotifyService(const std::string& target, const std::string& event,
                               IService* sender) = 0;
    virtual void AddListener(const EnvironmentListener& listener) = 0;
    virtual void RemoveListener(const EnvironmentListener& listener) = 0;
    virtual void Broadcast(int kind, const std::string& name, const std::string& text,
                           IService* service) = 0;
};

namespace Service {

// The default behaviour of a service, laid over any interface derived from
// IService: it remembers its environment and ignores what it is told.
template <typename Interface> class ServiceImpl : public Interface {
public:
    // An interface's own Init with arguments stays beside the service's.
    using Interface::Init;
    bool OnNotify(const std::string& /*message*/, IService* /*sender*/) override { return false; }
    void ServiceAdded(const std::string& /*name*/, IService* /*service*/) override {}
    void ServiceRemoved(const std::string& /*name*/, IService* /*service*/) override {}
    void Init() override {}
    void Exit() override {}
    // False while the service belongs to no environment.
    bool Notify(const std::string& target, const std::string& event) override {
        return m_Environment != nullptr && m_Environment->NotifyService(target, event, this);
    }
    void SetEnvironment(IEnvironment* environment) override { m_Environment = environment; }

protected:
    IEnvironment* m_Environment = nullptr;
};

class Service : public ServiceImpl<IService> {};

} // namespace Service
} // namespace VQ
