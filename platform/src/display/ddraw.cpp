/*
 * Implements the DirectDraw interfaces over plain memory, with the result shown in an ordinary
 * window. An object from DirectDrawCreate makes and owns chains, which hold a primary surface and
 * perhaps one back buffer, and palettes. A caller locks a surface, writes pixels and flips; the
 * flip swaps the buffers' memory and stretches the new front into the window's surface. The mode,
 * the exclusive window, the loss count and the failures that tests inject are shared by every
 * object through one Display. A flip chain needs exclusive mode first, and takes its size from the
 * mode current when it is created.
 */
#include "platform/ddraw.h"

#include "display_modes.h"
#include "flip_pacing.h"
#include "platform/system.h"
#include "platform/test.h"
#include "surface_display.h"
#include "system/diagnostics.h"
#include "windows/geometry.h"
#include "windows/window_memory.h"
#include "windows/window_store.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <vector>

namespace plat {
namespace {

using test::DirectDrawCall;

class DirectDrawObject;
class Chain;

struct DisplayMode {
    DWORD width = 0;
    DWORD height = 0;
    DWORD bits = 0;
};

// The one display and what tests have asked of it.
struct Display {
    // The window and its owner are set and cleared together by SetCooperativeLevel. A chain copies
    // the window when it is created, so a later change here does not move existing chains.
    HWND exclusiveWindow = nullptr;
    DirectDrawObject* exclusiveOwner = nullptr;
    // While this is null, `mode` means nothing and CurrentMode reports the desktop instead. Only
    // the owner's RestoreDisplayMode has an effect.
    DirectDrawObject* modeOwner = nullptr;
    DisplayMode mode;
    // Green in 16-bit modes: 0x7E0 is six bits, giving 5-6-5; FormatOf places red to suit.
    DWORD greenMask = 0x7E0;
    // A surface made or restored at an older generation is lost.
    uint64_t generation = 0;
    // How many more Lock or Flip calls will answer that the surface is still drawing.
    unsigned stillDrawing = 0;
    // One pending result for each kind of call; asking again before it is used replaces it.
    std::map<DirectDrawCall, HRESULT> failures;
    // The chain whose front buffer the last flip showed.
    const Chain* shown = nullptr;
};

Display& TheDisplay() {
    static Display display;
    return display;
}

// The failure a test asked for this call, once; DD_OK otherwise.
HRESULT Injected(DirectDrawCall call) {
    auto& failures = TheDisplay().failures;
    const auto found = failures.find(call);
    if (found == failures.end()) {
        return DD_OK;
    }
    // Copied out first, because erasing the entry destroys it.
    const HRESULT result = found->second;
    failures.erase(found);
    return result;
}

// Uses up one count for each busy answer: with a count of 2, two calls are told to wait and the
// third goes through.
bool StillDrawing() {
    unsigned& count = TheDisplay().stillDrawing;
    if (count == 0) {
        return false;
    }
    --count;
    return true;
}

DisplayMode CurrentMode() {
    const Display& display = TheDisplay();
    if (display.modeOwner != nullptr) {
        return display.mode;
    }
    // The floor of 1 keeps a surface made from this mode from having no rows or columns when the
    // metrics report 0.
    return {static_cast<DWORD>(std::max(GetSystemMetrics(SM_CXSCREEN), 1)),
            static_cast<DWORD>(std::max(GetSystemMetrics(SM_CYSCREEN), 1)), 32};
}

// The pixel layout for a mode's depth. A 15-bit mode is described as 16 bits per pixel with 5-5-5
// masks, so byte sizes must come from dwRGBBitCount and not from the mode's own depth: 15 / 8
// would give one byte instead of two.
DDPIXELFORMAT FormatOf(DWORD bits) {
    DDPIXELFORMAT format{};
    format.dwSize = sizeof format;
    format.dwFlags = DDPF_RGB;
    switch (bits) {
    case 8:
        format.dwFlags |= DDPF_PALETTEINDEXED8;
        format.dwRGBBitCount = 8;
        return format;
    case 15:
        format.dwRGBBitCount = 16;
        format.dwRBitMask = 0x7C00;
        format.dwGBitMask = 0x3E0;
        format.dwBBitMask = 0x1F;
        return format;
    case 16: {
        const DWORD green = TheDisplay().greenMask;
        format.dwRGBBitCount = 16;
        // With six green bits red starts at bit 11; with any other mask it is placed at bit 10, as
        // in 5-5-5.
        format.dwRBitMask = green == 0x7E0 ? 0xF800 : 0x7C00;
        format.dwGBitMask = green;
        format.dwBBitMask = 0x1F;
        return format;
    }
    default:
        format.dwRGBBitCount = bits;
        format.dwRBitMask = 0xFF0000;
        format.dwGBitMask = 0xFF00;
        format.dwBBitMask = 0xFF;
        return format;
    }
}

// Depths must match exactly, since FormatOf would take any other number as a true-colour depth,
// and the size arithmetic divides that by 8.
bool ValidMode(DWORD width, DWORD height, DWORD bits) {
    const bool knownBits = bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32;
    return knownBits && width >= 1 && width <= detail::kLargestModeSide && height >= 1 &&
           height <= detail::kLargestModeSide;
}

// A channel of `bits` bits widened to 8.
uint32_t Widen(uint32_t value, uint32_t bits) {
    // The channel's largest value. Dividing by it, rather than shifting, makes full scale reach
    // 255: of 5 bits, 31 gives 255, 16 gives 16 * 255 / 31 = 131, and 0 stays 0.
    const uint32_t top = (1u << bits) - 1;
    return value * 255 / top;
}

// One pixel as 0x00RRGGBB.
uint32_t RgbOf(const uint8_t* p, const DDPIXELFORMAT& format, const PALETTEENTRY* palette) {
    switch (format.dwRGBBitCount) {
    case 8: {
        // With no palette set, every index shows as black. The const reference keeps the chosen
        // temporary alive to the end of the block.
        const PALETTEENTRY& e = palette != nullptr ? palette[*p] : PALETTEENTRY{0, 0, 0, 0};
        return uint32_t{e.peRed} << 16 | uint32_t{e.peGreen} << 8 | e.peBlue;
    }
    case 16: {
        // Pixels are stored low byte first, and are put together bytewise so that alignment does
        // not matter.
        const uint32_t v = uint32_t{p[0]} | uint32_t{p[1]} << 8;
        const bool wideGreen = format.dwGBitMask == 0x7E0;
        // In 5-6-5 the value 0xF800 shifts down to 31 and becomes red 255. In 5-5-5 bit 15 is
        // unused, so it has to be masked off after the shift.
        const uint32_t r = Widen(wideGreen ? v >> 11 : (v >> 10) & 31, 5);
        const uint32_t g = wideGreen ? Widen((v >> 5) & 63, 6) : Widen((v >> 5) & 31, 5);
        return r << 16 | g << 8 | Widen(v & 31, 5);
    }
    default:
        // Bytes lie blue, green, red; in 32-bit pixels the fourth byte is ignored.
        return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
    }
}

// A 256-entry colour table, counted by references but owned by the DirectDrawObject's list. A
// chain that uses it holds a reference too, so it outlives the caller's last Release while it is
// still selected.
class Palette final : public IDirectDrawPalette {
public:
    Palette(DirectDrawObject& owner, const PALETTEENTRY* entries) : m_Owner(owner) {
        // Copies 256 entries whatever the caller meant to supply, so the table passed in must be
        // that long.
        std::copy(entries, entries + m_Entries.size(), m_Entries.begin());
    }
    ULONG AddRef() override { return ++m_Refs; }
    ULONG Release() override;
    HRESULT SetEntries(DWORD flags, DWORD start, DWORD count, const PALETTEENTRY* entries) override;
    HRESULT GetEntries(DWORD flags, DWORD start, DWORD count, PALETTEENTRY* entries) override;
    const PALETTEENTRY* Entries() const { return m_Entries.data(); }

private:
    DirectDrawObject& m_Owner;
    // The first reference belongs to whoever called CreatePalette.
    ULONG m_Refs = 1;
    std::array<PALETTEENTRY, 256> m_Entries{};
};

// One buffer of a chain. It is a member of the chain, never allocated alone, so its count does not
// free it directly: only the front buffer's count reaching zero ends the chain, and both buffers
// with it.
class Surface final : public IDirectDrawSurface {
public:
    Surface(Chain& chain, bool front) : m_Chain(chain), m_Front(front) {}
    bool Allocate(const DisplayMode& mode);

