#include "platform/messages.h"
#include "window_store.h"
#include "window_sync.h"

#include <map>

namespace plat::detail {

struct EndpointLink {
    std::unique_ptr<MessageEndpoint> endpoint;
};

namespace {

// The endpoints open, by their windows' handles: a fetch serves these, not
// every top-level window. A window keeps its link while it is shown, so one
// expired here was closed and is dropped at the next fetch.
std::map<uintptr_t, std::weak_ptr<EndpointLink>>& OpenLinks() {
    static auto* links = new std::map<uintptr_t, std::weak_ptr<EndpointLink>>;
    return *links;
}

} // namespace

void OpenEndpoint(const WindowPtr& window) {
    if (!window->IsTopLevel() || !window->visible || window->title.empty() || window->endpoint) {
        return;
    }
    std::weak_ptr<WindowRecord> weak = window;
    auto endpoint = MessageEndpoint::Open(
        window->title.c_str(), window->className.c_str(),
        [weak](UINT msg, WPARAM wParam, const COPYDATASTRUCT& data) -> LRESULT {
            const WindowPtr target = weak.lock();
            if (target == nullptr || msg != WM_COPYDATA) {
                return 0;
            }
            COPYDATASTRUCT copy = data;
            return SendToWindow(target, WM_COPYDATA, wParam, reinterpret_cast<LPARAM>(&copy));
        });
    if (endpoint != nullptr) {
        window->endpoint = std::make_shared<EndpointLink>(EndpointLink{std::move(endpoint)});
        OpenLinks()[HandleKey(window->handle)] = window->endpoint;
    }
}

void ServeEndpoints() {
    std::map<uintptr_t, std::weak_ptr<EndpointLink>>& links = OpenLinks();
    NoteVisited(links.size());
    std::erase_if(links, [](const auto& entry) { return entry.second.expired(); });
    // A copy: a procedure may make and destroy windows, and with them
    // endpoints, while its own serves.
    std::vector<std::weak_ptr<EndpointLink>> open;
    open.reserve(links.size());
    for (const auto& [key, link] : links) {
        open.push_back(link);
    }
    for (const std::weak_ptr<EndpointLink>& weak : open) {
        // Kept alive while it serves: the procedure may destroy its window.
        if (const std::shared_ptr<EndpointLink> link = weak.lock()) {
            link->endpoint->Pump(0);
        }
    }
}

} // namespace plat::detail
