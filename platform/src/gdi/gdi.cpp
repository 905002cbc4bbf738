/*
 * Keeps a small GDI in memory: handles are keys into two maps, one of drawing objects and one of
 * device contexts, both inside a single record that TheGdi makes on first use. Calls turn a handle
 * into its map entry through FindObject, FindKind or FindDC and treat an unknown handle as a
 * failure. Drawing resolves a context to its window's surface or its selected bitmap: fills and
 * text go to windows, while StretchBlt also reads and writes bitmaps by converting them to a
 * surface and back. Contexts name their objects by handle, so an object must be looked up again at
 * each use.
 */
#include "platform/gdi.h"

#include "bitmap_pixels.h"
#include "classic_look.h"
#include "device_context.h"
#include "dib_decode.h"
#include "icon_pixels.h"
#include "platform/font8x13.h"
#include "platform/resources.h"
#include "platform/system.h"
#include "platform/systemcolors.h"
#include "platform/window.h"
#include "region_rects.h"
#include "system/diagnostics.h"
#include "system/object_handles.h"
#include "system/outcome.h"
#include "windows/window_store.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace plat {
namespace {

// The tag that decides which fields of a GdiObject carry meaning; FindKind checks it before a
// caller touches them.
enum class ObjectKind { Brush, Font, Bitmap, Icon, Region, Palette };

using BitmapPtr = std::shared_ptr<detail::Bitmap>;

// The two bitmaps behind an icon or cursor. Stored icons have both set, since the decoding,
// copying and creating paths refuse to build one when either bitmap is null.
struct IconParts {
    BitmapPtr colour;
    BitmapPtr mask; // 1 bit, of the colour's size; 1 is transparent
    // False for a cursor, whose hotspot is kept as given; an icon's hotspot is worked out in
    // MakeParts.
    bool isIcon = true;
    DWORD hotX = 0;
    DWORD hotY = 0;
};

// One record serves for each kind, so it is filled as an aggregate: kind, colour, stock flag and,
// for bitmaps, the pixels. Keep the order of the first four fields, because the braced
// initialisers below rely on it.
struct GdiObject {
    ObjectKind kind;
    // Read for brushes; the other kinds pass 0.
    COLORREF color;
    // Stock objects survive both DeleteObject and ResetGdi.
    bool stock;
    BitmapPtr bitmap = nullptr;
    // Set when the pixels are offered to the caller by pointer; GetObjectA then reports that
    // pointer and the DIB row length instead of the 16-bit aligned one.
    bool dibSection = false;
    IconParts icon{};
    detail::RegionRects region{};
    std::vector<PALETTEENTRY> palette{};
};

// The state of one context. The window and screen fields together give its type: a window handle
// means a window context, the screen flag means the screen, and neither means a memory context,
// the one type that holds a bitmap.
struct DeviceContext {
    HWND window = nullptr; // null: a memory context or the screen's
    bool screen = false;
    HGDIOBJ brush = nullptr;
    HGDIOBJ font = nullptr;
    HGDIOBJ bitmap = nullptr; // of a memory context
    HGDIOBJ palette = nullptr;
    COLORREF text = RGB(0, 0, 0);
    COLORREF back = RGB(255, 255, 255);
    int backMode = OPAQUE;
    int stretchMode = BLACKONWHITE;
};

// Handles of the objects made once in AddStockObjects. The member order matters, because that
// function fills the struct by position.
struct StockObjects {
    HGDIOBJ whiteBrush;
    HGDIOBJ blackBrush;
    HGDIOBJ guiFont;
    HGDIOBJ bitmap;  // what a new memory context holds
    HGDIOBJ palette; // what every context holds first
};

// The maps are node based, so a pointer to an entry stays valid while other entries are added or
// erased, and ends only with its own entry.
struct Gdi {
    std::map<uintptr_t, GdiObject> objects;
    std::map<uintptr_t, DeviceContext> contexts;
    StockObjects stock{};
};

// Takes the record as a parameter instead of calling TheGdi, because it also runs while TheGdi is
// still building that record.
HGDIOBJ AddObject(Gdi& gdi, GdiObject object) {
    const auto handle = detail::NewObjectHandle<HGDIOBJ>();
    gdi.objects.emplace(detail::HandleValue(handle), object);
    return handle;
}

// Runs inside the initialiser of TheGdi's static, so nothing here may call TheGdi: that would
// enter the same initialisation again.
void AddStockObjects(Gdi& gdi) {
    // A 1 x 1 bitmap of 1 bit, so that a memory context has pixels to resolve to before the caller
    // selects a bitmap of its own.
    GdiObject bitmap{ObjectKind::Bitmap, 0, true, detail::Bitmap::Make(1, 1, 1, true)};
    GdiObject palette{ObjectKind::Palette, 0, true};
    palette.palette = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    // Braced initialisers are evaluated from left to right, so the handles are made in the order
    // of the members they fill.
    gdi.stock = {AddObject(gdi, {ObjectKind::Brush, RGB(255, 255, 255), true}),
                 AddObject(gdi, {ObjectKind::Brush, RGB(0, 0, 0), true}),
                 AddObject(gdi, {ObjectKind::Font, 0, true}), AddObject(gdi, std::move(bitmap)),
                 AddObject(gdi, std::move(palette))};
}

// Never destroyed; stock objects exist from first use on.
Gdi& TheGdi() {
    // The lambda runs on the first call alone; later calls return the same record.
    static auto* gdi = [] {
        auto* made = new Gdi;
        AddStockObjects(*made);
        return made;
    }();
    return *gdi;
}

// Null for an unknown handle, with the last error left alone so that each caller can choose its
// own code. The pointer holds until that object is deleted.
GdiObject* FindObject(HGDIOBJ object) {
    const auto found = TheGdi().objects.find(detail::HandleValue(object));
    return found == TheGdi().objects.end() ? nullptr : &found->second;
}

// The object when it is of that kind; else null with ERROR_INVALID_HANDLE.
GdiObject* FindKind(HGDIOBJ object, ObjectKind kind) {
    // A handle of the wrong kind is treated just like an unknown one, so a brush passed as a
    // region fails here before its empty rectangle list is read.
    GdiObject* found = FindObject(object);
    if (found == nullptr || found->kind != kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return found;
}

// The counterpart of FindObject for contexts; it too leaves the last error to the caller.
DeviceContext* FindDC(HDC hdc) {
    const auto found = TheGdi().contexts.find(detail::HandleValue(hdc));
    return found == TheGdi().contexts.end() ? nullptr : &found->second;
}

// Gives a context its first selections. The caller sets window or screen beforehand, since these
// decide whether the context receives a bitmap.
HDC AddDC(DeviceContext context) {
    Gdi& gdi = TheGdi();
    context.brush = gdi.stock.whiteBrush;
    context.font = gdi.stock.guiFont;
    context.palette = gdi.stock.palette;
    // Window and screen contexts keep a null bitmap, and SelectObject refuses them one, so the
    // bitmap slot is in use for memory contexts alone.
    if (context.window == nullptr && !context.screen) {
        context.bitmap = gdi.stock.bitmap;
    }
    const HDC hdc = detail::NewObjectHandle<HDC>();
    gdi.contexts.emplace(detail::HandleValue(hdc), context);
    return hdc;
}

// Window classes may name a system colour (index + 1) instead of a brush.
bool BrushColor(HBRUSH brush, COLORREF& color) {
    const auto value = detail::HandleValue(brush);
    // Small values are taken as system colours before any lookup: 6 gives GetSysColor(5). A null
    // brush is 0, falls outside this range and goes on to the object lookup. Object handles must
    // therefore lie above the range, or they would be read as colours.
    if (value >= 1 && value <= COLOR_MENUBAR + 1) {
        color = GetSysColor(static_cast<int>(value) - 1);
        return true;
    }
    // The colour is written on success only, so a caller's default survives a failed lookup.
    const GdiObject* object = FindObject(brush);
    if (object == nullptr || object->kind != ObjectKind::Brush) {
        return false;
    }
    color = object->color;
    return true;
}

// The pixels a context draws on: its window's surface or its bitmap's.
struct Target {
    // At most one of the two pointers is set, because PixelsOf fills either the window or the
    // bitmap.
    detail::WindowPtr window; // kept alive while it is drawn into
    BitmapPtr bitmap;
    bool Exists() const { return window != nullptr || bitmap != nullptr; }
};

// Resolves any context for StretchBlt and SetDIBColorTable. A screen context has neither a window
// nor a bitmap, so its target does not exist and those calls refuse it. The shared pointers keep
// the pixels alive for the length of the call.
Target PixelsOf(HDC hdc) {
    const DeviceContext* context = FindDC(hdc);
    if (context == nullptr) {
        return {};
    }
    if (context->window != nullptr) {
        // The context stores just the window's handle, so the record is looked up at each use and
        // may be gone by then.
        return {detail::FindWindowRecord(context->window), nullptr};
    }
    const GdiObject* bitmap = FindObject(context->bitmap);
    return {nullptr, bitmap != nullptr ? bitmap->bitmap : nullptr};
}

// The window behind a context, kept alive while it is drawn into.
detail::WindowPtr TargetOf(HDC hdc) {
    const DeviceContext* context = FindDC(hdc);
    return context != nullptr ? detail::FindWindowRecord(context->window) : nullptr;
}

// The returned views point into the caller's text, which must outlive them. A single line is
// returned whole, line breaks included.
std::vector<std::string_view> SplitLines(std::string_view text, bool singleLine) {
    std::vector<std::string_view> lines;
    if (singleLine) {
        lines.push_back(text);
        return lines;
    }
    size_t start = 0;
    // Runs one step past the last character so that the final line is closed like the others.
    // "a\r\nb" gives "a" and "b", "a\n" gives "a" and an empty line, and empty text gives one
    // empty line, so the result is never empty.
    for (size_t at = 0; at <= text.size(); ++at) {
        if (at == text.size() || text[at] == '\n') {
            std::string_view line = text.substr(start, at - start);
            // Drops the carriage return of a CR LF pair, which would otherwise count towards the
            // line's width and be drawn.
            if (!line.empty() && line.back() == '\r') {
                line.remove_suffix(1);
            }
            lines.push_back(line);
            start = at + 1;
        }
    }
    return lines;
}

// Each line broken before the words that would cross `width`; a word wider
// than that stays whole on its own line.
std::vector<std::string_view> WrapLines(const std::vector<std::string_view>& lines, LONG width,
                                        detail::Prefix prefix) {
    std::vector<std::string_view> wrapped;
    for (const std::string_view line : lines) {
        // The current output line is the text from start to end, and at is where the next word
        // begins. Each pass tries to extend end over one more word.
        size_t start = 0;
        size_t end = 0; // of the words that fit so far
        size_t at = 0;
        while (at <= line.size()) {
            // A search that finds no further space gives npos, which the minimum turns into the
            // end of the line.
            const size_t wordEnd = std::min(line.find(' ', at), line.size());
            // With "aa bb" and room for "aa" alone, the second pass measures "aa bb", finds it too
            // wide, stores "aa" and starts again at "bb"; the space between them goes to neither
            // line. The test end > start keeps the first word from being pushed as an empty line
            // when it is itself too wide.
            if (end > start &&
                detail::TextWidth(line.substr(start, wordEnd - start), prefix) > width) {
                wrapped.push_back(line.substr(start, end - start));
                start = at;
            }
            end = wordEnd;
            // Steps past the space. After the last word this exceeds the line's size, which ends
            // the loop.
            at = wordEnd + 1;
        }
        // Stores the words still pending. An empty input line arrives here with start and end at 0
        // and is kept as a blank line.
        wrapped.push_back(line.substr(start, end - start));
    }
    return wrapped;
}

} // namespace

namespace detail {

// The window is checked once here, but the context does not keep it alive; each drawing call looks
// it up again. CloseDC ends such a context, as DeleteDC refuses it.
HDC OpenWindowDC(HWND hwnd) {
    if (FindWindowRecord(hwnd) == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    DeviceContext context;
    context.window = hwnd;
    return AddDC(context);
}

WindowPtr WindowTargetOf(HDC hdc) { return TargetOf(hdc); }

// Copies the settings out, so later changes to the context do not reach the caller's copy. For an
// unknown context the output stays untouched.
bool TextSettingsOf(HDC hdc, TextSettings& out) {
    const DeviceContext* context = FindDC(hdc);
    if (context == nullptr) {
        return false;
    }
    out = {context->text, context->back, context->backMode};
    return true;
}

bool BrushColorOf(HBRUSH brush, COLORREF& color) { return BrushColor(brush, color); }

// A context that answers GetDeviceCaps and holds settings but resolves to no pixels, so drawing
// calls fail on it.
HDC OpenScreenDC() {
    DeviceContext context;
    context.screen = true;
    return AddDC(context);
}

// Null has three causes: an unknown context, a memory context and the screen's.
HWND WindowOfDC(HDC hdc) {
    const DeviceContext* context = FindDC(hdc);
    return context != nullptr ? context->window : nullptr;
}

// Removes a context of any type and returns false for an unknown one. Selected objects are not
// deleted with it; they stay in the object map until their own delete call.
bool CloseDC(HDC hdc) { return TheGdi().contexts.erase(HandleValue(hdc)) != 0; }

// Returns to the state after first use: no contexts, stock objects only. The stock entries must
// stay, because the handles in the stock record are not renewed. Contexts go first, so that none
// is left naming an erased object.
void ResetGdi() {
    Gdi& gdi = TheGdi();
    gdi.contexts.clear();
    std::erase_if(gdi.objects, [](const auto& entry) { return !entry.second.stock; });
}

} // namespace detail

// The argument is ignored. The new context starts on the 1 x 1 stock bitmap, so a caller must
// select a larger one before drawing anything useful.
HDC CreateCompatibleDC(HDC) { return AddDC({}); }

// Accepts memory contexts only; window and screen contexts are closed through CloseDC.
BOOL DeleteDC(HDC hdc) {
    const DeviceContext* context = FindDC(hdc);
    if (context == nullptr || context->window != nullptr || context->screen) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return detail::CloseDC(hdc) ? TRUE : FALSE;
}

// Knows three stock objects and refuses any other index. The stock bitmap and palette cannot be
// asked for here; callers meet them as the previous value from SelectObject or SelectPalette.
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
    // The top byte is dropped, leaving the 24 bits of red, green and blue.
    return static_cast<HBRUSH>(AddObject(TheGdi(), {ObjectKind::Brush, color & 0xFFFFFF, false}));
}

// Icons are refused because DestroyIcon is their own delete call.
BOOL DeleteObject(HGDIOBJ object) {
    const GdiObject* found = FindObject(object);
    if (found == nullptr || found->kind == ObjectKind::Icon) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const auto& contexts = TheGdi().contexts;
    // A bitmap selected into any context must stay, as drawing through that context looks it up by
    // handle. The caller has to select another one first, usually the handle SelectObject
    // returned.
    if (found->kind == ObjectKind::Bitmap &&
        std::any_of(contexts.begin(), contexts.end(),
                    [object](const auto& entry) { return entry.second.bitmap == object; })) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Deleting a stock object reports success but keeps the object, so callers need not know which
    // handles are stock.
    if (!found->stock) {
        TheGdi().objects.erase(detail::HandleValue(object));
    }
    return TRUE;
}

// Puts the object in the slot of its own kind and returns what was there, which lets the caller
// restore it later. A failed call changes nothing.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    DeviceContext* context = FindDC(hdc);
    const GdiObject* found = FindObject(object);
    if (context == nullptr || found == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Bitmaps go into memory contexts only, since the other types have no bitmap slot in use.
    // Palettes have their own call, and icons and regions cannot be selected.
    const bool selectable =
        found->kind == ObjectKind::Brush || found->kind == ObjectKind::Font ||
        (found->kind == ObjectKind::Bitmap && context->window == nullptr && !context->screen);
    if (!selectable) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A reference to the slot, so that the read and the write below serve the three kinds alike.
    // The last branch can only be a bitmap, because other kinds were refused above.
    HGDIOBJ& slot = found->kind == ObjectKind::Brush  ? context->brush
                    : found->kind == ObjectKind::Font ? context->font
                                                      : context->bitmap;
    const HGDIOBJ previous = slot;
    slot = object;
    return previous;
}

// Gives the same answers for each context, window or memory: a 32-bit, single-plane display of the
// screen's size. An unknown index gives 0 like an unknown context, but without setting an error.
int GetDeviceCaps(HDC hdc, int index) {
    if (FindDC(hdc) == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    switch (index) {
    case HORZRES:
        return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES:
        return GetSystemMetrics(SM_CYSCREEN);
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case NUMCOLORS:
        // The Win32 convention for a device with more than 8 bits per pixel, which has no
        // countable colour table.
        return -1;
    default:
        return 0;
    }
}

// --- Palettes ---

HPALETTE CreatePalette(const LOGPALETTE* palette) {
    // The count is bounded before it sizes the copy below. The caller's record must really hold
    // that many entries, as nothing here can check its length.
    if (palette == nullptr || palette->palVersion != 0x300 || palette->palNumEntries == 0 ||
        palette->palNumEntries > 256) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, HPALETTE{nullptr});
    }
    GdiObject object{ObjectKind::Palette, 0, false};
    object.palette.resize(palette->palNumEntries);
    // The entries run on past the one the record declares.
    std::memcpy(object.palette.data(),
                reinterpret_cast<const unsigned char*>(palette) + offsetof(LOGPALETTE, palPalEntry),
                object.palette.size() * sizeof(PALETTEENTRY));
    return detail::Succeed(static_cast<HPALETTE>(AddObject(TheGdi(), std::move(object))));
}

