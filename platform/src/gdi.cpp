/*
 * A small GDI that draws in software. Objects and device contexts live in two maps keyed by handle
 * value, and callers hold only the handles. A context stores settings and the handles selected
 * into it; each drawing call looks these up again and writes into a Surface, either the window's
 * own or that of the bitmap selected into a memory context. FillRect and DrawTextA draw on windows
 * only, while StretchBlt takes both kinds at either end. Failures are reported through the return
 * value and usually SetLastError.
 */
#include "platform/gdi.h"

#include "device_context.h"
#include "dib_decode.h"
#include "object_handles.h"
#include "platform/font8x13.h"
#include "platform/resources.h"
#include "platform/system.h"
#include "platform/window.h"
#include "window_store.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace plat {
namespace {

enum class ObjectKind { Brush, Font, Bitmap };

// The colour has meaning for brushes only, and the pixels are set for bitmaps only. Stock objects
// survive both DeleteObject and ResetGdi.
struct GdiObject {
    ObjectKind kind;
    COLORREF color;
    bool stock;
    std::shared_ptr<detail::Surface> pixels = nullptr; // of a bitmap
};

// Selected objects are kept as handles, not pointers, so deleting one that is still selected
// leaves a handle that is no longer found, not a dangling pointer.
struct DeviceContext {
    HWND window = nullptr; // null: a memory context
    HGDIOBJ brush = nullptr;
    HGDIOBJ font = nullptr;
    HGDIOBJ bitmap = nullptr; // of a memory context
    COLORREF text = RGB(0, 0, 0);
    COLORREF back = RGB(255, 255, 255);
    int backMode = OPAQUE;
    int stretchMode = BLACKONWHITE;
};

struct StockObjects {
    HGDIOBJ whiteBrush;
    HGDIOBJ blackBrush;
    HGDIOBJ guiFont;
};

// FindObject and FindDC hand out pointers into these maps. A std::map keeps them valid while other
// entries come and go; a container that moves its elements would not.
struct Gdi {
    std::map<uintptr_t, GdiObject> objects;
    std::map<uintptr_t, DeviceContext> contexts;
    StockObjects stock{};
};

HGDIOBJ AddObject(Gdi& gdi, GdiObject object) {
    const auto handle = detail::NewObjectHandle<HGDIOBJ>();
    gdi.objects.emplace(detail::HandleValue(handle), object);
    return handle;
}

// Takes the Gdi as a parameter because it runs while the static in TheGdi is still being
// initialised, where calling TheGdi again would be undefined behaviour.
void AddStockObjects(Gdi& gdi) {
    gdi.stock = {AddObject(gdi, {ObjectKind::Brush, RGB(255, 255, 255), true}),
                 AddObject(gdi, {ObjectKind::Brush, RGB(0, 0, 0), true}),
                 AddObject(gdi, {ObjectKind::Font, 0, true})};
}

// Never destroyed; stock objects exist from first use on.
Gdi& TheGdi() {
    // Held by pointer and left allocated, so GDI calls made from destructors at program exit still
    // find it.
    static auto* gdi = [] {
        auto* made = new Gdi;
        AddStockObjects(*made);
        return made;
    }();
    return *gdi;
}

// The pointer is good until this object is erased; an unknown or deleted handle gives null.
const GdiObject* FindObject(HGDIOBJ object) {
    const auto found = TheGdi().objects.find(detail::HandleValue(object));
    return found == TheGdi().objects.end() ? nullptr : &found->second;
}

DeviceContext* FindDC(HDC hdc) {
    const auto found = TheGdi().contexts.find(detail::HandleValue(hdc));
    return found == TheGdi().contexts.end() ? nullptr : &found->second;
}

// Every context starts with the stock brush and font, so the first SelectObject of either kind
// returns a handle the caller can select back later.
HDC AddDC(DeviceContext context) {
    Gdi& gdi = TheGdi();
    context.brush = gdi.stock.whiteBrush;
    context.font = gdi.stock.guiFont;
    const HDC hdc = detail::NewObjectHandle<HDC>();
    gdi.contexts.emplace(detail::HandleValue(hdc), context);
    return hdc;
}

// Window classes may name a system colour (index + 1) instead of a brush.
bool BrushColor(HBRUSH brush, COLORREF& color) {
    const auto value = detail::HandleValue(brush);
    // Small values are colour indexes plus one: a brush value of 6 asks for GetSysColor(5). The
    // range is tested before the object map, so real object handles have to lie above it. Zero
    // names no colour and goes on to the lookup.
    if (value >= 1 && value <= COLOR_MENUBAR + 1) {
        color = GetSysColor(static_cast<int>(value) - 1);
        return true;
    }
    const GdiObject* object = FindObject(brush);
    if (object == nullptr || object->kind != ObjectKind::Brush) {
        return false;
    }
    color = object->color;
    return true;
}

// The pixels a context draws on: its window's surface or its bitmap's.
struct Target {
    detail::WindowPtr window; // kept alive while it is drawn into
    // Shared with the object, so the pixels stay alive for the length of a draw even if the bitmap
    // is deleted.
    std::shared_ptr<detail::Surface> bitmap;
    // Null when there is neither a window nor a bitmap; callers test this before they draw. The
    // pointer lasts only as long as the Target.
    detail::Surface* Pixels() const { return window != nullptr ? &window->surface : bitmap.get(); }
};

// Windows are looked up by handle on each call, so a context left over from a destroyed window
// yields an empty Target. So does a memory context with no bitmap selected.
Target PixelsOf(HDC hdc) {
    const DeviceContext* context = FindDC(hdc);
    if (context == nullptr) {
        return {};
    }
    if (context->window != nullptr) {
        return {detail::FindWindowRecord(context->window), nullptr};
    }
    const GdiObject* bitmap = FindObject(context->bitmap);
    return {nullptr, bitmap != nullptr ? bitmap->pixels : nullptr};
}

// The window behind a context, kept alive while it is drawn into.
detail::WindowPtr TargetOf(HDC hdc) {
    const DeviceContext* context = FindDC(hdc);
    return context != nullptr ? detail::FindWindowRecord(context->window) : nullptr;
}

// Sets only the pixels of the strokes; the background is DrawTextA's work. The clip has to lie
// within the surface, as it is the only bound tested here.
void DrawGlyph(detail::Surface& surface, const RECT& clip, int x, int y, unsigned char code,
               uint32_t pixel) {
    const uint8_t* rows = FontGlyph(code);
    for (int row = 0; row < kFontCellHeight; ++row) {
        for (int column = 0; column < kFontCellWidth; ++column) {
            const int px = x + column;
            const int py = y + row;
            // The highest bit is the leftmost column: a row of 0x18 sets columns 3 and 4.
            if ((rows[row] & (0x80 >> column)) != 0 && px >= clip.left && px < clip.right &&
                py >= clip.top && py < clip.bottom) {
                surface.Put(px, py, pixel);
            }
        }
    }
}

// Splits at line feeds and drops a carriage return before one, so "ab\r\ncd" gives "ab" and "cd".
// A line feed at the end adds an empty line, and empty text gives one empty line. The views point
// into `text`, which has to outlive them.
std::vector<std::string_view> SplitLines(std::string_view text, bool singleLine) {
    std::vector<std::string_view> lines;
    // Line breaks stay in the text here and are drawn as ordinary characters.
    if (singleLine) {
        lines.push_back(text);
        return lines;
    }
    size_t start = 0;
    // Runs one step past the last character, so the text's end closes the last line as a line feed
    // would.
    for (size_t at = 0; at <= text.size(); ++at) {
        if (at == text.size() || text[at] == '\n') {
            std::string_view line = text.substr(start, at - start);
            if (!line.empty() && line.back() == '\r') {
                line.remove_suffix(1);
            }
            lines.push_back(line);
            start = at + 1;
        }
    }
    return lines;
}

} // namespace