    ULONG AddRef() override { return ++m_Refs; }
    ULONG Release() override;
    HRESULT GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** attached) override;
    HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, HANDLE event) override;
    HRESULT Unlock(void* pointer) override;
    HRESULT Flip(IDirectDrawSurface* target, DWORD flags) override;
    HRESULT Restore() override;
    HRESULT IsLost() override;
    HRESULT SetPalette(IDirectDrawPalette* palette) override;

    bool Lost() const { return m_Generation != TheDisplay().generation; }
    // Swaps only the pixel storage. That is enough because both surfaces of a chain are allocated
    // with the same mode, and so share format and pitch.
    void ExchangeMemory(Surface& other) { std::swap(m_Bytes, other.m_Bytes); }
    // The pixels as 0x00RRGGBB, row by row.
    test::DisplayPixels Frame() const;
    // The pixels stretched nearest-pixel over all of `target`, opaque.
    void StretchInto(detail::Surface& target) const;

private:
    DDSURFACEDESC Describe(uint8_t* pointer) const;

    Chain& m_Chain;
    bool m_Front;
    ULONG m_Refs = 1;
    DisplayMode m_Mode;
    DDPIXELFORMAT m_Format{};
    LONG m_Pitch = 0;
    std::unique_ptr<uint8_t[]> m_Bytes;
    bool m_Locked = false;
    // Starts at the present generation, so a new surface is not lost until LoseSurfaces moves the
    // count on.
    uint64_t m_Generation = TheDisplay().generation;
};

