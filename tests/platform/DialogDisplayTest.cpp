// What the display is given of a dialog after each change a user or the
// program makes:
// read back from the top-level window's OpenGL context before the swap, not
// composed from the windows' surfaces. A change shows by the next picture,
// within the controls it concerns, and that picture is the window's image.

#include "ControlTestSupport.h"

#include "platform/focus.h"
#include "platform/gl.h"
#include "platform/test.h"
#include "platform/windowstate.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace plat::test {
namespace {

using quarnel::test::Picture;

constexpr unsigned kGlViewport = 0x0BA2;
constexpr unsigned kGlBgra = 0x80E1;
constexpr unsigned kGlUnsignedByte = 0x1401;

// The last picture each top-level window gave the display.
std::map<HWND, Picture>& Displayed() {
    static std::map<HWND, Picture> displayed;
    return displayed;
}

void ReadBackPresent(HWND hwnd) {
    using GetIntegers = void (*)(unsigned, int*);
    using ReadPixels = void (*)(int, int, int, int, unsigned, unsigned, void*);
    const auto getIntegers = reinterpret_cast<GetIntegers>(GLGetProc("glGetIntegerv"));
    const auto readPixels = reinterpret_cast<ReadPixels>(GLGetProc("glReadPixels"));
    if (getIntegers == nullptr || readPixels == nullptr) {
        return;
    }
    int viewport[4] = {};
    getIntegers(kGlViewport, viewport);
    const int width = viewport[2];
    const int height = viewport[3];
    std::vector<uint32_t> bottomUp(static_cast<size_t>(width) * height);
    readPixels(0, 0, width, height, kGlBgra, kGlUnsignedByte, bottomUp.data());
    Picture picture{width, height, {}};
    for (int y = height - 1; y >= 0; --y) {
        const auto row = bottomUp.begin() + static_cast<ptrdiff_t>(y) * width;
        picture.pixels.insert(picture.pixels.end(), row, row + width);
    }
    Displayed()[hwnd] = std::move(picture);
}

// Dialogs whose displayed pictures are kept; time stands still, so the
// caret does not blink.
class DisplayedDialogs : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Displayed().clear();
        ObservePresents(ReadBackPresent);
    }
    void TearDown() override {
        ObservePresents(nullptr);
        WindowTest::TearDown();
    }

    FakeClock m_Clock{0};
};

// An item's rectangle in the dialog's picture, whose top left corner is the
// client area's (the dialog's frame is the display's).
RECT PlaceOf(HWND dialog, int id) {
    RECT rect{};
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    POINT corner{rect.left, rect.top};
    ScreenToClient(dialog, &corner);
    return {corner.x, corner.y, corner.x + rect.right - rect.left,
            corner.y + rect.bottom - rect.top};
}

