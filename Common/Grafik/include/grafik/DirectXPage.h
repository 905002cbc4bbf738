#pragma once

// A page on the back buffer of a full-screen flip chain: the back buffer is
// locked for drawing and the chain flipped to show it. All pages of the
// process share one DirectDraw object; the last page to go releases it.

#include "grafik/GFXPage.h"
#include "platform/ddraw.h"

#include <array>
#include <cstdint>

namespace VQ::Graphic {

class DirectXPage : public GFXPage {
public:
    DirectXPage();
    ~DirectXPage() override;

    // Gives back this page's chain and palette, leaves the display mode and
    // exclusive mode it set; the last page releases the DirectDraw object.
    // A second call does nothing more.
    bool Destroy();
    // Exclusive full screen at width x height and `depth` (8, 15, 16, 24 or
    // 32 bits) and a flip chain with one back buffer. A second Create first
    // gives back the chain of the first.
    bool Create(plat::HWND window, int32_t width, int32_t height, uint8_t depth);

    // Locks the back buffer; the page memory and pitch are the lock's.
    bool GFXBegin();
    bool GFXEnd();
    // Locks for one drawing operation, unless the page is locked already;
    // false when the page could not be locked.
    bool BeginDraw();
    // Unlocks only what BeginDraw locked.
    void EndDraw();
    // Uploads a changed 8-bit palette and flips.
    bool GFXUpdate();

    // All 256 entries (fewer when the palette has fewer); the display gets
    // them at the next GFXUpdate.
    void SetPalette(Palette& palette) override;
    void GetPalette(Palette& palette) override;

    bool IsLocked() const { return m_Locked; }
    // 0 none, 1 the page was locked before BeginDraw, 2 BeginDraw locked it.
    uint8_t GetLockState() const { return m_LockState; }

private:
    struct Colour {
        uint8_t red;
        uint8_t green;
        uint8_t blue;
    };

    // Counts this page among the holders of the shared object, when there
    // is one; whether it is counted.
    bool Hold();
    // Undoes what Create did, in reverse order.
    void ReleaseChain();
    // Restores both surfaces after a loss; false when one could not be.
    bool RestoreSurfaces(const char* backFailure);
    bool BuildPalette();
    void UseDisplayFormat(uint8_t& depth);

    bool m_PaletteChanged = false;
    bool m_Locked = false;
    uint8_t m_LockState = 0;
    std::array<Colour, 256> m_Palette{};
    plat::LPDIRECTDRAWSURFACE m_Primary = nullptr;
    plat::LPDIRECTDRAWSURFACE m_Back = nullptr;
    plat::LPDIRECTDRAWPALETTE m_DisplayPalette = nullptr;
    // Which steps of Create are in force, so that Destroy undoes only these.
    bool m_Holder = false;
    plat::HWND m_ExclusiveWindow = nullptr;
    bool m_ModeSet = false;
};

} // namespace VQ::Graphic