// The slot starts with the stock palette, so the first call returns that handle. The kind is
// checked before the slot changes, which keeps a brush or bitmap handle out of it.
HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL /*forceBackground*/) {
    DeviceContext* context = FindDC(hdc);
    if (context == nullptr || FindKind(palette, ObjectKind::Palette) == nullptr) {
        return detail::FailWith(ERROR_INVALID_HANDLE, HPALETTE{nullptr});
    }
    const HGDIOBJ previous = context->palette;
    context->palette = palette;
    return detail::Succeed(static_cast<HPALETTE>(previous));
}

// No palette is mapped to the display, so zero entries change. Failure returns 0 as well, and the
// two differ only in how the result is reported through Succeed and FailWith.
UINT RealizePalette(HDC hdc) {
    return FindDC(hdc) != nullptr ? detail::Succeed(UINT{0})
                                  : detail::FailWith(ERROR_INVALID_HANDLE, UINT{0});
}

UINT GetSystemPaletteEntries(HDC hdc, UINT /*start*/, UINT /*count*/, PALETTEENTRY* /*entries*/) {
    return FindDC(hdc) != nullptr ? detail::Succeed(UINT{0})
                                  : detail::FailWith(ERROR_INVALID_HANDLE, UINT{0});
}

// Answers for bitmaps only, and refuses a buffer smaller than the whole BITMAP instead of filling
// part of it. Returns the number of bytes written.
int GetObjectA(HGDIOBJ object, int size, void* out) {
    const GdiObject* found = FindObject(object);
    if (found == nullptr || found->kind != ObjectKind::Bitmap || out == nullptr ||
        size < static_cast<int>(sizeof(BITMAP))) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    detail::Bitmap& pixels = *found->bitmap;
    // Rows of a plain bitmap are rounded up to 16 bits: 17 pixels of 1 bit give (17 + 15) / 16 * 2
    // = 4 bytes, and 3 pixels of 24 bits give (72 + 15) / 16 * 2 = 10.
    const auto ddbRow = static_cast<LONG>((pixels.Width() * pixels.Bits() + 15) / 16 * 2);
    const BITMAP bitmap{0,
                        pixels.Width(),
                        pixels.Height(),
                        found->dibSection
                            ? static_cast<LONG>(detail::RowBytes(pixels.Width(), pixels.Bits()))
                            : ddbRow,
                        1,
                        static_cast<WORD>(pixels.Bits()),
                        found->dibSection ? pixels.Data() : nullptr};
    std::memcpy(out, &bitmap, sizeof bitmap);
    return static_cast<int>(sizeof bitmap);
}

