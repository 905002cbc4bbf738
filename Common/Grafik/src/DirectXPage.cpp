/*
 * Runs a full-screen page on a DirectDraw flip chain of one primary surface and one back buffer.
 * The constructor creates or joins a process-wide DirectDraw object, Create takes exclusive mode
 * and builds the chain, and Destroy undoes both. For a frame, GFXBegin or BeginDraw locks the back
 * buffer and hands its address and pitch to the GFXPage drawing code; after the unlock, GFXUpdate
 * flips. Palette changes wait in a table until GFXUpdate.
 */
#include "grafik/DirectXPage.h"

#include "foundation/DebugLog.h"
#include "grafik/Palette.h"
#include "platform/messagebox.h"
#include "platform/windowstate.h"
#include "platform/windowtree.h"

#include <algorithm>

namespace VQ::Graphic {
namespace {

// The process's one DirectDraw object and the pages that hold it.
struct SharedDirectDraw {
    plat::LPDIRECTDRAW object = nullptr;
    // True once creation was tried, even if it failed, so later pages don't repeat the attempt and
    // its message box. Destroy clears it when no page holds the object.
    bool created = false;
    int holders = 0;
};

SharedDirectDraw& Shared() {
    static SharedDirectDraw shared;
    return shared;
}

template <class Record> Record Sized() {
    Record record{};
    record.dwSize = sizeof record;
    return record;
}

template <class Interface> void ReleaseOnce(Interface*& held) {
    if (held != nullptr) {
        held->Release();
        held = nullptr;
    }
}

} // namespace

DirectXPage::DirectXPage() {
    SharedDirectDraw& shared = Shared();
    if (!shared.created && plat::FAILED(plat::DirectDrawCreate(nullptr, &shared.object, nullptr))) {
        shared.object = nullptr;
        plat::MessageBoxA(nullptr, "Couldn\xB4t create DirectDraw Object.", "Fehler/Error",
                          plat::MB_OK);
    }
    shared.created = true;
    Hold();
}

// Counts a page at most once, as m_Holder guards the increment. It doesn't create the object, so
// it returns false when the constructor's attempt failed or the last holder has released it.
bool DirectXPage::Hold() {
    SharedDirectDraw& shared = Shared();
    if (!m_Holder && shared.object != nullptr) {
        m_Holder = true;
        ++shared.holders;
    }
    return m_Holder;
}

DirectXPage::~DirectXPage() { Destroy(); }

bool DirectXPage::Destroy() {
    SharedDirectDraw& shared = Shared();
    if (m_Holder) {
        // The chain goes first, since ReleaseChain still calls the shared object. With two pages,
        // the first Destroy takes the count from 2 to 1 and keeps the object; the second reaches 0
        // and releases it.
        ReleaseChain();
        m_Holder = false;
        --shared.holders;
    }
    if (shared.holders == 0) {
        ReleaseOnce(shared.object);
        shared.created = false;
    }
    return GFXPage::Destroy();
}

// Undoes whatever part of Create has succeeded, so it serves failed, repeated and final calls
// alike. The unlock comes first because it needs m_Back, and the display mode is restored while
// the window still has the exclusive level that this call requires.
void DirectXPage::ReleaseChain() {
    GFXEnd();
    m_LockState = 0;
    SetData(nullptr);
    ReleaseOnce(m_DisplayPalette);
    // The back buffer goes with the primary surface.
    m_Back = nullptr;
    ReleaseOnce(m_Primary);
    plat::LPDIRECTDRAW object = Shared().object;
    if (m_ModeSet) {
        object->RestoreDisplayMode();
        m_ModeSet = false;
    }
    if (m_ExclusiveWindow != nullptr) {
        object->SetCooperativeLevel(m_ExclusiveWindow, plat::DDSCL_NORMAL);
        m_ExclusiveWindow = nullptr;
    }
}

// A green mask of 0x7E0 covers bits 5 to 10, six bits, which marks 5-6-5 pixels. Any other mask,
// or a failed query, counts as 5-5-5. The depth is changed by reference so that Create passes the
// chosen one to Setup.
void DirectXPage::UseDisplayFormat(uint8_t& depth) {
    plat::DDSURFACEDESC mode = Sized<plat::DDSURFACEDESC>();
    const bool read = !plat::FAILED(Shared().object->GetDisplayMode(&mode));
    const plat::DDPIXELFORMAT& format = mode.ddpfPixelFormat;
    if (read && (format.dwFlags & plat::DDPF_RGB) != 0 && format.dwGBitMask == 0x7E0) {
        depth = 16;
        SetFlags(PF_LOCK | PF_RGB565);
    } else {
        depth = 15;
        SetFlags(PF_LOCK | PF_RGB555);
    }
}

// Starts the page's table and the display with the same ramp of red plus blue, so entry 128 is
// (128, 0, 128). It needs m_Primary; when it fails, Create releases whatever was made.
bool DirectXPage::BuildPalette() {
    std::array<plat::PALETTEENTRY, 256> entries{};
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto level = static_cast<uint8_t>(i);
        m_Palette[i] = {level, 0, level};
        entries[i] = {level, 0, level, 0};
    }
    return !plat::FAILED(Shared().object->CreatePalette(plat::DDPCAPS_8BIT | plat::DDPCAPS_ALLOW256,
                                                        entries.data(), &m_DisplayPalette,
                                                        nullptr)) &&
           !plat::FAILED(m_Primary->SetPalette(m_DisplayPalette));
}

