#pragma once

// A chain of named handlers that take turns at one window's messages. The
// newest handler sees a message first and may pass it on with CallNext;
// after the last one it goes to DefWindowProcA. The frame registers its
// manager as the service "SubclassManager" and adds its own handler
// "MainApp" once its window exists.

#include "foundation/Delegate.h"
#include "foundation/Service.h"
#include "platform/windowtypes.h"

#include <list>
#include <string>
#include <vector>

namespace Brakko {

using WindowHandler =
    VQ::Delegate<plat::LRESULT(plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM)>;

struct SubclassHandler {
    WindowHandler callback;
    std::string name;
};

class ISubclassManager : public VQ::Service::Service {
public:
    // A known name gets the new delegate and keeps its place; a new one goes
    // to the front. Names are case-sensitive. Always true.
    virtual bool AddHandler(const std::string& name, const WindowHandler& handler) = 0;
    // The first entry of that name, if any. Always true.
    virtual bool RemoveHandler(const std::string& name) = 0;
    virtual bool IsEmpty() const = 0;
    // Runs the front handler.
    virtual plat::LRESULT WindowProc(plat::HWND hwnd, plat::UINT message, plat::WPARAM wParam,
                                     plat::LPARAM lParam) = 0;
    // From inside a handler: runs the next one.
    virtual plat::LRESULT CallNext(plat::HWND hwnd, plat::UINT message, plat::WPARAM wParam,
                                   plat::LPARAM lParam) = 0;
};

class CSubclassManager : public ISubclassManager {
public:
    CSubclassManager() = default;
    CSubclassManager(const CSubclassManager&) = delete;
    CSubclassManager& operator=(const CSubclassManager&) = delete;
    ~CSubclassManager() override;

    bool AddHandler(const std::string& name, const WindowHandler& handler) override;
    bool RemoveHandler(const std::string& name) override;
    bool IsEmpty() const override { return m_Handlers.empty(); }
    // An empty chain answers with DefWindowProcA.
    plat::LRESULT WindowProc(plat::HWND hwnd, plat::UINT message, plat::WPARAM wParam,
                             plat::LPARAM lParam) override;
    // The handler after the one named on top of the current-handler stack;
    // that name is then replaced by the next one's, so a second CallNext
    // goes one further. Outside a dispatch, or when the running handler has
    // left the chain, 0 with an error line.
    plat::LRESULT CallNext(plat::HWND hwnd, plat::UINT message, plat::WPARAM wParam,
                           plat::LPARAM lParam) override;

private:
    std::list<SubclassHandler>::iterator Find(const std::string& name);

    std::list<SubclassHandler> m_Handlers;
    // The handler running at each dispatch level; the last is the innermost.
    std::vector<std::string> m_Current;
};

} // namespace Brakko
