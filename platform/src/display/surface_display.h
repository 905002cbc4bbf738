#pragma once

#include "windows/window_store.h"

namespace plat::detail {

// Puts the top-level window's picture (window_image.h) on screen through
// its OpenGL context, unless a renderer has claimed the window. Best
// effort: without OpenGL nothing shows.
void ShowSurface(WindowRecord& window);

// Over a window a renderer draws into, the frame the layer draws (menu bar,
// scroll bars) goes straight into the window's frame buffer: the back one
// before a swap, the front one when the frame changed between frames.
// Every OpenGL state it touches is as it was afterwards.
enum class FrameBuffer { Back, Front };
void DrawFrameOverClaimedWindow(WindowRecord& window, FrameBuffer buffer);

} // namespace plat::detail
