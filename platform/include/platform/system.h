#pragma once

// System queries: metrics and timing. The system colours
// (platform/systemcolors.h), the command line and the user's language
// (platform/program.h) come with it.

#include "platform/program.h"
#include "platform/systemcolors.h"
#include "platform/windowtypes.h"

namespace plat {

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
// The frame's parts, as every window call measures them.
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CYVTHUMB = 9;
inline constexpr int SM_CXHTHUMB = 10;
inline constexpr int SM_CYMENU = 15;
inline constexpr int SM_CYVSCROLL = 20;
inline constexpr int SM_CXHSCROLL = 21;
inline constexpr int SM_CXFRAME = 32;
inline constexpr int SM_CYFRAME = 33;
inline constexpr int SM_CXEDGE = 45;
inline constexpr int SM_CYEDGE = 46;

// Display 0's desktop size for SM_CXSCREEN and SM_CYSCREEN, the frame's
// parts above, else 0.
int GetSystemMetrics(int index);
UINT GetDoubleClickTime();

} // namespace plat