namespace {

// Wraps finished pixels in a new handle. Callers check for null first, because the functions that
// find a bitmap object dereference its pixels without a test.
HBITMAP AddBitmap(BitmapPtr bitmap, bool dibSection) {
    GdiObject object{ObjectKind::Bitmap, 0, false, std::move(bitmap)};
    object.dibSection = dibSection;
    return static_cast<HBITMAP>(AddObject(TheGdi(), std::move(object)));
}

// The result has 32 bits whatever the depth of the image the surface was decoded from. Null when
// the bitmap cannot be made.
BitmapPtr BitmapFromSurface(const detail::Surface& surface) {
    BitmapPtr bitmap = detail::Bitmap::Make(surface.Width(), surface.Height(), 32, true);
    if (bitmap != nullptr) {
        detail::FromSurface(surface, *bitmap);
    }
    return bitmap;
}

// A copy of `from` at width x height (its own size when 0).
BitmapPtr CopyBitmap(detail::Bitmap& from, int width, int height) {
    BitmapPtr copy = detail::Bitmap::Make(width != 0 ? width : from.Width(),
                                          height != 0 ? height : from.Height(), from.Bits(),
                                          from.Rows().topDown);
    if (copy == nullptr) {
        return nullptr;
    }
    // The table has to be in place before Rows is called, because the view carries the table along
    // with the pixels.
    copy->Colours() = from.Colours();
    detail::PixelRows to = copy->Rows();
    // With equal sizes the two buffers have the same layout, since depth and row order match too,
    // so the bytes can be copied in one piece. This also keeps the fourth byte of 32-bit pixels,
    // where an icon's alpha lives.
    if (to.width == from.Width() && to.height == from.Height()) {
        std::memcpy(to.data, from.Data(), to.Stride() * static_cast<size_t>(to.height));
    } else {
        detail::CopyScaled(from.Rows(), to);
    }
    return copy;
}

} // namespace