namespace detail {

HDC OpenWindowDC(HWND hwnd) {
    if (FindWindowRecord(hwnd) == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    DeviceContext context;
    context.window = hwnd;
    return AddDC(context);
}

// Null means either an unknown context or a memory context.
HWND WindowOfDC(HDC hdc) {
    const DeviceContext* context = FindDC(hdc);
    return context != nullptr ? context->window : nullptr;
}

// Closes contexts of both kinds; DeleteDC adds the check that keeps it to memory contexts.
bool CloseDC(HDC hdc) { return TheGdi().contexts.erase(HandleValue(hdc)) != 0; }

// Contexts go first and stock objects stay, so the handles kept in gdi.stock remain good.
void ResetGdi() {
    Gdi& gdi = TheGdi();
    gdi.contexts.clear();
    std::erase_if(gdi.objects, [](const auto& entry) { return !entry.second.stock; });
}

} // namespace detail

// The context argument is not used. The new context has no pixels until a bitmap is selected into
// it, and StretchBlt fails on it until then.
HDC CreateCompatibleDC(HDC) { return AddDC({}); }

BOOL DeleteDC(HDC hdc) {
    const DeviceContext* context = FindDC(hdc);
    // A window's context is refused here; it is closed through CloseDC.
    if (context == nullptr || context->window != nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return detail::CloseDC(hdc) ? TRUE : FALSE;
}

HGDIOBJ GetStockObject(int which) {
    const StockObjects& stock = TheGdi().stock;
    switch (which) {
    case WHITE_BRUSH:
        return stock.whiteBrush;
    case BLACK_BRUSH:
        return stock.blackBrush;
    case DEFAULT_GUI_FONT:
        return stock.guiFont;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

HBRUSH CreateSolidBrush(COLORREF color) {
    // Only the three colour bytes are kept: 0x02FF8040 becomes 0xFF8040.
    return static_cast<HBRUSH>(AddObject(TheGdi(), {ObjectKind::Brush, color & 0xFFFFFF, false}));
}

BOOL DeleteObject(HGDIOBJ object) {
    const GdiObject* found = FindObject(object);
    if (found == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Deleting a stock object reports success and does nothing. `found` points into the map, so it
    // must not be used after the erase.
    if (!found->stock) {
        TheGdi().objects.erase(detail::HandleValue(object));
    }
    return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    DeviceContext* context = FindDC(hdc);
    const GdiObject* found = FindObject(object);
    if (context == nullptr || found == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // A window's context draws on the window's surface, so it cannot take a bitmap.
    if (found->kind == ObjectKind::Bitmap && context->window != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The object's kind picks the slot, and the reference lets the old handle be read and the new
    // one stored in the same place.
    HGDIOBJ& slot = found->kind == ObjectKind::Brush  ? context->brush
                    : found->kind == ObjectKind::Font ? context->font
                                                      : context->bitmap;
    const HGDIOBJ previous = slot;
    slot = object;
    return previous;
}

int GetObjectA(HGDIOBJ object, int size, void* out) {
    const GdiObject* found = FindObject(object);
    // Answers for bitmaps only. The buffer has to hold a whole BITMAP; nothing is written
    // partially.
    if (found == nullptr || found->kind != ObjectKind::Bitmap || out == nullptr ||
        size < static_cast<int>(sizeof(BITMAP))) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const BITMAP bitmap{found->pixels->Width(), found->pixels->Height()};
    // Copied as bytes, so the caller's buffer needs no particular alignment.
    std::memcpy(out, &bitmap, sizeof bitmap);
    return static_cast<int>(sizeof bitmap);
}

HBITMAP LoadBitmapA(HINSTANCE instance, const char* name) {
    const HRSRC resource = FindResourceA(instance, name, RT_BITMAP);
    if (resource == nullptr) {
        return nullptr;
    }
    const auto* bytes =
        static_cast<const unsigned char*>(LockResource(LoadResource(instance, resource)));
    auto pixels = std::make_shared<detail::Surface>();
    if (!detail::DecodeDib(bytes, SizeofResource(instance, resource), *pixels)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Clears an error left by an earlier call, so that GetLastError agrees with the handle
    // returned.
    SetLastError(ERROR_SUCCESS);
    return static_cast<HBITMAP>(AddObject(TheGdi(), {ObjectKind::Bitmap, 0, false, pixels}));
}

namespace {

// Sets one setting of a context and returns the old value; `invalid` for an
// unknown context.
template <class Value>
Value Exchange(HDC hdc, Value DeviceContext::*member, Value value, Value invalid) {
    // The member pointer lets one function serve the text colour, the background colour and both
    // modes, with the same lookup and error for each.
    DeviceContext* context = FindDC(hdc);
    if (context == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return invalid;
    }
    const Value previous = context->*member;
    context->*member = value;
    return previous;
}

// Cannot be mistaken for a previous colour, since the setters mask theirs to 24 bits.
constexpr COLORREF kInvalidColor = 0xFFFFFFFF;

} // namespace

COLORREF SetTextColor(HDC hdc, COLORREF color) {
    return Exchange(hdc, &DeviceContext::text, color & 0xFFFFFF, kInvalidColor);
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
    return Exchange(hdc, &DeviceContext::back, color & 0xFFFFFF, kInvalidColor);
}

int SetBkMode(HDC hdc, int mode) {
    // Anything else is turned away before it is stored, as DrawTextA compares the mode with OPAQUE
    // alone. Neither mode is 0, so 0 is free to mean failure.
    if (mode != TRANSPARENT && mode != OPAQUE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return Exchange(hdc, &DeviceContext::backMode, mode, 0);
}

int SetStretchBltMode(HDC hdc, int mode) {
    return Exchange(hdc, &DeviceContext::stretchMode, mode, 0);
}

// Uses the brush passed in, not the one selected into the context.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    const detail::WindowPtr window = TargetOf(hdc);
    COLORREF color = 0;
    if (window == nullptr || rect == nullptr || !BrushColor(brush, color)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    window->surface.Fill(*rect, detail::PixelFromColor(color));
    return 1;
}

// Splits the text into lines, places each by the fixed cell size, fills its background when the
// mode is opaque, and then draws its characters. Drawing is clipped to the rectangle and the
// surface, and long lines are cut off, not wrapped.
int DrawTextA(HDC hdc, const char* text, int count, RECT* rect, UINT format) {
    const detail::WindowPtr window = TargetOf(hdc);
    if (window == nullptr || text == nullptr || rect == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // Cannot be null here: TargetOf found a window, and it does so only through an existing
    // context.
    const DeviceContext& context = *FindDC(hdc);
    // A negative count means the text ends at its null character; otherwise exactly `count` bytes
    // are taken.
    const std::string_view all(text, count < 0 ? std::strlen(text) : static_cast<size_t>(count));
    const bool singleLine = (format & DT_SINGLELINE) != 0;
    const std::vector<std::string_view> lines = SplitLines(all, singleLine);
    const LONG width = rect->right - rect->left;
    const LONG height = rect->bottom - rect->top;
    LONG top = rect->top;
    // Vertical centring applies to single lines only. A cell 13 high in a rectangle 33 high moves
    // down by 10; in a rectangle lower than the cell, the offset is negative and the clip trims
    // the text.
    if (singleLine && (format & DT_VCENTER) != 0) {
        top += (height - kFontCellHeight) / 2;
    }
    detail::Surface& surface = window->surface;
    const RECT clip = surface.Clip(*rect);
    const uint32_t ink = detail::PixelFromColor(context.text);
    const uint32_t paper = detail::PixelFromColor(context.back);
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto lineWidth = static_cast<LONG>(lines[i].size()) * kFontCellWidth;
        LONG x = rect->left;
        // With cells 8 wide, three characters take 24, so in a width of 100 they start 38 from the
        // left.
        if ((format & DT_CENTER) != 0) {
            x += (width - lineWidth) / 2;
        }
        const LONG y = top + static_cast<LONG>(i) * kFontCellHeight;
        // Filled before the glyphs, which would otherwise be covered. Only the line's own cells
        // are painted, not the whole rectangle.
        if (context.backMode == OPAQUE) {
            const RECT cell{std::max(x, clip.left), std::max(y, clip.top),
                            std::min(x + lineWidth, clip.right),
                            std::min<LONG>(y + kFontCellHeight, clip.bottom)};
            surface.Fill(cell, paper);
        }
        for (size_t c = 0; c < lines[i].size(); ++c) {
            DrawGlyph(surface, clip, x + static_cast<int>(c) * kFontCellWidth, y,
                      static_cast<unsigned char>(lines[i][c]), ink);
        }
    }
    // The height of all the lines, including those the clip cut away.
    return static_cast<int>(lines.size()) * kFontCellHeight;
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop) {
    const Target to = PixelsOf(dest);
    const Target from = PixelsOf(source);
    // Plain copies only, and with positive sizes: a negative width or height is refused, not taken
    // as mirroring.
    if (to.Pixels() == nullptr || from.Pixels() == nullptr || rop != SRCCOPY || width <= 0 ||
        height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Positions and sizes become edges here: x 10 with width 30 gives left 10 and right 40.
    to.Pixels()->Stretch({x, y, x + width, y + height}, *from.Pixels(),
                         {sourceX, sourceY, sourceX + sourceWidth, sourceY + sourceHeight});
    return TRUE;
}

} // namespace plat
