/*
 * Checks the window tree and the system services around it: sibling order, titles, deferred moves,
 * waiting, environment strings, folders, global memory, resources, character conversion and child
 * processes. The window tests run on the WindowTest fixture and read TheRecording() where messages
 * matter. The others use plain TEST and need no window, so those that touch shared state take care
 * of it themselves, for instance by clearing the resources at both ends.
 */
#include "platform/windowtree.h"
#include "WindowTestSupport.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/gdi.h"
#include "platform/memory.h"
#include "platform/process.h"
#include "platform/resources.h"
#include "platform/test.h"
#include "support/TempDir.h"

#include <cstring>
#include <filesystem>

namespace plat::test {
namespace {

using WindowTreeTest = WindowTest;

TEST_F(WindowTreeTest, ChildrenByIdAndWindowsInCreationOrder) {
    RegisterRecordingClass();
    const HWND first = MakeWindow(0);
    const HWND second = MakeWindow(0);
    const HWND a = MakeWindow(WS_CHILD, 10, 10, first);
    // MakeWindow takes no id, so it is set afterwards.
    SetWindowLongPtrA(a, GWLP_ID, 5);
    const HWND b = MakeWindow(WS_CHILD, 10, 10, first);
    SetWindowLongPtrA(b, GWLP_ID, 6);
    EXPECT_EQ(GetDlgItem(first, 6), b);
    EXPECT_EQ(GetDlgItem(first, 7), nullptr);
    EXPECT_EQ(GetDlgCtrlID(a), 5);
    EXPECT_EQ(GetWindow(first, GW_CHILD), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetWindow(b, GW_HWNDPREV), a);
    // Top-level windows are siblings of each other, in the order they were made.
    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);

