#pragma once

// Free-standing operations of the window layer: finding windows, string
// and version resources, system versions, starting programs, folder
// chains, waiting while messages flow, and device-independent bitmaps in
// global memory. They keep no state.

#include "grafik/ImageData.h"
#include "platform/memory.h"
#include "platform/windowtypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Brakko {

using HRESULT = int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);

// The 40-byte DIB header (the 12-byte core header has 16-bit width,
// height, planes and bit count).
struct BITMAPINFOHEADER {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};
inline constexpr uint32_t BI_RGB = 0;
inline constexpr uint32_t BI_BITFIELDS = 3;

class CWinUtils {
public:
    // The first top-level window whose title contains `text`.
    static plat::HWND FindWindowByTitlePart(const char* text);

    // Entry `index` (0 to 15) of a string-table block: each entry a 16-bit
    // length and that many UTF-16 units, in the ANSI code page; "" when the
    // block ends first.
    static std::string StringTableEntry(const void* block, size_t size, unsigned index);
    static std::string LoadStringForLanguage(plat::UINT id, plat::WORD language);
    // In the user's language, else in language 0.
    static std::string LoadString(plat::UINT id);

    // version[0] the low word, version[1] the high word of the file version.
    static HRESULT GetFileVersion(const char* fileName, plat::DWORD* version);
    static uint64_t MakeVersion(uint16_t a, uint16_t b, uint16_t c, uint16_t d);
    // 1, 0 or -1: high words first.
    static int CompareVersion(plat::DWORD low1, plat::DWORD high1, plat::DWORD low2,
                              plat::DWORD high2);
    // The "FileVersion" texts of the RT_VERSION resource; a part whose
    // separator is missing leaves it and the later outputs as they were.
    static bool GetResourceFileVersion(plat::HMODULE module, plat::UINT id, int* major, int* minor,
                                       int* build, int* revision);
    static std::string RemoveChar(const std::string& text, char c);

    static int GetWindowsVersion();
    static int GetInternetExplorerVersion();
    static int GetDirectXVersion();
    // Effective root.
    static bool IsUserAdmin();

    // The program is the first token of the line (quoted or up to a
    // blank), run without a shell in its own folder with the line split
    // into its arguments.
    static bool StartProcess(const char* commandLine, int show);
    // Waits, dispatching messages, until the program ends; the exit code
    // (128 + the signal of a killed one).
    static bool RunProcessAndWait(const char* commandLine, plat::DWORD* exitCode, int show);
    // Makes every missing folder along the path; the working folder stays.
    static bool CreateSubDir(const char* path);
    // No folder dialog here: "" as when cancelled.
    static std::string BrowseForFolder(plat::HWND owner, const char* title);
    // False when WM_QUIT came (posted again), true when the time is up.
    static bool WaitWithMessages(plat::DWORD ms);

    static int DIBColorCount(const void* header);
    static int DIBPaletteSize(const void* header);
    // An empty image, with one log line, for anything but a sound DIB.
    static VQ::Graphic::ImageData CreateImageFromHDIB(plat::HGLOBAL dib);
    // A moveable block the caller owns, or null.
    static plat::HGLOBAL CreateHDIBFromImage(const VQ::Graphic::ImageData& image);
};

} // namespace Brakko