// Decodes the resource to a surface and stores that as a 32-bit bitmap, so GetObjectA reports 32
// bits for it even when the resource has fewer. A failed FindResourceA returns at once and leaves
// its error in place.
HBITMAP LoadBitmapA(HINSTANCE instance, const char* name) {
    const HRSRC resource = FindResourceA(instance, name, RT_BITMAP);
    if (resource == nullptr) {
        return nullptr;
    }
    const auto* bytes =
        static_cast<const unsigned char*>(LockResource(LoadResource(instance, resource)));
    detail::Surface pixels;
    BitmapPtr bitmap;
    if (!detail::DecodeDib(bytes, SizeofResource(instance, resource), pixels) ||
        (bitmap = BitmapFromSurface(pixels)) == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return AddBitmap(bitmap, false);
}

namespace {

// Sets one setting of a context and returns the old value; `invalid` for an
// unknown context.
template <class Value>
Value Exchange(HDC hdc, Value DeviceContext::*member, Value value, Value invalid) {
    // The member pointer picks the field, so the four setters share the lookup and the error path.
    // The value is stored unchecked; a caller that restricts it does so beforehand.
    DeviceContext* context = FindDC(hdc);
    if (context == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return invalid;
    }
    const Value previous = context->*member;
    context->*member = value;
    return previous;
}

// Cannot be mistaken for a previous colour, because the colour setters mask off the top byte
// before storing.
constexpr COLORREF kInvalidColor = 0xFFFFFFFF;

} // namespace

COLORREF SetTextColor(HDC hdc, COLORREF color) {
    return Exchange(hdc, &DeviceContext::text, color & 0xFFFFFF, kInvalidColor);
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
    return Exchange(hdc, &DeviceContext::back, color & 0xFFFFFF, kInvalidColor);
}

int SetBkMode(HDC hdc, int mode) {
    // Checked before the exchange, because DrawTextA compares the stored mode with OPAQUE alone
    // and would treat any other value as transparent.
    if (mode != TRANSPARENT && mode != OPAQUE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return Exchange(hdc, &DeviceContext::backMode, mode, 0);
}

// Any mode is accepted and kept, to be handed back by the next call. 0 means an unknown context.
int SetStretchBltMode(HDC hdc, int mode) {
    return Exchange(hdc, &DeviceContext::stretchMode, mode, 0);
}

// Draws on windows only; a memory context is not looked up for its bitmap. The brush may be a real
// handle or a system colour index + 1, as BrushColor accepts both.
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

// Lays the text out into lines, then either measures them into the rectangle or paints them. The
// return value is the height of the lines in both cases, without the offset of vertical alignment.
int DrawTextA(HDC hdc, const char* text, int count, RECT* rect, UINT format) {
    const detail::WindowPtr window = TargetOf(hdc);
    // Measuring needs no pixels, so DT_CALCRECT works with any context, even an unknown one.
    if (text == nullptr || rect == nullptr || (window == nullptr && (format & DT_CALCRECT) == 0)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // A negative count means the text ends at its null; otherwise exactly count bytes are read,
    // and a null among them does not end the text.
    const std::string_view all(text, count < 0 ? std::strlen(text) : static_cast<size_t>(count));
    const bool singleLine = (format & DT_SINGLELINE) != 0;
    const detail::Prefix prefix =
        (format & DT_NOPREFIX) != 0 ? detail::Prefix::Plain : detail::Prefix::Shown;
    std::vector<std::string_view> lines = SplitLines(all, singleLine);
    // Wrapping uses the rectangle's width as passed in, so a caller who measures with DT_CALCRECT
    // must set the width first.
    if (!singleLine && (format & DT_WORDBREAK) != 0) {
        lines = WrapLines(lines, rect->right - rect->left, prefix);
    }
    const auto textHeight = static_cast<LONG>(lines.size()) * kFontCellHeight;
    if ((format & DT_CALCRECT) != 0) {
        LONG widest = 0;
        for (const std::string_view line : lines) {
            widest = std::max<LONG>(widest, detail::TextWidth(line, prefix));
        }
        // Left and top stay, so the rectangle shrinks or grows from its upper left corner. With
        // wrapping the new width is that of the widest line, which can exceed the old one if a
        // single word did.
        rect->right = rect->left + widest;
        rect->bottom = rect->top + textHeight;
        return textHeight;
    }
    // The context is certain to exist: a null window passed the first check only for DT_CALCRECT,
    // which has returned by now, and a window is found only through a known context.
    const DeviceContext& context = *FindDC(hdc);
    const LONG width = rect->right - rect->left;
    const LONG height = rect->bottom - rect->top;
    LONG top = rect->top;
    // Vertical alignment applies to single lines only. With a cell height of 13, a rectangle 33
    // high moves the line down by (33 - 13) / 2 = 10.
    if (singleLine && (format & DT_VCENTER) != 0) {
        top += (height - kFontCellHeight) / 2;
    } else if (singleLine && (format & DT_BOTTOM) != 0) {
        top += height - kFontCellHeight;
    }
    detail::Painter painter(window->surface, *rect);
    for (size_t i = 0; i < lines.size(); ++i) {
        const LONG lineWidth = detail::TextWidth(lines[i], prefix);
        LONG x = rect->left;
        if ((format & DT_CENTER) != 0) {
            // A line wider than the rectangle makes this negative, so it starts left of the
            // rectangle and sticks out about equally on both sides.
            x += (width - lineWidth) / 2;
        } else if ((format & DT_RIGHT) != 0) {
            x += width - lineWidth;
        }
        const LONG y = top + static_cast<LONG>(i) * kFontCellHeight;
        // The background is painted behind the line's own width, not across the whole rectangle,
        // and before the text so that it does not cover it.
        if (context.backMode == OPAQUE) {
            painter.Fill({x, y, x + lineWidth, y + kFontCellHeight}, context.back);
        }
        painter.Text(x, y, lines[i], context.text, prefix);
    }
    return textHeight;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop) {
    // Pixels outside the source are left alone, which clips to it.
    return StretchBlt(dest, x, y, width, height, source, sourceX, sourceY, width, height, rop);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop) {
    // Both targets are resolved before any pixel changes and hold their pixels by shared pointer
    // until the call ends.
    const Target to = PixelsOf(dest);
    const Target from = PixelsOf(source);
    // Only a plain copy is done, and sizes must be positive, so a negative width, which mirrors
    // the image in Win32, is refused.
    if (!to.Exists() || !from.Exists() || rop != SRCCOPY || width <= 0 || height <= 0 ||
        sourceWidth <= 0 || sourceHeight <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The source is copied first, so source and destination may be the same window or bitmap and
    // may overlap: the stretch never reads a pixel it has already written.
    detail::Surface sourcePixels;
    if (from.window != nullptr) {
        sourcePixels = from.window->surface;
    } else {
        detail::ToSurface(*from.bitmap, sourcePixels);
    }
    const RECT destRect{x, y, x + width, y + height};
    const RECT sourceRect{sourceX, sourceY, sourceX + sourceWidth, sourceY + sourceHeight};
    if (to.window != nullptr) {
        to.window->surface.Stretch(destRect, sourcePixels, sourceRect);
        return TRUE;
    }
    // A bitmap cannot be stretched into directly. The whole of it becomes a surface, the rectangle
    // is drawn there, and the whole surface is written back, pixels outside the rectangle
    // included.
    detail::Surface target;
    detail::ToSurface(*to.bitmap, target);
    target.Stretch(destRect, sourcePixels, sourceRect);
    detail::FromSurface(target, *to.bitmap);
    return TRUE;
}

// --- Bitmaps ---

namespace {

// The colour table behind a DIB header: biClrUsed entries (at most the
// depth's) or all the depth has. Palette indices stand for colours of a
// logical palette the layer does not map: those entries start black.
std::vector<RGBQUAD> TableOf(const BITMAPINFO& info, UINT usage = DIB_RGB_COLORS) {
    // The caller has checked the header with PlainDib, directly or with the usage replaced; the
    // depth and biSize are trusted here. Depths above 8 bits have no table, so the result is
    // empty.
    const BITMAPINFOHEADER& header = info.bmiHeader;
    if (header.biBitCount > 8) {
        return {};
    }
    const uint32_t full = 1u << header.biBitCount;
    // For 4 bits the full table has 16 entries: biClrUsed 0 gives 16, 5 gives 5, and 20 is cut to
    // 16.
    const uint32_t count = header.biClrUsed != 0 ? std::min(header.biClrUsed, full) : full;
    std::vector<RGBQUAD> table(count);
    if (usage == DIB_RGB_COLORS) {
        // The table follows the header at biSize, which may be longer than BITMAPINFOHEADER, so
        // the address is counted from the start of info and not taken from its colour member.
        std::memcpy(table.data(), reinterpret_cast<const unsigned char*>(&info) + header.biSize,
                    count * sizeof(RGBQUAD));
    }
    return table;
}

// A BI_RGB header of a known depth; the colour table follows `biSize`.
bool PlainDib(const BITMAPINFO* info, UINT usage) {
    if (info == nullptr || usage != DIB_RGB_COLORS) {
        return false;
    }
    const BITMAPINFOHEADER& header = info->bmiHeader;
    // The sizes of BITMAPINFOHEADER and its V4 and V5 successors, which begin with the same
    // fields.
    const bool knownSize = header.biSize == 40 || header.biSize == 108 || header.biSize == 124;
    return knownSize && header.biPlanes == 1 && header.biCompression == BI_RGB &&
           detail::KnownDepth(header.biBitCount) && header.biWidth >= 1 && header.biHeight != 0 &&
           header.biHeight != INT32_MIN;
}

// Rows of a caller's buffer laid out as `info` says, for a bitmap of
// exactly that size; rows `start` to `start + lines` of them, in storage order.
struct CallerRows {
    // Describes the complete image, not just the rows passed; its data pointer, however, points at
    // the first row passed. OneRow and ImageRow account for that difference.
    detail::PixelRows rows;
    UINT first = 0;
    UINT count = 0;
};

// Checks the header against the bitmap and clips the range of rows. The result points into both
// the buffer and the table without owning them, so both must outlive it.
bool CallerRowsOf(const detail::Bitmap& bitmap, const BITMAPINFO* info, UINT usage, UINT start,
                  UINT lines, const void* bits, const std::vector<RGBQUAD>& table,
                  CallerRows& out) {
    if (!PlainDib(info, usage) || bits == nullptr) {
        return false;
    }
    const BITMAPINFOHEADER& header = info->bmiHeader;
    const int height = std::abs(header.biHeight);
    if (header.biWidth != bitmap.Width() || height != bitmap.Height()) {
        return false;
    }
    // The start is cut before the subtraction below, which therefore cannot go under 0. For height
    // 10, start 8 and 5 lines give first 8 and count 2; start 12 gives first 10 and count 0, which
    // succeeds with no rows.
    const UINT first = std::min<UINT>(start, static_cast<UINT>(height));
    out.first = first;
    out.count = std::min<UINT>(lines, static_cast<UINT>(height) - first);
    out.rows = {header.biWidth,
                height,
                header.biBitCount,
                header.biHeight < 0,
                static_cast<uint8_t*>(const_cast<void*>(bits)),
                table.data(),
                table.size()};
    return true;
}

// The image row (from the top) of the i-th row given to the caller, and a
// one-row view of that row in the caller's buffer.
int ImageRow(const CallerRows& caller, UINT i) {
    // Stored rows of a bottom-up image count from the bottom: with height 10, first 8 and i 0, the
    // image row is 10 - 1 - 8 = 1. In a top-down image it would be 8.
    const UINT stored = caller.first + i;
    return caller.rows.topDown ? static_cast<int>(stored)
                               : caller.rows.height - 1 - static_cast<int>(stored);
}

detail::PixelRows OneRow(const CallerRows& caller, UINT i) {
    // The view is marked top-down with height 1, so that y 0 addresses the row itself whatever the
    // order of the full image.
    detail::PixelRows row = caller.rows;
    row.height = 1;
    row.topDown = true;
    // The offset is i and not first + i, because the caller's buffer starts with the first row
    // asked for.
    row.data = caller.rows.data + caller.rows.Stride() * i;
    return row;
}

// A depth set by the caller is kept and the image size is computed for it, so the caller learns
// how large a buffer that depth needs; 0 asks for the bitmap's own depth. The positive height
// declares rows from the bottom.
void FillHeader(const detail::Bitmap& bitmap, BITMAPINFOHEADER& header) {
    if (header.biBitCount == 0) {
        header.biBitCount = static_cast<uint16_t>(bitmap.Bits());
    }
    header.biWidth = bitmap.Width();
    header.biHeight = bitmap.Height();
    header.biPlanes = 1;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<uint32_t>(detail::RowBytes(bitmap.Width(), header.biBitCount) *
                                               static_cast<size_t>(bitmap.Height()));
}

} // namespace

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    BitmapPtr bitmap =
        planes == 1 && bitsPerPixel <= 32
            ? detail::Bitmap::Make(width, height, static_cast<int>(bitsPerPixel), true)
            : nullptr;
    if (bitmap == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (bits != nullptr) {
        // The caller's rows are aligned to 16 bits while the stored ones use RowBytes, so they are
        // copied one by one. A row of 9 pixels of 1 bit takes (9 + 15) / 16 * 2 = 2 bytes from the
        // caller. The smaller length is copied, so neither row is overrun.
        const size_t given = (static_cast<size_t>(width) * bitsPerPixel + 15) / 16 * 2;
        const size_t stride = detail::RowBytes(width, static_cast<int>(bitsPerPixel));
        for (int y = 0; y < height; ++y) {
            std::memcpy(bitmap->Data() + stride * static_cast<size_t>(y),
                        static_cast<const unsigned char*>(bits) + given * static_cast<size_t>(y),
                        std::min(given, stride));
        }
    }
    SetLastError(ERROR_SUCCESS);
    return AddBitmap(bitmap, false);
}

HBITMAP CreateDIBSection(HDC /*hdc*/, const BITMAPINFO* info, UINT usage, void** bits,
                         HANDLE section, DWORD /*offset*/) {
    // Cleared first, so that a failing call leaves the caller with null and not a stale pointer.
    if (bits != nullptr) {
        *bits = nullptr;
    }
    // PlainDib accepts DIB_RGB_COLORS alone, so palette indices are checked as if they were
    // colours. TableOf later gets the real usage and does not copy the indices. A file mapping as
    // the section is refused.
    const bool indices = usage == DIB_PAL_COLORS;
    if (!PlainDib(info, indices ? DIB_RGB_COLORS : usage) || section != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const BITMAPINFOHEADER& header = info->bmiHeader;
    BitmapPtr bitmap = detail::Bitmap::Make(header.biWidth, std::abs(header.biHeight),
                                            header.biBitCount, header.biHeight < 0);
    if (bitmap == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (header.biBitCount <= 8) {
        // The table may be shorter than the depth allows when biClrUsed says so, which also limits
        // what SetDIBColorTable can set.
        bitmap->Colours() = TableOf(*info, usage);
    }
    if (bits != nullptr) {
        *bits = bitmap->Data();
    }
    SetLastError(ERROR_SUCCESS);
    return AddBitmap(bitmap, true);
}

int GetDIBits(HDC /*hdc*/, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info,
              UINT usage) {
    const GdiObject* found = FindKind(bitmap, ObjectKind::Bitmap);
    if (found == nullptr || info == nullptr) {
        return 0;
    }
    detail::Bitmap& pixels = *found->bitmap;
    // Without a buffer the call only describes the bitmap, and the result 1 means success, not a
    // number of rows.
    if (bits == nullptr) {
        FillHeader(pixels, info->bmiHeader);
        return detail::Succeed(1);
    }
    // Rows of up to 8 bits need a table: at equal depth the bitmap's own colours, otherwise a grey
    // ramp. It lives until the end of the call because the caller's row view points into it.
    std::vector<RGBQUAD> table;
    if (info->bmiHeader.biBitCount <= 8) {
        table = info->bmiHeader.biBitCount == pixels.Bits()
                    ? pixels.Colours()
                    : detail::GreyRamp(info->bmiHeader.biBitCount);
    }
    CallerRows caller;
    if (!CallerRowsOf(pixels, info, usage, start, lines, bits, table, caller)) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, 0);
    }
    // Written only after the checks have passed, so a refused call leaves the table alone. The
    // caller must have room for the entries after the header.
    if (!table.empty()) {
        std::memcpy(reinterpret_cast<unsigned char*>(info) + info->bmiHeader.biSize, table.data(),
                    table.size() * sizeof(RGBQUAD));
    }
    const detail::PixelRows source = pixels.Rows();
    // Pixels go over one at a time as colours, which converts between differing depths and row
    // orders.
    for (UINT i = 0; i < caller.count; ++i) {
        detail::PixelRows row = OneRow(caller, i);
        const int y = ImageRow(caller, i);
        for (int x = 0; x < row.width; ++x) {
            row.SetRgb(x, 0, source.Rgb(x, y));
        }
    }
    return detail::Succeed(static_cast<int>(caller.count));
}

int SetDIBits(HDC /*hdc*/, HBITMAP bitmap, UINT start, UINT lines, const void* bits,
              const BITMAPINFO* info, UINT usage) {
    const GdiObject* found = FindKind(bitmap, ObjectKind::Bitmap);
    if (found == nullptr) {
        return 0;
    }
    // TableOf dereferences info, so it runs only if PlainDib accepts the header. A refused header
    // continues with an empty table, and CallerRowsOf then turns it into the error.
    const std::vector<RGBQUAD> table =
        PlainDib(info, usage) ? TableOf(*info) : std::vector<RGBQUAD>{};
    CallerRows caller;
    if (!CallerRowsOf(*found->bitmap, info, usage, start, lines, bits, table, caller)) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, 0);
    }
    detail::PixelRows target = found->bitmap->Rows();
    for (UINT i = 0; i < caller.count; ++i) {
        const detail::PixelRows row = OneRow(caller, i);
        const int y = ImageRow(caller, i);
        for (int x = 0; x < row.width; ++x) {
            target.SetRgb(x, y, row.Rgb(x, 0));
        }
    }
    return detail::Succeed(static_cast<int>(caller.count));
}

// Changes the colours of the bitmap selected into a memory context; the stored pixels are indices
// and stay as they are.
UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colours) {
    const Target target = PixelsOf(hdc);
    if (target.bitmap == nullptr || target.window != nullptr || colours == nullptr) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, UINT{0});
    }
    std::vector<RGBQUAD>& table = target.bitmap->Colours();
    // Entries past the table's end are dropped: with 16 entries, start 10 and count 20 set 6,
    // which is also the result.
    const UINT set = start < table.size() ? std::min<UINT>(count, table.size() - start) : 0;
    std::copy(colours, colours + set, table.begin() + start);
    return detail::Succeed(set);
}