bool DirectXPage::Create(plat::HWND window, int32_t width, int32_t height, uint8_t depth) {
    if (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32) {
        LogToViewer("Fehler: DirectXPage.Create Unsupported Bit Depth.");
        return false;
    }
    // A destroyed page holds the object again while other pages keep it.
    if (!Hold()) {
        LogToViewer("Fehler: DirectXPage.Create No DirectDraw Object.");
        return false;
    }
    plat::LPDIRECTDRAW object = Shared().object;
    ReleaseChain();
    if (plat::FAILED(
            object->SetCooperativeLevel(window, plat::DDSCL_EXCLUSIVE | plat::DDSCL_FULLSCREEN))) {
        return false;
    }
    // Recorded at once, as ReleaseChain restores the normal level only for a window stored here.
    m_ExclusiveWindow = window;
    // Negative sides become sizes no mode has.
    if (plat::FAILED(object->SetDisplayMode(static_cast<plat::DWORD>(width),
                                            static_cast<plat::DWORD>(height), depth))) {
        ReleaseChain();
        return false;
    }
    m_ModeSet = true;
    plat::DDSURFACEDESC chain = Sized<plat::DDSURFACEDESC>();
    chain.dwFlags = plat::DDSD_CAPS | plat::DDSD_BACKBUFFERCOUNT;
    chain.ddsCaps.dwCaps =
        plat::DDSCAPS_PRIMARYSURFACE | plat::DDSCAPS_FLIP | plat::DDSCAPS_COMPLEX;
    chain.dwBackBufferCount = 1;
    plat::DDSCAPS backCaps{plat::DDSCAPS_BACKBUFFER};
    plat::DDCAPS driver = Sized<plat::DDCAPS>();
    if (plat::FAILED(object->CreateSurface(&chain, &m_Primary, nullptr)) ||
        plat::FAILED(m_Primary->GetAttachedSurface(&backCaps, &m_Back)) ||
        plat::FAILED(object->GetCaps(&driver, nullptr))) {
        ReleaseChain();
        return false;
    }
    // The one reference the chain needs is the primary's.
    m_Back->Release();
    if (depth == 15 || depth == 16) {
        UseDisplayFormat(depth);
    } else {
        SetFlags(0);
    }
    Setup(window, static_cast<uint32_t>(width), static_cast<uint32_t>(height), depth);
    if (depth != 8 || BuildPalette()) {
        return true;
    }
    ReleaseChain();
    plat::CloseWindow(window);
    return false;
}

bool DirectXPage::RestoreSurfaces(const char* backFailure) {
    if (plat::FAILED(m_Primary->Restore())) {
        return false;
    }
    if (plat::FAILED(m_Back->Restore())) {
        LogToViewer("%s", backFailure);
        return false;
    }
    return true;
}

