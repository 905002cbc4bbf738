/*
 * Defines the endpoint functions with empty bodies, so calling them does nothing.
 */
#include "window_store.h"
#include "window_sync.h"

namespace plat::detail {

struct EndpointLink {};

void OpenEndpoint(const WindowPtr&) {}

void ServeEndpoints() {}

} // namespace plat::detail