// --- Icons ---

namespace {

// Takes over the bitmaps of the parts; callers pass fresh ones, so an icon shares no pixels with
// another handle.
HICON AddIcon(IconParts parts) {
    GdiObject object{ObjectKind::Icon, 0, false};
    object.icon = std::move(parts);
    return static_cast<HICON>(AddObject(TheGdi(), std::move(object)));
}

// The mask cut or widened to the colour's size; widened parts are opaque.
BitmapPtr MaskOfSize(detail::Bitmap& mask, int width, int height) {
    // The mask is not scaled: a 16 x 16 mask for a 32 x 32 colour bitmap covers just the upper
    // left quarter.
    BitmapPtr fitted = detail::Bitmap::Make(width, height, 1, true);
    if (fitted == nullptr) {
        return nullptr;
    }
    const detail::PixelRows from = mask.Rows();
    detail::PixelRows to = fitted->Rows();
    for (int y = 0; y < std::min(height, from.height); ++y) {
        for (int x = 0; x < std::min(width, from.width); ++x) {
            to.SetRgb(x, y, from.Rgb(x, y));
        }
    }
    return fitted;
}

// An icon's hotspot is its centre, so the values passed in count for cursors only. The colour
// bitmap must not be null for an icon.
IconParts MakeParts(BitmapPtr colour, BitmapPtr mask, bool isIcon, DWORD hotX, DWORD hotY) {
    IconParts parts{colour, mask, isIcon, hotX, hotY};
    if (isIcon) {
        parts.hotX = static_cast<DWORD>(colour->Width() / 2);
        parts.hotY = static_cast<DWORD>(colour->Height() / 2);
    }
    return parts;
}

// Both bitmaps get the same requested size, which keeps the mask matched to the colours. Since
// MakeParts works out an icon's hotspot anew, a 32 x 32 icon copied to 16 x 16 moves it from 16 to
// 8.
HICON CopyIcon(const IconParts& icon, int width, int height) {
    BitmapPtr colour = CopyBitmap(*icon.colour, width, height);
    BitmapPtr mask = CopyBitmap(*icon.mask, width, height);
    if (colour == nullptr || mask == nullptr) {
        return detail::FailWith(ERROR_NOT_ENOUGH_MEMORY, HICON{nullptr});
    }
    return detail::Succeed(AddIcon(MakeParts(colour, mask, icon.isIcon, icon.hotX, icon.hotY)));
}

// The alpha bytes of 32-bit rows stored from the bottom, into the fourth
// byte of the bitmap's top-down pixels, where the display takes them from.
void KeepAlpha(const unsigned char* rows, detail::Bitmap& pixels) {
    // Rows of 32-bit pixels need no padding, so a row is exactly width * 4 bytes on both sides.
    // The top row, y 0, is read from the last stored row, height - 1.
    const int width = pixels.Width();
    const int height = pixels.Height();
    for (int y = 0; y < height; ++y) {
        const unsigned char* from = rows + static_cast<size_t>(height - 1 - y) * width * 4;
        uint8_t* to = pixels.Data() + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            to[x * 4 + 3] = from[x * 4 + 3];
        }
    }
}