bool DirectXPage::GFXBegin() {
    if (m_Locked) {
        return true;
    }
    if (m_Back == nullptr) {
        return false;
    }
    plat::RECT area{0, 0, GetWidth() - 1, GetHeight() - 1};
    plat::DDSURFACEDESC locked = Sized<plat::DDSURFACEDESC>();
    plat::HRESULT result = plat::DD_OK;
    // Lock is repeated while the surface is busy. A lost surface is restored once and locked
    // again; a second loss leaves the loop as a failure, so it can't go on restoring.
    for (bool restored = false;;) {
        do {
            result = m_Back->Lock(&area, &locked, 0, nullptr);
        } while (result == plat::DDERR_WASSTILLDRAWING);
        if (result != plat::DDERR_SURFACELOST || restored) {
            break;
        }
        if (!RestoreSurfaces("Fehler: DirectXPage.GFXBegin Couldn\xB4t restore back Screen.")) {
            return false;
        }
        restored = true;
    }
    if (plat::FAILED(result)) {
        LogToViewer("Fehler: DirectXPage.GFXBegin Irgendwas ist nicht in Ordnung.");
        return false;
    }
    SetData(static_cast<uint8_t*>(locked.lpSurface));
    // The driver chooses the row length, which may exceed the padded width that Setup computed.
    SetPitch(static_cast<uint32_t>(locked.lPitch));
    m_Locked = true;
    return true;
}

bool DirectXPage::GFXEnd() {
    if (m_Locked) {
        m_Back->Unlock(nullptr);
        m_Locked = false;
    }
    return true;
}

// State 1 means the lock was already held, 2 that it is taken here. EndDraw unlocks only in state
// 2, so a lock from an earlier GFXBegin outlives the pair.
bool DirectXPage::BeginDraw() {
    if (m_Locked) {
        m_LockState = 1;
        return true;
    }
    m_LockState = 2;
    return GFXBegin();
}

void DirectXPage::EndDraw() {
    if (m_LockState == 2) {
        GFXEnd();
    }
    m_LockState = 0;
}

// Returns true only when the flip succeeded. After a lost surface it restores the chain but still
// returns false, because this frame was not shown.
bool DirectXPage::GFXUpdate() {
    if (m_PaletteChanged) {
        m_PaletteChanged = false;
        // Only an 8-bit page has a display palette.
        if (m_DisplayPalette != nullptr) {
            std::array<plat::PALETTEENTRY, 256> entries{};
            for (size_t i = 0; i < entries.size(); ++i) {
                entries[i] = {m_Palette[i].red, m_Palette[i].green, m_Palette[i].blue, 0};
            }
            m_DisplayPalette->SetEntries(0, 0, 256, entries.data());
        }
    }
    if (m_Primary == nullptr) {
        return false;
    }
    plat::HRESULT result = plat::DD_OK;
    do {
        result = m_Primary->Flip(nullptr, 0);
    } while (result == plat::DDERR_WASSTILLDRAWING);
    if (result == plat::DD_OK) {
        return true;
    }
    if (result == plat::DDERR_SURFACELOST &&
        !RestoreSurfaces("Fehler: DirectXPage.GFXUpdate Couldn\xB4t restore back Screen.")) {
        return false;
    }
    LogToViewer("Fehler: DirectXPage.GFXUpdate Irgendwas ist nicht in Ordnung.");
    return false;
}

// Changes only the page's table; the display follows at the next GFXUpdate. A palette of 16
// entries replaces 0 to 15 and leaves the others, and entries past 255 are ignored.
void DirectXPage::SetPalette(Palette& palette) {
    const uint32_t count = std::min<uint32_t>(palette.Entries(), 256);
    for (uint32_t i = 0; i < count; ++i) {
        m_Palette[i] = {palette.Red(i), palette.Green(i), palette.Blue(i)};
    }
    m_PaletteChanged = true;
}

void DirectXPage::GetPalette(Palette& palette) {
    const uint32_t count = std::min<uint32_t>(palette.Entries(), 256);
    for (uint32_t i = 0; i < count; ++i) {
        palette.SetColor(i, m_Palette[i].red, m_Palette[i].green, m_Palette[i].blue);
    }
}

} // namespace VQ::Graphic