// A primary surface and, for a flip chain, its back buffer; both go when
// the primary is released.
class Chain {
public:
    // The surfaces receive a chain that is still under construction; they only store the
    // reference. The back surface exists even in a chain that does not flip, but then never gets
    // memory.
    Chain(DirectDrawObject& owner, HWND window, bool flipping)
        : m_Owner(owner), m_Window(window), m_Front(*this, true), m_Back(*this, false),
          m_Flipping(flipping) {}
    ~Chain();
    // The surfaces' memory, counted in the windows' bound before it is
    // asked for; false when it does not fit or cannot be had.
    bool Allocate(const DisplayMode& mode);
    DirectDrawObject& Owner() { return m_Owner; }
    Surface& Front() { return m_Front; }
    const Surface& Front() const { return m_Front; }
    // Null for a lone primary, which is how the surfaces tell whether they belong to a flip chain.
    Surface* Back() { return m_Flipping ? &m_Back : nullptr; }
    void UsePalette(Palette* palette) {
        // The new reference is taken before the old one is dropped. If the same palette is set
        // again and the chain holds its last reference, the other order would destroy it before it
        // was stored.
        if (palette != nullptr) {
            palette->AddRef();
        }
        ReleasePalette();
        m_Palette = palette;
    }
    // Shows the front buffer in the window it was made for, at the next
    // refresh unless `immediate`.
    void Present(bool immediate);

private:
    void ReleasePalette() {
        if (m_Palette != nullptr) {
            m_Palette->Release();
            m_Palette = nullptr;
        }
    }

    DirectDrawObject& m_Owner;
    // The exclusive window at creation. It may be null for a chain that does not flip, or be gone
    // later, so Present looks it up each time.
    HWND m_Window;
    Surface m_Front;
    Surface m_Back;
    bool m_Flipping;
    Palette* m_Palette = nullptr;
    uint64_t m_Counted = 0; // what the bound holds for the surfaces

    // Surface reads m_Palette directly when it converts its pixels.
    friend class Surface;
};

// Owns all chains and palettes it makes. They keep a plain reference back to it and take none of
// its count, so they end with it.
class DirectDrawObject final : public IDirectDraw {
public:
    ULONG AddRef() override { return ++m_Refs; }
    ULONG Release() override;
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) override;
    HRESULT RestoreDisplayMode() override;
    HRESULT GetDisplayMode(DDSURFACEDESC* desc) override;
    HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** surface, void* outer) override;
    HRESULT GetCaps(DDCAPS* driver, DDCAPS* emulation) override;
    HRESULT CreatePalette(DWORD flags, const PALETTEENTRY* entries, IDirectDrawPalette** palette,
                          void* outer) override;

    // Destroys the chain, and with it the surface whose Release called this; the caller may touch
    // no member afterwards.
    void Forget(Chain* chain) {
        std::erase_if(m_Chains, [chain](const auto& c) { return c.get() == chain; });
    }
    void Forget(Palette* palette) {
        std::erase_if(m_Palettes, [palette](const auto& p) { return p.get() == palette; });
    }

private:
    ULONG m_Refs = 1;
    std::vector<std::unique_ptr<Chain>> m_Chains;
    std::vector<std::unique_ptr<Palette>> m_Palettes;
};

// --- Palette ---

ULONG Palette::Release() {
    // Kept in a local because Forget destroys this palette before the return.
    const ULONG left = --m_Refs;
    if (left == 0) {
        m_Owner.Forget(this);
    }
    return left;
}

