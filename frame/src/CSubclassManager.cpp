/*
 * Runs window messages through a chain of named handlers, the newest first. WindowProc starts the
 * front handler and notes its name on m_Current; that handler may use CallNext to pass the message
 * to the one behind it, and DefWindowProcA ends the chain. m_Current holds one name for each
 * dispatch in progress, so a handler that causes another message nests without losing its place.
 */
#include "frame/CSubclassManager.h"

#include "foundation/DebugLog.h"
#include "platform/window.h"

#include <algorithm>

namespace Brakko {

CSubclassManager::~CSubclassManager() = default;

std::list<SubclassHandler>::iterator CSubclassManager::Find(const std::string& name) {
    return std::find_if(m_Handlers.begin(), m_Handlers.end(),
                        [&name](const SubclassHandler& entry) { return entry.name == name; });
}

bool CSubclassManager::AddHandler(const std::string& name, const WindowHandler& handler) {
    const auto found = Find(name);
    if (found != m_Handlers.end()) {
        // A known name keeps its place in the chain and gets the new callback.
        found->callback = handler;
    } else {
        m_Handlers.push_front(SubclassHandler{handler, name});
    }
    return true;
}

bool CSubclassManager::RemoveHandler(const std::string& name) {
    const auto found = Find(name);
    if (found != m_Handlers.end()) {
        m_Handlers.erase(found);
    }
    return true;
}

plat::LRESULT CSubclassManager::WindowProc(plat::HWND hwnd, plat::UINT message, plat::WPARAM wParam,
                                           plat::LPARAM lParam) {
    if (m_Handlers.empty()) {
        return plat::DefWindowProcA(hwnd, message, wParam, lParam);
    }
    const size_t depth = m_Current.size();
    // A copy: the handler may replace or remove its own entry.
    const SubclassHandler front = m_Handlers.front();
    m_Current.push_back(front.name);
    const plat::LRESULT result = front.callback.Invoke(hwnd, message, wParam, lParam);
    m_Current.pop_back();
    if (m_Current.size() != depth) {
        LogErrorToViewer("CSubclassManager: Handler list size corrupted!");
    }
    return result;
}

// Meant to be called from inside a running handler, since the top of m_Current tells where to go
// on.
plat::LRESULT CSubclassManager::CallNext(plat::HWND hwnd, plat::UINT message, plat::WPARAM wParam,
                                         plat::LPARAM lParam) {
    if (!m_Handlers.empty() && m_Current.empty()) {
        LogErrorToViewer("SubclassManager: Ran out of current handlers! This should never happen!");
        return 0;
    }
    // The list is tested first because m_Current may be empty too, and back() needs an element. A
    // handler that removed its own entry isn't found and ends up in the error below.
    const auto running = m_Handlers.empty() ? m_Handlers.end() : Find(m_Current.back());
    if (running == m_Handlers.end()) {
        LogErrorToViewer("SubclassManager: Callnext - List is empty! This should never happen!");
        return 0;
    }
    const auto next = std::next(running);
    if (next == m_Handlers.end()) {
        return plat::DefWindowProcA(hwnd, message, wParam, lParam);
    }
    const SubclassHandler handler = *next;
    // Replaces the top name instead of adding one, so the single pop in WindowProc still balances.
    m_Current.back() = handler.name;
    return handler.callback.Invoke(hwnd, message, wParam, lParam);
}

} // namespace Brakko
