/*
 * Keeps a page's pixels in a DIB section selected into a memory context, so that the drawing code
 * writes to the bits directly and Paint copies them to a window with GDI. Create must succeed
 * before Paint or SetPalette has a bitmap to work on. For depths up to 8 the colours live twice,
 * in the DIB's colour table and in m_LogPalette, from which the palette handle is made; SetPalette
 * updates both, and GetPalette reads the second.
 */
#include "grafik/WinGPage.h"

#include "foundation/DebugLog.h"
#include "grafik/Palette.h"
#include "platform/window.h"
#include "platform/windowstate.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace VQ::Graphic {
namespace {

// What a DIB section may take, as the layer's bitmaps.
constexpr uint64_t kMaxDibBytes = uint64_t{256} << 20;

// The system colours at each end of an 8-bit palette.
constexpr uint32_t kStaticColours = 10;

bool KnownDepth(uint8_t depth) {
    return depth == 1 || depth == 4 || depth == 8 || depth == 15 || depth == 16 || depth == 24 ||
           depth == 32;
}

// A DIB header followed by one palette index per colour.
struct IndexedInfo {
    plat::BITMAPINFOHEADER header;
    plat::WORD indices[256];
};

} // namespace

WinGPage::WinGPage() {
    m_LogPalette.palVersion = 0x300;
    for (plat::PALETTEENTRY& entry : m_LogPalette.palPalEntry) {
        entry = {0, 0, 0, plat::PC_NOCOLLAPSE};
    }
    const plat::HDC screen = plat::GetDC(nullptr);
    // Realizing 256 black entries that must not be merged with existing colours claims the
    // screen's free palette slots. The previous palette is selected back first, since a palette
    // still selected in a context must not be deleted.
    if (const plat::HPALETTE palette = plat::CreatePalette(Logical(256))) {
        const plat::HPALETTE previous = plat::SelectPalette(screen, palette, plat::FALSE);
        plat::RealizePalette(screen);
        plat::SelectPalette(screen, previous, plat::FALSE);
        plat::DeleteObject(palette);
    }
    // NUMCOLORS is -1 on screens deeper than 8 bits, which have no system palette to read; the end
    // entries then stay black.
    if (plat::GetDeviceCaps(screen, plat::NUMCOLORS) != -1) {
        plat::PALETTEENTRY* entries = m_LogPalette.palPalEntry;
        plat::GetSystemPaletteEntries(screen, 0, kStaticColours, entries);
        plat::GetSystemPaletteEntries(screen, 256 - kStaticColours, kStaticColours,
                                      entries + 256 - kStaticColours);
    }
    plat::ReleaseDC(nullptr, screen);
}

WinGPage::~WinGPage() { Destroy(); }

// Sets the entry count on the one shared table and returns that same table, so the pointer should
// be used at once: the next call changes its count.
const plat::LOGPALETTE* WinGPage::Logical(plat::WORD entries) {
    m_LogPalette.palNumEntries = entries;
    return reinterpret_cast<const plat::LOGPALETTE*>(&m_LogPalette);
}

// 2, 16 or 256 for depths 1, 4 and 8, and 0 for the deeper ones, which lets the palette methods
// skip them.
uint32_t WinGPage::PaletteSize() const {
    const uint8_t depth = GetDepth();
    return depth >= 1 && depth <= 8 ? 1u << depth : 0;
}

bool WinGPage::Create(plat::HWND window, int32_t width, int32_t height, uint8_t depth) {
    if (width == 0 && height == 0) {
        width = height = 1;
    }
    if (!KnownDepth(depth)) {
        LogToViewer("WinGPage::Create Unsupported Bit Depth %d.", depth);
        return false;
    }
    const int bits = depth == 15 ? 16 : depth;
    // DIB rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 * 4 =
    // 16 bytes.
    const uint64_t rowBytes = (uint64_t{static_cast<uint32_t>(width)} * bits + 31) / 32 * 4;
    IndexedInfo info{};
    info.header = {sizeof info.header,
                   width,
                   -height,
                   1,
                   static_cast<plat::WORD>(bits),
                   plat::BI_RGB,
                   0,
                   0,
                   0,
                   0,
                   0};
    // With DIB_PAL_COLORS the colour table holds indices into the context's palette, not colours;
    // here each index maps to itself.
    for (size_t i = 0; i < std::size(info.indices); ++i) {
        info.indices[i] = static_cast<plat::WORD>(i);
    }
    // The size is tested before anything is created, and the page's own fields change only after
    // the DIB exists, so a failed Create leaves the earlier page as it was.
    const bool fits =
        width >= 1 && height >= 1 && rowBytes * static_cast<uint64_t>(height) <= kMaxDibBytes;
    const plat::HDC dc = fits ? plat::CreateCompatibleDC(nullptr) : nullptr;
    void* pixels = nullptr;
    const plat::HBITMAP dib =
        dc != nullptr ? plat::CreateDIBSection(dc, reinterpret_cast<plat::BITMAPINFO*>(&info),
                                               plat::DIB_PAL_COLORS, &pixels, nullptr, 0)
                      : nullptr;
    if (dib == nullptr) {
        if (dc != nullptr) {
            plat::DeleteDC(dc);
        }
        LogToViewer("WinGPage::Create failed (%d x %d, %d bits).", width, height, depth);
        return false;
    }
    Setup(window, static_cast<uint32_t>(width), static_cast<uint32_t>(height), depth);
    SetFlags(0);
    // The old context goes first, so the old bitmap is free to be deleted.
    SetDC(dc);
    SetBitmap(dib);
    SetData(static_cast<uint8_t*>(pixels));
    // SelectObject returns the bitmap the context came with. It is kept because a DIB cannot be
    // deleted while it is still selected.
    SetPreviousBitmap(static_cast<plat::HBITMAP>(plat::SelectObject(dc, dib)));
    plat::PALETTEENTRY* entries = m_LogPalette.palPalEntry;
    switch (depth) {
    case 1:
    case 4:
        std::fill(entries, entries + PaletteSize(),
                  plat::PALETTEENTRY{0, 0, 0, plat::PC_NOCOLLAPSE});
        SetPaletteHandle(plat::CreatePalette(Logical(static_cast<plat::WORD>(PaletteSize()))));
        break;
    case 8:
        // The ten entries at each end lose their flag so that they can match the system's static
        // colours; the 236 between turn black and ask for slots of their own.
        std::for_each(entries, entries + kStaticColours, [](auto& e) { e.peFlags = 0; });
        std::for_each(entries + 256 - kStaticColours, entries + 256,
                      [](auto& e) { e.peFlags = 0; });
        std::fill(entries + kStaticColours, entries + 256 - kStaticColours,
                  plat::PALETTEENTRY{0, 0, 0, plat::PC_NOCOLLAPSE});
        SetPaletteHandle(plat::CreatePalette(Logical(256)));
        break;
    case 15:
    case 16:
        SetPaletteHandle(nullptr);
        // Depths 15 and 16 share this flag because a 16-bit BI_RGB bitmap stores five bits per
        // channel.
        SetFlags(PF_RGB555);
        break;
    default:
        SetPaletteHandle(nullptr);
        break;
    }
    FillBox(0, 0, width - 1, height - 1, 0, false);
    return true;
}

