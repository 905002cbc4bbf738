/*
 * Tests which icon a window shows on the display, and with what pixels. The fixture registers a 2
 * x 2 icon as a resource, loads it and makes a window whose class carries it; WindowIcon then
 * reads back what is shown. A big icon set by message is shown rather than the class's small one,
 * and so is the class's main icon.
 */
#include "WindowTestSupport.h"

#include "platform/resources.h"
#include "support/GdiTestObjects.h"

#include <vector>

namespace plat::test {
namespace {

using quarnel::test::RegisterIcon32;

constexpr const char* kIconClass = "IconClass";
// One entry for each of the four pixels; true would mark a pixel as clear in the mask.
const std::vector<bool> kOpaque(4, false);

class WindowIcons : public WindowResourceTest {
protected:
    // An icon group of one 2 x 2 image, loaded.
    HICON Icon(uint16_t id, const std::vector<uint32_t>& pixels, const std::vector<bool>& clear) {
        RegisterIcon32(m_Self, id, id, 2, 2, pixels, clear);
        return LoadIconA(m_Self, MAKEINTRESOURCEA(id));
    }

    HWND WindowOfClass(HICON icon, HICON smallIcon, DWORD style = WS_CAPTION) {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcA;
        wc.hIcon = icon;
        wc.hIconSm = smallIcon;
        wc.lpszClassName = kIconClass;
        // A class keeps the icons it was registered with, so it is registered anew for each
        // window. Unregistering fails while a window of the class exists, so callers destroy the
        // earlier one first.
        UnregisterClassA(kIconClass, nullptr);
        RegisterClassExA(&wc);
        return CreateWindowExA(0, kIconClass, "", style, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                               nullptr);
    }
};

TEST_F(WindowIcons, TheClassIconIsOnTheDisplayWindowWithItsAlphaOrItsMask) {
    // Pixels that carry alpha are shown unchanged. Where alpha is zero throughout, the mask
    // supplies it: 0x102030 is not clear and becomes 0xFF102030, while 0x405060 is clear and stays
    // 0x00405060.
    const struct {
        const char* name;
        std::vector<uint32_t> pixels;
        std::vector<bool> clear;
        std::vector<uint32_t> shown;
    } cases[] = {
        {"32 bits with alpha",
         {0xFF102030, 0x80405060, 0x00708090, 0xFFA0B0C0},
         {false, false, true, false},
         {0xFF102030, 0x80405060, 0x00708090, 0xFFA0B0C0}},
        {"no alpha: the mask",
         {0x102030, 0x405060, 0x708090, 0xA0B0C0},
         {false, true, false, true},
         {0xFF102030, 0x00405060, 0xFF708090, 0x00A0B0C0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND hwnd = WindowOfClass(Icon(106, c.pixels, c.clear), nullptr);
        ASSERT_NE(hwnd, nullptr);
        const SurfacePixels shown = WindowIcon(hwnd);
        EXPECT_EQ(shown.width, 2);
        EXPECT_EQ(shown.height, 2);
        EXPECT_EQ(shown.pixels, c.shown);
        DestroyWindow(hwnd);
    }
}

TEST_F(WindowIcons, SetIconComesBeforeTheClassIconAndSmallIconsStandIn) {
    // Each icon is one flat colour ending in 1, 2 or 3, so the first pixel is enough to tell which
    // is shown.
    const HICON classIcon = Icon(1, {0xFF000001, 0xFF000001, 0xFF000001, 0xFF000001}, kOpaque);
    const HICON big = Icon(2, {0xFF000002, 0xFF000002, 0xFF000002, 0xFF000002}, kOpaque);
    const HICON small = Icon(3, {0xFF000003, 0xFF000003, 0xFF000003, 0xFF000003}, kOpaque);
    const HWND hwnd = WindowOfClass(nullptr, small);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(WindowIcon(hwnd).pixels.at(0), 0xFF000003u);

    // WM_SETICON returns the icon it replaces: none here, and the big one when it is taken away
    // below.
    EXPECT_EQ(SendMessageA(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big)), 0);
    EXPECT_EQ(WindowIcon(hwnd).pixels.at(0), 0xFF000002u);
    EXPECT_EQ(SendMessageA(hwnd, WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(big));
    // ICON_SMALL reports only an icon set for it, so the class's small icon does not count, while
    // ICON_SMALL2 falls back to the big one.
    EXPECT_EQ(SendMessageA(hwnd, WM_GETICON, ICON_SMALL, 0), 0);
    EXPECT_EQ(SendMessageA(hwnd, WM_GETICON, ICON_SMALL2, 0), reinterpret_cast<LRESULT>(big));
    EXPECT_EQ(SendMessageA(hwnd, WM_SETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(big));
    // An unknown kind of icon is ignored, so the window still shows the class's small icon it went
    // back to when the big one was removed.
    EXPECT_EQ(SendMessageA(hwnd, WM_SETICON, 7, reinterpret_cast<LPARAM>(big)), 0);
    EXPECT_EQ(WindowIcon(hwnd).pixels.at(0), 0xFF000003u);
    DestroyWindow(hwnd);

    // A class icon comes before a small one; a child window shows none.
    const HWND withBoth = WindowOfClass(classIcon, small);
    EXPECT_EQ(WindowIcon(withBoth).pixels.at(0), 0xFF000001u);
    const HWND child = CreateWindowExA(0, kIconClass, "", WS_CHILD, 0, 0, 5, 5, withBoth, nullptr,
                                       nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(WindowIcon(child).pixels.empty());
}

} // namespace
} // namespace plat::test
