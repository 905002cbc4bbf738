#pragma once

// A page on a DIB section selected into a memory device context, with a
// logical palette at the palette depths, painted into its window 1:1 or
// stretched.

#include "grafik/GFXPage.h"
#include "platform/gdi.h"

#include <cstdint>

namespace VQ::Graphic {

class WinGPage : public GFXPage {
public:
    WinGPage();
    ~WinGPage() override;

    // 1, 4, 8, 15, 16, 24 or 32 bits; 0 x 0 is 1 x 1. 16 bits make a 15-bit
    // page (a 16-bit DIB is 5-5-5). A second Create replaces the context,
    // the bitmap and the palette.
    bool Create(plat::HWND window, int32_t width, int32_t height, uint8_t depth);
    // Copies the page into the client area: stretched over all of it, or
    // 1:1 at the scroll position. Without `useGivenWindow` the page's own
    // window is asked; without `haveDC` the copy is a paint of that window.
    bool Paint(bool stretch, bool useGivenWindow, plat::HWND window, plat::HDC dc, bool haveDC);

    // Palette depths only: the first 2^depth entries (fewer when the
    // palette has fewer).
    void SetPalette(Palette& palette) override;
    void GetPalette(Palette& palette) override;

private:
    // A LOGPALETTE with room for every entry.
    struct LogicalPalette {
        plat::WORD palVersion;
        plat::WORD palNumEntries;
        plat::PALETTEENTRY palPalEntry[256];
    };

    const plat::LOGPALETTE* Logical(plat::WORD entries);
    // Entries this page's depth has in its palette; 0 above 8 bits.
    uint32_t PaletteSize() const;

    LogicalPalette m_LogPalette{};
};

} // namespace VQ::Graphic