bool WinGPage::Paint(bool stretch, bool useGivenWindow, plat::HWND window, plat::HDC dc,
                     bool haveDC) {
    plat::PAINTSTRUCT paint{};
    // BeginPaint is called only when the caller gave neither a window nor a context, and then `dc`
    // is overwritten. EndPaint below must follow the same condition.
    const bool ownPaint = !useGivenWindow && !haveDC;
    if (ownPaint) {
        dc = plat::BeginPaint(GetWindow(), &paint);
    }
    if (GetPaletteHandle() != nullptr) {
        plat::SelectPalette(dc, GetPaletteHandle(), plat::FALSE);
        plat::RealizePalette(dc);
    }
    const plat::HWND asked = useGivenWindow ? window : GetWindow();
    plat::RECT client{};
    plat::GetClientRect(asked, &client);
    const int scrollX = plat::GetScrollPos(asked, plat::SB_HORZ);
    const int scrollY = plat::GetScrollPos(asked, plat::SB_VERT);
    if (stretch) {
        // COLORONCOLOR drops surplus rows and columns instead of combining their bits, which would
        // produce unrelated colours.
        plat::SetStretchBltMode(dc, plat::COLORONCOLOR);
        plat::StretchBlt(dc, 0, 0, client.right, client.bottom, GetDC(), 0, 0, GetWidth(),
                         GetHeight(), plat::SRCCOPY);
    } else {
        const int width = std::min<int>(GetWidth(), client.right + 1);
        const int height = std::min<int>(GetHeight(), client.bottom + 1);
        // Source and target use the same scroll offset, so page pixel (x, y) lands on (x, y) in
        // the context's coordinates.
        plat::BitBlt(dc, scrollX, scrollY, width, height, GetDC(), scrollX, scrollY, plat::SRCCOPY);
    }
    if (ownPaint) {
        plat::EndPaint(GetWindow(), &paint);
    }
    return true;
}

void WinGPage::SetPalette(Palette& palette) {
    // The smaller table decides: a 16-colour palette on an 8-bit page replaces entries 0 to 15 and
    // leaves 16 to 255 as they were. Deeper pages and empty palettes give 0 and change nothing.
    const uint32_t count = std::min(palette.Entries(), PaletteSize());
    if (count == 0) {
        return;
    }
    plat::RGBQUAD table[256]{};
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t red = palette.Red(i);
        const uint8_t green = palette.Green(i);
        const uint8_t blue = palette.Blue(i);
        // RGBQUAD is ordered blue, green, red, while PALETTEENTRY starts with red.
        table[i] = {blue, green, red, 0};
        m_LogPalette.palPalEntry[i] = {red, green, blue, plat::PC_NOCOLLAPSE};
    }
    plat::SetDIBColorTable(GetDC(), 0, count, table);
    // The handle is built from the whole table, not just `count` entries, so colours set earlier
    // remain in it.
    SetPaletteHandle(plat::CreatePalette(Logical(static_cast<plat::WORD>(PaletteSize()))));
}

void WinGPage::GetPalette(Palette& palette) {
    // The caller's palette keeps its size: entries past the page's are left alone, and those the
    // page has beyond the palette's end are not reported.
    const uint32_t count = std::min(palette.Entries(), PaletteSize());
    for (uint32_t i = 0; i < count; ++i) {
        const plat::PALETTEENTRY& entry = m_LogPalette.palPalEntry[i];
        palette.SetColor(i, entry.peRed, entry.peGreen, entry.peBlue);
    }
}

} // namespace VQ::Graphic
