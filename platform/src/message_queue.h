#pragma once

#include "platform/queue.h"

namespace plat::detail {

// Appends behind everything posted or translated so far.
void PostToQueue(const MSG& msg);
void SetNeverBlock(bool on);
// Forgets posted messages and the quit request.
void ClearQueue();

} // namespace plat::detail