// One RT_ICON image: a 40-byte header of twice the icon's height, the
// colour rows, then the 1-bit mask rows, both from the bottom.
bool DecodeIconImage(const unsigned char* bytes, size_t size, IconParts& out) {
    // The first four bytes must read as a little-endian 40. The null test comes first, as
    // LoadIconA passes null when no image was found.
    if (bytes == nullptr || size < 40 || bytes[0] != 40 || bytes[1] != 0 || bytes[2] != 0 ||
        bytes[3] != 0) {
        return false;
    }
    int32_t doubled = 0;
    std::memcpy(&doubled, bytes + 8, sizeof doubled);
    // The stored height covers colour and mask rows together: 64 stands for an icon 32 high. An
    // odd or negative value cannot be split that way.
    if (doubled <= 0 || doubled % 2 != 0) {
        return false;
    }
    // DecodeDib needs the real height in the header. Resource bytes are read-only, so the height
    // is halved in a copy.
    std::string header(reinterpret_cast<const char*>(bytes), size);
    const int32_t height = doubled / 2;
    std::memcpy(header.data() + 8, &height, sizeof height);
    detail::Surface colour;
    // Receives the offset just after the colour rows, which is where the mask begins.
    size_t end = 0;
    if (!detail::DecodeDib(reinterpret_cast<const unsigned char*>(header.data()), size, colour,
                           &end)) {
        return false;
    }
    const size_t maskBytes = detail::RowBytes(colour.Width(), 1) * static_cast<size_t>(height);
    BitmapPtr mask = detail::Bitmap::Make(colour.Width(), height, 1, false);
    BitmapPtr pixels = BitmapFromSurface(colour);
    // Compared with the bytes that remain, before the copy below reads them, so a truncated
    // resource is refused.
    if (maskBytes > size - end || mask == nullptr || pixels == nullptr) {
        return false;
    }
    // The mask bitmap was made with rows from the bottom, like the resource, so its bytes are
    // copied without reordering.
    std::memcpy(mask->Data(), bytes + end, maskBytes);
    // Byte 14 is the low byte of the header's bit count. Only 32-bit images store alpha, and their
    // rows begin width * 4 * height bytes before the mask.
    if (header[14] == 32) {
        KeepAlpha(bytes + end - static_cast<size_t>(colour.Width()) * 4 * height, *pixels);
    }
    out = MakeParts(pixels, mask, true, 0, 0);
    return true;
}

