#pragma once

#include "platform/queue.h"

namespace plat::detail {

// How queued input finds its window when the queue is read: keys and
// characters go to the focus window, mouse messages to the capture window,
// the wheel to the focus window (input_owners.h).
enum class InputRoute { None, Keyboard, Mouse, Wheel };

// Appends behind everything posted or translated so far.
void PostToQueue(const MSG& msg, InputRoute route = InputRoute::None);
void SetNeverBlock(bool on);
// Forgets posted messages and the quit request.
void ClearQueue();
// Calls, once, what each renderer set with ShowBeforeWaiting: every wait
// for input does so before it blocks.
void ShowHeldBackFrames();

} // namespace plat::detail