HRESULT Palette::SetEntries(DWORD /*flags*/, DWORD start, DWORD count,
                            const PALETTEENTRY* entries) {
    // `start` is tested first so that the subtraction cannot wrap below zero. From 250, a count of
    // 6 passes and 7 is refused; `start` 256 passes only with a count of 0.
    if (entries == nullptr || start > m_Entries.size() || count > m_Entries.size() - start) {
        return DDERR_INVALIDPARAMS;
    }
    if (const HRESULT failure = Injected(DirectDrawCall::SetEntries); FAILED(failure)) {
        return failure;
    }
    // The window is not redrawn here: the pixels hold indices, and the new colours reach the
    // window when the next flip converts them.
    std::copy(entries, entries + count, m_Entries.begin() + start);
    return DD_OK;
}

HRESULT Palette::GetEntries(DWORD /*flags*/, DWORD start, DWORD count, PALETTEENTRY* entries) {
    if (entries == nullptr || start > m_Entries.size() || count > m_Entries.size() - start) {
        return DDERR_INVALIDPARAMS;
    }
    std::copy(m_Entries.begin() + start, m_Entries.begin() + start + count, entries);
    return DD_OK;
}

// --- Surfaces ---

// Rows start 64 bytes apart.
LONG PitchOf(const DisplayMode& mode) {
    // Rounds a row up to a multiple of 64 bytes: 810 pixels of 16 bits take 1620 bytes, (1620 +
    // 63) / 64 is 26, and the pitch is 1664.
    const DWORD rowBytes = mode.width * (FormatOf(mode.bits).dwRGBBitCount / 8);
    return static_cast<LONG>((rowBytes + 63) / 64 * 64);
}

// Widened before the multiplication, so the total is worked out in 64 bits.
uint64_t BytesOf(const DisplayMode& mode) {
    return static_cast<uint64_t>(PitchOf(mode)) * mode.height;
}

bool Surface::Allocate(const DisplayMode& mode) {
    m_Mode = mode;
    m_Format = FormatOf(mode.bits);
    m_Pitch = PitchOf(mode);
    // The trailing parentheses zero the memory, so a new surface starts at pixel value 0. A failed
    // allocation gives null rather than an exception, and the caller is told through the result.
    m_Bytes.reset(new (std::nothrow) uint8_t[BytesOf(mode)]());
    return m_Bytes != nullptr;
}

ULONG Surface::Release() {
    // A back buffer's count stops at zero rather than wrapping, and the buffer lives on in its
    // chain. For the front, zero destroys the chain and this object, hence the local copy.
    const ULONG left = m_Refs == 0 ? 0 : --m_Refs;
    if (left == 0 && m_Front) {
        m_Chain.Owner().Forget(&m_Chain);
    }
    return left;
}