    std::vector<HWND> seen;
    // The list travels through lParam, because a lambda with a capture would not convert to the
    // callback type. Returning TRUE keeps the enumeration going.
    EnumWindows(
        [](HWND hwnd, LPARAM lParam) {
            reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&seen));
    // Only top-level windows are listed; the children a and b do not appear.
    EXPECT_EQ(seen, (std::vector<HWND>{first, second}));
}

TEST_F(WindowTreeTest, TextsGoThroughTheDefaultProcedure) {
    RegisterRecordingClass();
    const HWND hwnd = MakeWindow(0);
    EXPECT_TRUE(SetWindowTextA(hwnd, "Hello there"));
    EXPECT_EQ(GetWindowTextLengthA(hwnd), 11);
    char small[6];
    // Six bytes hold five characters and the terminator. The result counts the characters copied,
    // without the terminator.
    EXPECT_EQ(GetWindowTextA(hwnd, small, sizeof small), 5);
    EXPECT_STREQ(small, "Hello");
    EXPECT_EQ(FindWindowA(kTestClass, "Hello there"), hwnd);
    const std::vector<UINT> messages = TheRecording().Messages();
    // The title is set by sending WM_SETTEXT. The recording procedure has no answer for it and
    // passes it to DefWindowProcA, which stores the text.
    EXPECT_NE(std::find(messages.begin(), messages.end(), WM_SETTEXT), messages.end());
}

TEST_F(WindowTreeTest, DeferredMovesApplyInOrderAtTheEnd) {
    RegisterRecordingClass();
    const HWND hwnd = MakeWindow(0);
    HDWP batch = BeginDeferWindowPos(2);
    // The batch handle is taken anew from each call, as adding a move may return a different one.
    batch = DeferWindowPos(batch, hwnd, nullptr, 5, 5, 30, 30, SWP_NOZORDER);
    batch = DeferWindowPos(batch, hwnd, nullptr, 7, 8, 40, 40, SWP_NOZORDER);
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    // Nothing has moved yet: the moves are only collected. At the end both are applied in order,
    // so the second one, to 7, 8, decides.
    EXPECT_NE(rect.left, 7);
    EXPECT_TRUE(EndDeferWindowPos(batch));
    GetWindowRect(hwnd, &rect);
    EXPECT_EQ(rect.left, 7);
    EXPECT_EQ(rect.top, 8);
    // The batch was used up by the first call.
    EXPECT_FALSE(EndDeferWindowPos(batch));
}

TEST_F(WindowTreeTest, WaitingForInputMovesTheFakeClock) {
    const FakeClock clock(0);
    // Nothing is queued, so the wait runs out at once in real time, while the fake clock goes
    // forward by the whole 250.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 250, QS_ALLINPUT), WAIT_TIMEOUT);
    EXPECT_EQ(GetTickCount(), 250u);
    RegisterRecordingClass();
    PostMessageA(MakeWindow(0), WM_USER, 0, 0);
    // A waiting message ends the wait immediately, and the clock stays at 250. With no handles to
    // wait for, the message counts as object 0.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 250, QS_ALLINPUT), WAIT_OBJECT_0);
    EXPECT_EQ(GetTickCount(), 250u);
    // One handle is announced, but there is no array to read it from.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, nullptr, FALSE, 0, QS_ALLINPUT), WAIT_FAILED);
    MSG msg{};
    EXPECT_FALSE(CallMsgFilterA(&msg, -1));
}

TEST(Folders, ExpandEnvironmentStrings) {
    const quarnel::test::ScopedEnv value("QUARNEL_X", "ex");
    struct Case {
        const char* text;
        const char* expected;
    };
    // An unknown name stays as written, percent signs included, and so does a single percent sign.
    // In the fourth row the first two signs enclose an empty name, so the first is kept and the
    // second opens %QUARNEL_X%, which gives %ex.
    const Case cases[] = {{"%QUARNEL_X%/y", "ex/y"},
                          {"a%QUARNEL_UNKNOWN%b", "a%QUARNEL_UNKNOWN%b"},
                          {"100%", "100%"},
                          {"%%QUARNEL_X%", "%ex"},
                          {"%QUARNEL_X%%QUARNEL_X%", "exex"}};
    for (const Case& c : cases) {
        char out[64];
        // The result counts the terminator, so "ex/y" gives 5.
        EXPECT_EQ(ExpandEnvironmentStringsA(c.text, out, sizeof out), std::strlen(c.expected) + 1);
        EXPECT_STREQ(out, c.expected);
    }
    // Filled with z to show that a buffer that is too small is left alone; the call only reports
    // the 5 bytes it needs.
    char tiny[3] = {'z', 'z', 'z'};
    EXPECT_EQ(ExpandEnvironmentStringsA("%QUARNEL_X%/y", tiny, sizeof tiny), 5u);
    EXPECT_EQ(tiny[0], 'z');
}

TEST(Folders, DirectoriesAndAttributes) {
    const quarnel::test::TempDir root;
    const std::string folder = root.File("made");
    EXPECT_EQ(GetFileAttributesA(folder.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    EXPECT_EQ(GetFileAttributesA(folder.c_str()) & FILE_ATTRIBUTE_DIRECTORY,
              FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(CreateDirectoryA(folder.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // Only the last folder of a path is made. As its parent is missing, the error speaks of the
    // path and not of the file.
    EXPECT_FALSE(CreateDirectoryA(root.File("no/such").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST(GlobalMemory, MoveableBlocksAreLockedThroughTheirHandle) {
    const MemorySeams seams;
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 8);
    ASSERT_NE(block, nullptr);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    // The handle of a moveable block is not its address, so the bytes are reached only through
    // GlobalLock.
    EXPECT_NE(static_cast<void*>(bytes), block);
    EXPECT_EQ(bytes[7], 0);
    bytes[0] = 42;
    // FALSE is the normal result here: it says that the lock count has dropped to zero.
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GlobalSize(block), 8u);
    EXPECT_EQ(GlobalReAlloc(block, 4096, GMEM_ZEROINIT), block);
    // The handle stays the same when the block grows, but its address may change, so the block is
    // locked again. The old content is kept and the added bytes are zero.
    bytes = static_cast<unsigned char*>(GlobalLock(block));
    EXPECT_EQ(bytes[0], 42);
    EXPECT_EQ(bytes[4095], 0);
    GlobalUnlock(block);
    EXPECT_EQ(GlobalSize(block), 4096u);
    // Both allocations went through the counted path.
    EXPECT_EQ(seams.Allocations().size(), 2u);
    // Null means that the block was freed.
    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(GlobalSize(block), 0u);
    void* fixed = GlobalAlloc(GMEM_FIXED, 16);
    // For a fixed block the handle is the address itself.
    EXPECT_EQ(GlobalLock(fixed), fixed);
    EXPECT_EQ(GlobalSize(fixed), 16u);
    GlobalFree(fixed);
}

TEST(Resources, RegisteredResourcesByNumberOrName) {
    const HMODULE self = GetModuleHandleA(nullptr);
    ClearResources();
    RegisterResource(self, RT_BITMAP, MAKEINTRESOURCEA(7), 0x0407, "german");
    RegisterResource(self, "Custom", "Splash", 0, "bytes");
    // FindResourceExA takes the type before the name, while FindResourceA below takes the name
    // before the type.
    const HRSRC german = FindResourceExA(self, RT_BITMAP, MAKEINTRESOURCEA(7), 0x0407);
    ASSERT_NE(german, nullptr);
    // The language has to match here; FindResourceA names none and finds the entry anyway.
    EXPECT_EQ(FindResourceExA(self, RT_BITMAP, MAKEINTRESOURCEA(7), 0x0409), nullptr);
    EXPECT_EQ(FindResourceA(self, MAKEINTRESOURCEA(7), RT_BITMAP), german);
    // Both the name and the type are matched without regard to case.
    const HRSRC named = FindResourceA(self, "SPLASH", "custom");
    ASSERT_NE(named, nullptr);
    // The data has no terminator of its own, so the string is built with the resource's size.
    EXPECT_EQ(std::string(static_cast<const char*>(LockResource(LoadResource(self, named))),
                          SizeofResource(self, named)),
              "bytes");
    EXPECT_EQ(FindResourceA(nullptr, "Splash", "Custom"), nullptr);
    ClearResources();
    EXPECT_EQ(FindResourceA(self, "Splash", "Custom"), nullptr);
}

TEST(Resources, WideTextInTheAnsiCodePage) {
    const char16_t wide[] = u"A\u00E9\u20AC";
    char out[8] = {};
    BOOL usedDefault = FALSE;
    // A length of -1 converts up to and including the terminator, and an output size of 0 only
    // asks for the space needed: three characters and the terminator make 4.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr), 4);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, out, sizeof out, nullptr, &usedDefault), 4);
    // The euro sign has no place in this code page, so it becomes a question mark and sets
    // usedDefault; the accented letter becomes the single byte E9.
    EXPECT_STREQ(out, "A\xE9?");
    EXPECT_TRUE(usedDefault);
    // Three characters do not fit into 2 bytes, so the call fails instead of cutting the text.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, 3, out, 2, nullptr, nullptr), 0);
}

TEST(Processes, ExitCodesAndSignals) {
    const int ok = Spawn("/bin/true", {"true"}, "", true);
    ASSERT_NE(ok, 0);
    DWORD code = 0;
    // The child may still be running, so the code is asked for until it is final. The assertion
    // ends the test if a query fails.
    do {
        ASSERT_TRUE(GetExitCodeProcess(ok, 1, &code));
    } while (code == STILL_ACTIVE);
    EXPECT_EQ(code, 0u);
    EXPECT_FALSE(GetExitCodeProcess(ok, 0, &code));
    // No search path: a bare name is taken in the current folder.
    EXPECT_EQ(Spawn("true", {"true"}, "", false), 0);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

} // namespace
} // namespace plat::test

namespace plat::test {
namespace {

TEST_F(WindowTreeTest, BitmapResourcesAreStretchBltSources) {
    RegisterRecordingClass();
    const HWND hwnd = MakeWindow(0, 4, 2);
    // 2 x 1 at 8 bits: palette entries 0 green, 1 white; pixels 1, 0.
    std::string dib(40, '\0');
    // The fourth word packs two 16-bit fields, 1 plane and 8 bits per pixel. The 2 near the end is
    // the number of palette entries.
    const uint32_t header[10] = {40, 2, 1, 1u | 8u << 16, 0, 0, 0, 0, 2, 0};
    std::memcpy(dib.data(), header, 40);
    // The lengths are given because the data contains zero bytes. Palette entries are stored as
    // blue, green, red and a spare byte, and the row of two pixels is padded to four bytes.
    dib += std::string("\x00\xFF\x00\x00\xFF\xFF\xFF\x00", 8) + std::string("\x01\x00\x00\x00", 4);
    const HMODULE self = GetModuleHandleA(nullptr);
    RegisterResource(self, RT_BITMAP, MAKEINTRESOURCEA(3), 0, dib);
    // One byte short of its pixel row, so loading it has to fail; number 5 was not registered at
    // all.
    RegisterResource(self, RT_BITMAP, MAKEINTRESOURCEA(4), 0, dib.substr(0, dib.size() - 1));
    EXPECT_EQ(LoadBitmapA(self, MAKEINTRESOURCEA(4)), nullptr);
    EXPECT_EQ(LoadBitmapA(self, MAKEINTRESOURCEA(5)), nullptr);
    const HBITMAP bitmap = LoadBitmapA(self, MAKEINTRESOURCEA(3));
    ASSERT_NE(bitmap, nullptr);
    BITMAP size{};
    EXPECT_EQ(GetObjectA(bitmap, sizeof size, &size), static_cast<int>(sizeof size));
    EXPECT_EQ(size.bmWidth, 2);
    EXPECT_EQ(size.bmHeight, 1);
    const HDC dc = GetDC(hwnd);
    const HDC source = CreateCompatibleDC(dc);
    // A bitmap can be selected only into a memory context, not into that of a window.
    EXPECT_EQ(SelectObject(dc, bitmap), nullptr);
    SelectObject(source, bitmap);
    // Doubles both directions, so each source pixel covers a block of 2 x 2.
    EXPECT_TRUE(StretchBlt(dc, 0, 0, 4, 2, source, 0, 0, 2, 1, SRCCOPY));
    // Deleted before the bitmap, which is still selected into it.
    DeleteDC(source);
    ReleaseDC(hwnd, dc);
    DeleteObject(bitmap);
    const SurfacePixels pixels = Surface(hwnd);
    // Column 1 comes from the first source pixel, entry 1, which is white; column 2 comes from the
    // second, entry 0, which is green. The mask leaves the top byte out.
    EXPECT_EQ(pixels.At(1, 1) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(pixels.At(2, 0) & 0xFFFFFF, 0x00FF00u);
    ClearResources();
}

} // namespace
} // namespace plat::test
