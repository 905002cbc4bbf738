#include "platform/messages.h"
#include "window_store.h"
#include "window_sync.h"

namespace plat::detail {

struct EndpointLink {
    std::unique_ptr<MessageEndpoint> endpoint;
};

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
    }
}

void ServeEndpoints() {
    // Only top-level windows have endpoints. A copy: a procedure may make
    // and destroy windows while its endpoint serves.
    const std::vector<WindowPtr> topLevels = Listed(TopLevelWindows());
    for (const WindowPtr& window : topLevels) {
        // Kept alive while it serves: the procedure may destroy its window.
        if (const std::shared_ptr<EndpointLink> link = window->endpoint) {
            link->endpoint->Pump(0);
        }
    }
}

} // namespace plat::detail