HRESULT Surface::GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** attached) {
    if (caps == nullptr || attached == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    *attached = nullptr;
    if (const HRESULT failure = Injected(DirectDrawCall::GetAttachedSurface); FAILED(failure)) {
        return failure;
    }
    Surface* back = m_Chain.Back();
    // Only the front of a flip chain has anything attached, and the caller has to ask for the back
    // buffer by its capability.
    if (!m_Front || back == nullptr || (caps->dwCaps & DDSCAPS_BACKBUFFER) == 0) {
        return DDERR_NOTFOUND;
    }
    // The caller gets a reference of its own to release; the chain does not depend on it.
    back->AddRef();
    *attached = back;
    return DD_OK;
}

DDSURFACEDESC Surface::Describe(uint8_t* pointer) const {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags =
        DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_LPSURFACE | DDSD_PIXELFORMAT;
    desc.dwWidth = m_Mode.width;
    desc.dwHeight = m_Mode.height;
    desc.lPitch = m_Pitch;
    desc.lpSurface = pointer;
    desc.ddpfPixelFormat = m_Format;
    desc.ddsCaps.dwCaps =
        m_Front ? DDSCAPS_PRIMARYSURFACE | DDSCAPS_FRONTBUFFER : DDSCAPS_BACKBUFFER;
    // Both members of a flip chain carry these flags, not just the front.
    if (m_Chain.Back() != nullptr) {
        desc.ddsCaps.dwCaps |= DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    }
    return desc;
}

HRESULT Surface::Lock(RECT* rect, DDSURFACEDESC* desc, DWORD /*flags*/, HANDLE /*event*/) {
    if (desc == nullptr || desc->dwSize != sizeof(DDSURFACEDESC)) {
        return DDERR_INVALIDPARAMS;
    }
    const auto width = static_cast<LONG>(m_Mode.width);
    const auto height = static_cast<LONG>(m_Mode.height);
    const RECT area = rect != nullptr ? *rect : RECT{0, 0, width, height};
    // The rectangle only places the pointer: the whole surface is locked.
    if (area.left < 0 || area.top < 0 || area.left >= width || area.top >= height ||
        area.right < area.left || area.bottom < area.top || area.right > width ||
        area.bottom > height) {
        return DDERR_INVALIDRECT;
    }
    // Argument errors are answered before the injected failure, so a malformed call does not use
    // one up.
    if (const HRESULT failure = Injected(DirectDrawCall::Lock); FAILED(failure)) {
        return failure;
    }
    if (Lost()) {
        return DDERR_SURFACELOST;
    }
    // Tested after loss, so that a call on a lost surface leaves the busy count as it was.
    if (StillDrawing()) {
        return DDERR_WASSTILLDRAWING;
    }
    if (m_Locked) {
        return DDERR_SURFACEBUSY;
    }
    m_Locked = true;
    // Pixel bytes come from the format, rows from the pitch. In a 640-wide 16-bit mode the pitch
    // is 1280, so left 10, top 2 gives 2 * 1280 + 10 * 2 = 2580.
    const size_t offset = static_cast<size_t>(area.top) * static_cast<size_t>(m_Pitch) +
                          static_cast<size_t>(area.left) * (m_Format.dwRGBBitCount / 8);
    *desc = Describe(m_Bytes.get() + offset);
    return DD_OK;
}

// The pointer is not needed: a surface has at most one lock, covering all of it.
HRESULT Surface::Unlock(void* /*pointer*/) {
    if (!m_Locked) {
        return DDERR_NOTLOCKED;
    }
    m_Locked = false;
    return DD_OK;
}

HRESULT Surface::Flip(IDirectDrawSurface* target, DWORD flags) {
    Surface* back = m_Chain.Back();
    // With one back buffer, the target may be null or that buffer; the two mean the same.
    if (!m_Front || back == nullptr || (target != nullptr && target != back)) {
        return DDERR_NOTFLIPPABLE;
    }
    if (const HRESULT failure = Injected(DirectDrawCall::Flip); FAILED(failure)) {
        return failure;
    }
    if (Lost() || back->Lost()) {
        return DDERR_SURFACELOST;
    }
    if (StillDrawing()) {
        return DDERR_WASSTILLDRAWING;
    }
    // The caller's surface pointers keep their roles while the pixels change places. The back
    // buffer then holds the picture shown before, so a caller that draws only part of a frame must
    // allow for that.
    ExchangeMemory(*back);
    m_Chain.Present((flags & DDFLIP_NOVSYNC) != 0);
    return DD_OK;
}

HRESULT Surface::Restore() {
    if (const HRESULT failure = Injected(DirectDrawCall::Restore); FAILED(failure)) {
        return failure;
    }
    // Restores this surface alone and leaves its pixels untouched. Flip checks both buffers, so
    // after a loss each has to be restored before flipping works again.
    m_Generation = TheDisplay().generation;
    return DD_OK;
}

HRESULT Surface::IsLost() { return Lost() ? DDERR_SURFACELOST : DD_OK; }

HRESULT Surface::SetPalette(IDirectDrawPalette* palette) {
    // Only an 8-bit front buffer takes a palette; the back buffer uses the same one through the
    // chain.
    if (!m_Front || m_Format.dwRGBBitCount != 8) {
        return DDERR_INVALIDPARAMS;
    }
    if (const HRESULT failure = Injected(DirectDrawCall::SetPalette); FAILED(failure)) {
        return failure;
    }
    // The cast holds only for palettes made by CreatePalette. Null is allowed and drops the
    // current palette.
    m_Chain.UsePalette(static_cast<Palette*>(palette));
    return DD_OK;
}

test::DisplayPixels Surface::Frame() const {
    test::DisplayPixels frame;
    frame.width = static_cast<int>(m_Mode.width);
    frame.height = static_cast<int>(m_Mode.height);
    frame.pixels.reserve(static_cast<size_t>(m_Mode.width) * m_Mode.height);
    const PALETTEENTRY* palette =
        m_Chain.m_Palette != nullptr ? m_Chain.m_Palette->Entries() : nullptr;
    const DWORD bytesPerPixel = m_Format.dwRGBBitCount / 8;
    for (DWORD y = 0; y < m_Mode.height; ++y) {
        // Rows are found by pitch, so the padding at their ends never gets into the frame.
        const uint8_t* row = m_Bytes.get() + static_cast<size_t>(y) * static_cast<size_t>(m_Pitch);
        for (DWORD x = 0; x < m_Mode.width; ++x) {
            frame.pixels.push_back(RgbOf(row + x * bytesPerPixel, m_Format, palette));
        }
    }
    return frame;
}

void Surface::StretchInto(detail::Surface& target) const {
    const PALETTEENTRY* palette =
        m_Chain.m_Palette != nullptr ? m_Chain.m_Palette->Entries() : nullptr;
    const DWORD bytesPerPixel = m_Format.dwRGBBitCount / 8;
    for (int y = 0; y < target.Height(); ++y) {
        // The source row is y * source height / target height, in 64 bits. From 480 rows to 960,
        // row 959 reads 959 * 480 / 960 = 479; as y stays below the target height, the result
        // stays inside the source.
        const uint64_t sy = uint64_t{static_cast<uint32_t>(y)} * m_Mode.height /
                            static_cast<uint32_t>(target.Height());
        const uint8_t* row = m_Bytes.get() + sy * static_cast<uint64_t>(m_Pitch);
        for (int x = 0; x < target.Width(); ++x) {
            const uint64_t sx = uint64_t{static_cast<uint32_t>(x)} * m_Mode.width /
                                static_cast<uint32_t>(target.Width());
            target.Put(x, y, 0xFF000000u | RgbOf(row + sx * bytesPerPixel, m_Format, palette));
        }
    }
}

// --- Chains ---

bool Chain::Allocate(const DisplayMode& mode) {
    const uint64_t bytes = BytesOf(mode) * (m_Flipping ? 2 : 1);
    if (!detail::TakeDisplayMemory(bytes)) {
        return false;
    }
    // Recorded before the surfaces ask for memory: if one of them fails, the destructor still
    // gives the whole amount back. A refused request leaves this at 0. A flipping 640 x 480 chain
    // at 16 bits counts 1280 * 480 * 2 = 1228800 bytes.
    m_Counted = bytes;
    return m_Front.Allocate(mode) && (!m_Flipping || m_Back.Allocate(mode));
}

Chain::~Chain() {
    ReleasePalette();
    detail::GiveBackDisplayMemory(m_Counted);
    // DisplayFrame reads through this pointer, so it must not outlast the chain.
    if (TheDisplay().shown == this) {
        TheDisplay().shown = nullptr;
    }
}

// The window's surface takes the front buffer, drawn over all of it: the
// buffer itself is what the display shows.
void Chain::Present(bool immediate) {
    // Set before the window is looked up, so that DisplayFrame can read the flipped picture even
    // when there is no window to draw in.
    TheDisplay().shown = this;
    const detail::WindowPtr window = detail::FindWindowRecord(m_Window);
    if (window == nullptr || window->surface.Width() == 0 || window->surface.Height() == 0) {
        // With no window, or one with an empty surface, there is nothing to stretch into, but the
        // flip still goes through PresentFlip.
        detail::PresentFlip(nullptr, immediate);
        return;
    }
    m_Front.StretchInto(window->surface);
    detail::PresentFlip(window.get(), immediate);
}

// --- The DirectDraw object ---

ULONG DirectDrawObject::Release() {
    const ULONG left = --m_Refs;
    if (left != 0) {
        return left;
    }
    Display& display = TheDisplay();
    // The mode goes back first, while the exclusive window is still known: RestoreDisplayMode
    // needs it to leave full screen.
    if (display.modeOwner == this) {
        RestoreDisplayMode();
    }
    if (display.exclusiveOwner == this) {
        SetCooperativeLevel(display.exclusiveWindow, DDSCL_NORMAL);
    }
    // Chains hold their palettes: they go first.
    m_Chains.clear();
    // Chains and palettes go whatever their own counts say, so a caller must not use or release
    // them after the object's last Release.
    m_Palettes.clear();
    delete this;
    return 0;
}

HRESULT DirectDrawObject::SetCooperativeLevel(HWND window, DWORD flags) {
    if (const HRESULT failure = Injected(DirectDrawCall::SetCooperativeLevel); FAILED(failure)) {
        return failure;
    }
    Display& display = TheDisplay();
    // Succeeds for an object that does not hold exclusive mode too, and leaves another's hold
    // alone.
    if (flags == DDSCL_NORMAL) {
        if (display.exclusiveOwner == this) {
            display.exclusiveOwner = nullptr;
            display.exclusiveWindow = nullptr;
        }
        return DD_OK;
    }
    // Only this exact pair of flags is taken, and only with a window that has a record.
    if (flags != (DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN) ||
        detail::FindWindowRecord(window) == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    // The present owner may call again, for example to name another window.
    if (display.exclusiveOwner != nullptr && display.exclusiveOwner != this) {
        return DDERR_EXCLUSIVEMODEALREADYSET;
    }
    display.exclusiveOwner = this;
    display.exclusiveWindow = window;
    return DD_OK;
}

HRESULT DirectDrawObject::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) {
    if (!ValidMode(width, height, bitsPerPixel)) {
        return DDERR_INVALIDMODE;
    }
    if (const HRESULT failure = Injected(DirectDrawCall::SetDisplayMode); FAILED(failure)) {
        return failure;
    }
    Display& display = TheDisplay();
    // The emulated mode is recorded whatever the real display can do. Existing surfaces keep the
    // size and format they were allocated with; only those created later follow it.
    display.mode = {width, height, bitsPerPixel};
    display.modeOwner = this;
    // Where the display has no mode of that size, the window covers the
    // desktop instead; a display without full screen still takes the mode.
    if (display.exclusiveWindow != nullptr &&
        !detail::SwitchDisplayMode(display.exclusiveWindow, static_cast<int>(width),
                                   static_cast<int>(height))) {
        detail::DesktopFullscreen(display.exclusiveWindow, true);
    }
    return DD_OK;
}

HRESULT DirectDrawObject::RestoreDisplayMode() {
    Display& display = TheDisplay();
    // An object that did not set the mode has nothing to undo, which counts as success.
    if (display.modeOwner != this) {
        return DD_OK;
    }
    display.modeOwner = nullptr;
    display.mode = {};
    if (display.exclusiveWindow != nullptr) {
        detail::LeaveFullscreen(display.exclusiveWindow);
    }
    return DD_OK;
}

HRESULT DirectDrawObject::GetDisplayMode(DDSURFACEDESC* desc) {
    if (desc == nullptr || desc->dwSize != sizeof(DDSURFACEDESC)) {
        return DDERR_INVALIDPARAMS;
    }
    if (const HRESULT failure = Injected(DirectDrawCall::GetDisplayMode); FAILED(failure)) {
        return failure;
    }
    // A 15-bit mode is reported with a bit count of 16; the green mask 0x3E0 tells it apart from
    // 5-6-5.
    const DisplayMode mode = CurrentMode();
    *desc = {};
    desc->dwSize = sizeof *desc;
    desc->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc->dwWidth = mode.width;
    desc->dwHeight = mode.height;
    desc->ddpfPixelFormat = FormatOf(mode.bits);
    return DD_OK;
}

HRESULT DirectDrawObject::CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** surface,
                                        void* outer) {
    if (surface == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    *surface = nullptr;
    if (desc == nullptr || desc->dwSize != sizeof(DDSURFACEDESC) || outer != nullptr ||
        (desc->dwFlags & DDSD_CAPS) == 0) {
        return DDERR_INVALIDPARAMS;
    }
    const DWORD caps = desc->ddsCaps.dwCaps;
    if ((caps & DDSCAPS_PRIMARYSURFACE) == 0) {
        detail::DiagnoseOnce("CreateSurface-plain", "CreateSurface: only primary surfaces");
        return DDERR_INVALIDCAPS;
    }
    const bool flipping = (caps & DDSCAPS_FLIP) != 0;
    // A flip chain must be declared complex and ask for exactly one back buffer, the only layout
    // Chain has.
    if (flipping && ((caps & DDSCAPS_COMPLEX) == 0 || (desc->dwFlags & DDSD_BACKBUFFERCOUNT) == 0 ||
                     desc->dwBackBufferCount != 1)) {
        return DDERR_INVALIDPARAMS;
    }
    const Display& display = TheDisplay();
    // A lone primary can be made without exclusive mode. Its chain may then have a null window,
    // which does no harm to presenting because Flip refuses such a chain.
    if (flipping && display.exclusiveOwner != this) {
        return DDERR_NOEXCLUSIVEMODE;
    }
    if (const HRESULT failure = Injected(DirectDrawCall::CreateSurface); FAILED(failure)) {
        return failure;
    }
    auto chain =
        std::unique_ptr<Chain>(new (std::nothrow) Chain(*this, display.exclusiveWindow, flipping));
    // Size and depth come from the current mode; any width or height in the descriptor is ignored.
    const DisplayMode mode = CurrentMode();
    if (chain == nullptr || !chain->Allocate(mode)) {
        char cause[64];
        // The mode and surface count are part of the key, as in "CreateSurface 640 480 16 2", so
        // that failures at different sizes are told apart.
        std::snprintf(cause, sizeof cause, "CreateSurface %u %u %u %d", mode.width, mode.height,
                      mode.bits, flipping ? 2 : 1);
        detail::DiagnoseOnce(cause, "CreateSurface: no memory for %d surface%s of %u x %u x %u",
                             flipping ? 2 : 1, flipping ? "s" : "", mode.width, mode.height,
                             mode.bits);
        return DDERR_OUTOFMEMORY;
    }
    *surface = &chain->Front();
    // The object keeps the chain; the caller holds the front buffer's first reference. Moving the
    // pointer does not move the chain, so the address handed out stays good.
    m_Chains.push_back(std::move(chain));
    return DD_OK;
}

HRESULT DirectDrawObject::GetCaps(DDCAPS* driver, DDCAPS* emulation) {
    // Either structure may be left out, but not both, and each one given must state its size.
    if ((driver == nullptr && emulation == nullptr) ||
        (driver != nullptr && driver->dwSize != sizeof(DDCAPS)) ||
        (emulation != nullptr && emulation->dwSize != sizeof(DDCAPS))) {
        return DDERR_INVALIDPARAMS;
    }
    if (const HRESULT failure = Injected(DirectDrawCall::GetCaps); FAILED(failure)) {
        return failure;
    }
    // Everything but the size is left zero, so no capability is claimed.
    for (DDCAPS* caps : {driver, emulation}) {
        if (caps != nullptr) {
            *caps = {};
            caps->dwSize = sizeof *caps;
        }
    }
    return DD_OK;
}

HRESULT DirectDrawObject::CreatePalette(DWORD flags, const PALETTEENTRY* entries,
                                        IDirectDrawPalette** palette, void* outer) {
    if (palette == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    *palette = nullptr;
    // Only 8-bit palettes exist here, matching the fixed 256 entries.
    if (entries == nullptr || outer != nullptr || (flags & DDPCAPS_8BIT) == 0) {
        return DDERR_INVALIDPARAMS;
    }
    if (const HRESULT failure = Injected(DirectDrawCall::CreatePalette); FAILED(failure)) {
        return failure;
    }
    auto made = std::unique_ptr<Palette>(new (std::nothrow) Palette(*this, entries));
    if (made == nullptr) {
        return DDERR_OUTOFMEMORY;
    }
    *palette = made.get();
    m_Palettes.push_back(std::move(made));
    return DD_OK;
}

} // namespace

HRESULT DirectDrawCreate(GUID* device, LPDIRECTDRAW* object, void* outer) {
    if (object == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    *object = nullptr;
    // Only the default device, without aggregation, can be had.
    if (device != nullptr || outer != nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    if (const HRESULT failure = Injected(DirectDrawCall::Create); FAILED(failure)) {
        return failure;
    }
    // Starts with one reference, the caller's. It must come from `new`, since the last Release
    // deletes it.
    auto* made = new (std::nothrow) DirectDrawObject;
    if (made == nullptr) {
        return DDERR_OUTOFMEMORY;
    }
    *object = made;
    return DD_OK;
}

namespace test {

// Read when a format is worked out, so surfaces already allocated keep their old masks.
void SetDisplayGreenMask(DWORD mask) { TheDisplay().greenMask = mask; }

// Every surface holds the generation it was made or restored at, so one step makes them all lost
// at once.
void LoseSurfaces() { ++TheDisplay().generation; }

void StillDrawing(unsigned count) { TheDisplay().stillDrawing = count; }

// The callers test with FAILED, so a success code given here is used up without changing the call.
void FailNextDirectDraw(DirectDrawCall call, int32_t result) {
    TheDisplay().failures[call] = result;
}

// Reads the front buffer as it is now, including anything written to it since the flip. Empty when
// nothing has been flipped or the chain is gone.
DisplayPixels DisplayFrame() {
    const Chain* shown = TheDisplay().shown;
    return shown != nullptr ? shown->Front().Frame() : DisplayPixels{};
}

// Clears what tests asked for and forgets the chain last shown. The mode, the exclusive owner and
// the generation stay, as live objects and surfaces still depend on them.
void ResetDirectDraw() {
    detail::ResetFlipPacing();
    Display& display = TheDisplay();
    display.greenMask = 0x7E0;
    display.stillDrawing = 0;
    display.failures.clear();
    display.shown = nullptr;
}

} // namespace test

} // namespace plat
