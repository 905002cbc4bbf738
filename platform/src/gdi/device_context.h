#pragma once

// Device contexts: a window's surface (or none, for a memory context) with
// the selected brush and font and the text settings.

#include "platform/gdi.h"
#include "region_rects.h"
#include "windows/window_store.h"

namespace plat::detail {

HDC OpenWindowDC(HWND hwnd);
// The screen's context: no pixels, only the settings.
HDC OpenScreenDC();
// The window a context draws into; null for a memory or unknown context.
HWND WindowOfDC(HDC hdc);
// The same window's record, kept alive while it is drawn into.
WindowPtr WindowTargetOf(HDC hdc);
struct TextSettings {
    COLORREF text;
    COLORREF back;
    int backMode;
};
bool TextSettingsOf(HDC hdc, TextSettings& out);
// A brush's colour, or a system colour's for an index + 1.
bool BrushColorOf(HBRUSH brush, COLORREF& color);
bool CloseDC(HDC hdc);
// Forgets every context and every created object (between tests).
void ResetGdi();

// A region object's rectangles; false for anything but a region.
bool RegionRectsOf(HRGN region, RegionRects& out);
bool SetRegionRects(HRGN region, RegionRects rects);
int RegionTypeOf(const RegionRects& rects);

} // namespace plat::detail