// Reads byte by byte, so the address needs no alignment and the host's byte order does not matter.
uint16_t Le16(const unsigned char* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

// The id of the directory entry nearest 32 x 32, the deepest of those; 0
// when the directory is damaged.
WORD PickIcon(const unsigned char* bytes, size_t size) {
    constexpr size_t kHead = 6;
    constexpr size_t kEntry = 14;
    if (bytes == nullptr || size < kHead || Le16(bytes) != 0 || Le16(bytes + 2) != 1) {
        return 0;
    }
    const size_t count = Le16(bytes + 4);
    // Dividing the remaining size avoids an overflowing product: 34 bytes leave room for (34 - 6)
    // / 14 = 2 entries.
    if (count == 0 || count > (size - kHead) / kEntry) {
        return 0;
    }
    WORD best = 0;
    int bestDistance = INT_MAX;
    int bestDepth = -1;
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* entry = bytes + kHead + i * kEntry;
        // The directory stores each side in one byte, where 0 stands for 256.
        const int width = entry[0] != 0 ? entry[0] : 256;
        const int height = entry[1] != 0 ? entry[1] : 256;
        const int distance = std::abs(width - 32) + std::abs(height - 32);
        const int depth = Le16(entry + 6);
        // 16 x 16 and 48 x 48 both have distance 32, so between them the greater depth decides;
        // with equal depth the earlier entry stays.
        if (distance < bestDistance || (distance == bestDistance && depth > bestDepth)) {
            best = Le16(entry + 12);
            bestDistance = distance;
            bestDepth = depth;
        }
    }
    return best;
}

// The pointer refers to the resource's own memory; nothing is copied, and the caller does not free
// it.
const unsigned char* ResourceBytes(HINSTANCE instance, HRSRC resource, size_t& size) {
    size = SizeofResource(instance, resource);
    return static_cast<const unsigned char*>(LockResource(LoadResource(instance, resource)));
}

} // namespace

namespace detail {
namespace {

uint8_t AlphaAt(const PixelRows& rows, int x, int y) {
    // The flip for rows stored from the bottom is done by hand, because the raw bytes are
    // addressed here and not through Rgb.
    const int row = rows.topDown ? y : rows.height - 1 - y;
    return rows.data[rows.Stride() * static_cast<size_t>(row) + static_cast<size_t>(x) * 4 + 3];
}

// A 32-bit image whose fourth bytes are not all 0 carries its own alpha.
bool HasAlpha(const PixelRows& rows) {
    if (rows.bits != 32) {
        return false;
    }
    const size_t bytes = rows.Stride() * static_cast<size_t>(rows.height);
    // Starts at the fourth byte of the first pixel and steps from one pixel to the next. Stopping
    // at the first nonzero byte makes opaque images quick.
    for (size_t i = 3; i < bytes; i += 4) {
        if (rows.data[i] != 0) {
            return true;
        }
    }
    return false;
}

} // namespace

// Builds pixels with alpha in the top byte, from the upper left, row by row. On failure the output
// is left unchanged.
bool IconPictureOf(HICON icon, IconPicture& out) {
    const GdiObject* found = FindKind(icon, ObjectKind::Icon);
    if (found == nullptr) {
        return false;
    }
    const PixelRows rows = std::as_const(*found->icon.colour).Rows();
    const PixelRows mask = std::as_const(*found->icon.mask).Rows();
    const bool alpha = HasAlpha(rows);
    out = {rows.width, rows.height, {}};
    out.pixels.reserve(static_cast<size_t>(rows.width) * static_cast<size_t>(rows.height));
    for (int y = 0; y < rows.height; ++y) {
        for (int x = 0; x < rows.width; ++x) {
            // An image with its own alpha ignores the mask. Otherwise a set mask pixel gives 0 and
            // a clear one 255, so colour 0x102030 becomes 0xFF102030 where the mask is clear. This
            // relies on Rgb leaving the top byte 0.
            const uint32_t a = alpha ? AlphaAt(rows, x, y) : mask.Rgb(x, y) != 0 ? 0u : 255u;
            out.pixels.push_back(a << 24 | rows.Rgb(x, y));
        }
    }
    return true;
}

} // namespace detail

BOOL GetIconInfo(HICON icon, ICONINFO* info) {
    const GdiObject* found = FindKind(icon, ObjectKind::Icon);
    if (found == nullptr || info == nullptr) {
        return FALSE;
    }
    const IconParts& parts = found->icon;
    // The caller receives copies under new handles and has to delete both; the icon's own bitmaps
    // are never exposed. Both copies are made before either is registered, so a failure leaves no
    // handle behind.
    BitmapPtr mask = CopyBitmap(*parts.mask, 0, 0);
    BitmapPtr colour = CopyBitmap(*parts.colour, 0, 0);
    if (mask == nullptr || colour == nullptr) {
        return detail::FailWith(ERROR_NOT_ENOUGH_MEMORY, FALSE);
    }
    *info = {parts.isIcon ? TRUE : FALSE, parts.hotX, parts.hotY, AddBitmap(mask, false),
             AddBitmap(colour, false)};
    return detail::Succeed(TRUE);
}

// Needs two live bitmap objects, mask and colour. They are copied, so the caller still owns the
// originals and may delete them afterwards.
HICON CreateIconIndirect(const ICONINFO* info) {
    const GdiObject* mask = info != nullptr ? FindKind(info->hbmMask, ObjectKind::Bitmap) : nullptr;
    const GdiObject* colour =
        info != nullptr ? FindKind(info->hbmColor, ObjectKind::Bitmap) : nullptr;
    if (mask == nullptr || colour == nullptr) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, HICON{nullptr});
    }
    BitmapPtr colourCopy = CopyBitmap(*colour->bitmap, 0, 0);
    // The colour bitmap sets the size, and the mask is fitted to it, which keeps the rule that
    // both have the same dimensions.
    BitmapPtr maskCopy = colourCopy != nullptr
                             ? MaskOfSize(*mask->bitmap, colourCopy->Width(), colourCopy->Height())
                             : nullptr;
    if (maskCopy == nullptr) {
        return detail::FailWith(ERROR_NOT_ENOUGH_MEMORY, HICON{nullptr});
    }
    return detail::Succeed(AddIcon(
        MakeParts(colourCopy, maskCopy, info->fIcon != FALSE, info->xHotspot, info->yHotspot)));
}

BOOL DestroyIcon(HICON icon) {
    // The kind check keeps this call from erasing a brush, bitmap or region whose handle was
    // passed by mistake.
    if (FindKind(icon, ObjectKind::Icon) == nullptr) {
        return FALSE;
    }
    TheGdi().objects.erase(detail::HandleValue(icon));
    return detail::Succeed(TRUE);
}

// Works in two steps: the group resource is a directory from which PickIcon takes one id, and the
// RT_ICON resource of that id holds the image. Icons come from a module's resources only, so a
// null instance is refused.
HICON LoadIconA(HINSTANCE instance, const char* name) {
    if (instance == nullptr) {
        return detail::FailWith(ERROR_RESOURCE_NAME_NOT_FOUND, HICON{nullptr});
    }
    const HRSRC group = FindResourceA(instance, name, RT_GROUP_ICON);
    if (group == nullptr) {
        return nullptr;
    }
    size_t size = 0;
    const unsigned char* directory = ResourceBytes(instance, group, size);
    const WORD id = PickIcon(directory, size);
    const HRSRC image = id != 0 ? FindResourceA(instance, MAKEINTRESOURCEA(id), RT_ICON) : nullptr;
    // A damaged directory or a missing image leaves bytes null, which DecodeIconImage refuses, so
    // these cases share one error path with damaged image data.
    const unsigned char* bytes = image != nullptr ? ResourceBytes(instance, image, size) : nullptr;
    IconParts parts;
    if (!DecodeIconImage(bytes, size, parts)) {
        detail::DiagnoseOnce("LoadIconA-damaged", "LoadIconA: a damaged icon resource is refused");
        return detail::FailWith(ERROR_INVALID_PARAMETER, HICON{nullptr});
    }
    return detail::Succeed(AddIcon(std::move(parts)));
}