bool Inside(const RECT& rect, int x, int y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// The pixels that differ, outside every rectangle given; -1 when the
// pictures have different sizes.
int ChangedOutside(const Picture& before, const Picture& after, const std::vector<RECT>& places) {
    if (before.width != after.width || before.height != after.height) {
        return -1;
    }
    int outside = 0;
    for (int y = 0; y < after.height; ++y) {
        for (int x = 0; x < after.width; ++x) {
            const bool allowed = std::any_of(places.begin(), places.end(),
                                             [&](const RECT& r) { return Inside(r, x, y); });
            outside += !allowed && before.At(x, y) != after.At(x, y);
        }
    }
    return outside;
}

int ChangedWithin(const Picture& before, const Picture& after, const RECT& place) {
    int within = 0;
    for (int y = place.top; y < place.bottom; ++y) {
        for (int x = place.left; x < place.right; ++x) {
            within += before.At(x, y) != after.At(x, y);
        }
    }
    return within;
}

bool SamePixels(const Picture& a, const Picture& b) { return ChangedOutside(a, b, {}) == 0; }

struct ChangeCase {
    const char* name;
    int focusFirst;
    // What the user does to the dialog.
    void (*act)(HWND dialog);
    // The items whose pictures change; the first must.
    std::vector<int> concerned;
};

void ClickOn(HWND dialog, int id) {
    const POINT centre = CentreOf(dialog, id);
    Click(dialog, centre.x, centre.y);
}

TEST_F(DisplayedDialogs, EveryChangeReachesTheDisplayWithinTheControlsItConcerns) {
    const std::string bytes = SampleDialogBytes();
    const ChangeCase cases[] = {
        // The click takes the focus from the edit, whose caret goes.
        {"a click on a check box ticks it",
         kNameEdit,
         [](HWND dialog) { ClickOn(dialog, kSoundCheck); },
         {kSoundCheck, kNameEdit}},
        {"a click on an auto radio button moves the dot from its partner",
         kSoundCheck,
         [](HWND dialog) { ClickOn(dialog, kEasyRadio); },
         {kEasyRadio, kHardRadio, kSoundCheck}},
        {"Space on the focused check box ticks it",
         kMusicCheck,
         [](HWND dialog) { Press(dialog, kScanSpace); },
         {kMusicCheck}},
        {"Down in the list box selects the next row",
         kLevelList,
         [](HWND dialog) { Press(dialog, kScanDown); },
         {kLevelList}},
        {"Down past the last row shown scrolls the list and moves its bar",
         kLevelList,
         [](HWND dialog) {
             for (int row = 0; row < 4; ++row) {
                 Press(dialog, kScanDown);
             }
         },
         {kLevelList}},
        {"Tab moves the focus frame to the next item",
         kSoundCheck,
         [](HWND dialog) { Press(dialog, kScanTab); },
         {kMusicCheck, kSoundCheck}},
        {"Tab onto a push button moves the default frame with the focus",
         IDOK,
         [](HWND dialog) { Press(dialog, kScanTab); },
         {IDCANCEL, IDOK}},
        {"typing into the edit shows the text and the caret after it",
         kNameEdit,
         [](HWND dialog) { InjectText(dialog, "b"); },
         {kNameEdit}},
        {"a disabled item is drawn grey",
         kMusicCheck,
         [](HWND dialog) { EnableWindow(GetDlgItem(dialog, kSoundCheck), FALSE); },
         {kSoundCheck}},
        {"a hidden item leaves the picture",
         kSoundCheck,
         [](HWND dialog) { ShowWindow(GetDlgItem(dialog, kMusicCheck), SW_HIDE); },
         {kMusicCheck}},
        {"a destroyed item leaves the picture",
         kSoundCheck,
         [](HWND dialog) { DestroyWindow(GetDlgItem(dialog, kMusicCheck)); },
         {kMusicCheck}},
        {"a moved item is drawn at its new place only",
         kSoundCheck,
         [](HWND dialog) {
             const RECT place = PlaceOf(dialog, kMusicCheck);
             SetWindowPos(GetDlgItem(dialog, kMusicCheck), nullptr, place.left + 40, place.top, 0,
                          0, SWP_NOSIZE | SWP_NOZORDER);
         },
         {kMusicCheck}},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND dialog = FilledDialog(bytes);
        ASSERT_NE(dialog, nullptr);
        SetFocus(GetDlgItem(dialog, c.focusFirst));
        Pump(dialog);
        ASSERT_EQ(Displayed().count(dialog), 1u);
        const Picture before = Displayed()[dialog];
        RECT client{};
        GetClientRect(dialog, &client);
        ASSERT_EQ(before.width, client.right);
        EXPECT_TRUE(SamePixels(before, PictureOf(dialog)));

        // Where the items are before and after: one may move or go.
        std::vector<RECT> places;
        for (const int id : c.concerned) {
            places.push_back(PlaceOf(dialog, id));
        }
        c.act(dialog);
        Pump(dialog);
        const Picture after = Displayed()[dialog];
        EXPECT_TRUE(SamePixels(after, PictureOf(dialog)));
        EXPECT_GT(ChangedWithin(before, after, places.front()), 0);
        for (const int id : c.concerned) {
            if (GetDlgItem(dialog, id) != nullptr) {
                places.push_back(PlaceOf(dialog, id));
            }
        }
        EXPECT_EQ(ChangedOutside(before, after, places), 0);
        DestroyWindow(dialog);
        Displayed().clear();
    }
}

} // namespace
} // namespace plat::test