// Copies a bitmap or an icon; 0 for a side keeps the source's. Any other type falls through with a
// null copy and fails.
HANDLE CopyImage(HANDLE image, UINT type, int width, int height, UINT flags) {
    if (width < 0 || height < 0) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, HANDLE{nullptr});
    }
    HANDLE copy = nullptr;
    if (type == IMAGE_BITMAP) {
        const GdiObject* found = FindKind(image, ObjectKind::Bitmap);
        BitmapPtr bitmap = found != nullptr ? CopyBitmap(*found->bitmap, width, height) : nullptr;
        // The flag changes only how the copy is described: marked as a DIB section, it shows its
        // pixel pointer through GetObjectA.
        copy = bitmap != nullptr ? AddBitmap(bitmap, (flags & LR_CREATEDIBSECTION) != 0) : nullptr;
    } else if (type == IMAGE_ICON) {
        const GdiObject* found = FindKind(image, ObjectKind::Icon);
        copy = found != nullptr ? CopyIcon(found->icon, width, height) : nullptr;
    }
    if (copy == nullptr) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, HANDLE{nullptr});
    }
    // The original goes only after the copy exists, so a failed call never costs the caller the
    // image.
    if ((flags & LR_COPYDELETEORG) != 0) {
        type == IMAGE_ICON ? DestroyIcon(static_cast<HICON>(image)) : DeleteObject(image);
    }
    return detail::Succeed(copy);
}

// --- Regions ---

namespace {

// Classifies by the number of rectangles alone, so it depends on the list being in the reduced
// form that the band helpers produce.
int RegionType(const detail::RegionRects& rects) {
    return rects.empty() ? NULLREGION : rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

HRGN AddRegion(detail::RegionRects rects) {
    GdiObject object{ObjectKind::Region, 0, false};
    object.region = std::move(rects);
    return static_cast<HRGN>(AddObject(TheGdi(), std::move(object)));
}

// An empty list gives a rectangle of zeros. Otherwise the box starts from the first rectangle, not
// from zeros, which would wrongly pull the origin into it.
RECT Bounds(const detail::RegionRects& rects) {
    if (rects.empty()) {
        return {};
    }
    RECT box = rects.front();
    for (const RECT& r : rects) {
        box = {std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
               std::max(box.bottom, r.bottom)};
    }
    return box;
}

} // namespace

namespace detail {

// Hands out a copy, so the caller may change its list, or the region itself, without affecting the
// other.
bool RegionRectsOf(HRGN region, RegionRects& out) {
    const GdiObject* found = FindKind(region, ObjectKind::Region);
    if (found == nullptr) {
        return false;
    }
    out = found->region;
    return true;
}

// Replaces the list under the same handle. The caller supplies rectangles already in banded form,
// as they are stored without further work.
bool SetRegionRects(HRGN region, RegionRects rects) {
    GdiObject* found = FindKind(region, ObjectKind::Region);
    if (found == nullptr) {
        return false;
    }
    found->region = std::move(rects);
    return true;
}

int RegionTypeOf(const RegionRects& rects) { return RegionType(rects); }

} // namespace detail

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    // Swapped corners are put in order: left 30 and right 10 become 10 and 30.
    const RECT rect{std::min(left, right), std::min(top, bottom), std::max(left, right),
                    std::max(top, bottom)};
    return detail::Succeed(AddRegion(detail::BandedUnion({rect})));
}

HRGN ExtCreateRegion(const void* transform, DWORD count, const RGNDATA* data) {
    if (transform != nullptr) {
        detail::DiagnoseOnce("ExtCreateRegion-transform",
                             "ExtCreateRegion: transformed regions are not offered");
        return detail::FailWith(ERROR_INVALID_PARAMETER, HRGN{nullptr});
    }
    // The length is compared with the header's size before any header field is read. The rectangle
    // count is then checked by division, so a huge count cannot overflow a product and pass.
    if (data == nullptr || count < sizeof(RGNDATAHEADER) ||
        data->rdh.dwSize != sizeof(RGNDATAHEADER) || data->rdh.iType != RDH_RECTANGLES ||
        data->rdh.nCount > (count - sizeof(RGNDATAHEADER)) / sizeof(RECT)) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, HRGN{nullptr});
    }
    std::vector<RECT> rects(data->rdh.nCount);
    if (!rects.empty()) {
        std::memcpy(rects.data(),
                    reinterpret_cast<const unsigned char*>(data) + sizeof(RGNDATAHEADER),
                    rects.size() * sizeof(RECT));
    }
    // The caller's rectangles may overlap or come in any order, so they go through BandedUnion
    // before being stored.
    return detail::Succeed(AddRegion(detail::BandedUnion(rects)));
}

int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
    // The operands are copied out before the destination is written, so dest may be the same
    // region as a or b.
    detail::RegionRects first;
    detail::RegionRects second;
    // The destination must already exist, as its contents are replaced and no handle is made. A
    // plain copy never looks at b, which may then be null.
    if (mode < RGN_AND || mode > RGN_COPY || FindKind(dest, ObjectKind::Region) == nullptr ||
        !detail::RegionRectsOf(a, first) ||
        (mode != RGN_COPY && !detail::RegionRectsOf(b, second))) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, ERROR);
    }
    detail::RegionRects result =
        mode == RGN_COPY ? std::move(first) : detail::CombineBanded(first, second, mode);
    // Taken before the move below empties the list.
    const int type = RegionType(result);
    detail::SetRegionRects(dest, std::move(result));
    return detail::Succeed(type);
}

BOOL PtInRegion(HRGN region, int x, int y) {
    const GdiObject* found = FindKind(region, ObjectKind::Region);
    if (found == nullptr) {
        return FALSE;
    }
    const bool inside = std::any_of(found->region.begin(), found->region.end(), [&](const RECT& r) {
        // Left and top belong to the rectangle, right and bottom do not: one from 0 to 10 contains
        // 9 but not 10.
        return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    });
    return detail::Succeed(inside ? TRUE : FALSE);
}

DWORD GetRegionData(HRGN region, DWORD count, RGNDATA* data) {
    const GdiObject* found = FindKind(region, ObjectKind::Region);
    if (found == nullptr) {
        return 0;
    }
    const detail::RegionRects& rects = found->region;
    const size_t rectBytes = rects.size() * sizeof(RECT);
    // Two rectangles of 16 bytes after a 32-byte header need 64 bytes.
    const size_t needed = sizeof(RGNDATAHEADER) + rectBytes;
    // Without a buffer the call reports the size to allocate; the caller then calls again with a
    // buffer of at least that size.
    if (data == nullptr) {
        return detail::Succeed(static_cast<DWORD>(needed));
    }
    if (count < needed) {
        return detail::FailWith(ERROR_INSUFFICIENT_BUFFER, DWORD{0});
    }
    data->rdh = {sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(rects.size()),
                 static_cast<DWORD>(rectBytes), Bounds(rects)};
    if (!rects.empty()) {
        std::memcpy(reinterpret_cast<unsigned char*>(data) + sizeof(RGNDATAHEADER), rects.data(),
                    rectBytes);
    }
    return detail::Succeed(count);
}

// An empty region is not an error: it gives a box of zeros and NULLREGION, while ERROR means a bad
// handle or a null box.
int GetRgnBox(HRGN region, RECT* box) {
    const GdiObject* found = FindKind(region, ObjectKind::Region);
    if (found == nullptr || box == nullptr) {
        return ERROR;
    }
    *box = Bounds(found->region);
    return detail::Succeed(RegionType(found->region));
}

} // namespace plat
