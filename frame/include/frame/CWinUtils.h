#pragma once

// Free-standing operations of the window layer: finding windows, greyed
// and masked icons, regions from bitmaps, string and version resources, system versions, starting
// programs, folder chains, waiting while messages flow, and device-independent bitmaps in global
// memory. They keep no state.

#include "foundation/MemoryStream.h"
#include "grafik/ImageData.h"
#include "platform/gdi.h"
#include "platform/memory.h"
#include "platform/resources.h"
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

using plat::BI_BITFIELDS;
using plat::BI_RGB;
using plat::BITMAPINFOHEADER;

class CWinUtils {
public:
    // The first top-level window whose title contains `text`.
    static plat::HWND FindWindowByTitlePart(const char* text);

    // A copy of the icon whose non-black pixels are grey (128 when flat);
    // null when its parts cannot be read or made.
    static plat::HICON CreateGreyIcon(plat::HICON icon, bool flat);
    // A 1-bit mask (1 where the bitmap has the transparent colour) and a
    // DIB-section copy of the bitmap with those pixels black; always 1.
    static int CreateIconParts(plat::HDC hdc, plat::HBITMAP bitmap, plat::ICONINFO* info,
                               plat::COLORREF transparent);
    static plat::HICON CreateIconFromBitmap(plat::HDC hdc, plat::HBITMAP bitmap,
                                            plat::COLORREF transparent);
    // The runs of each row whose raw 32-bit pixel (0x00RRGGBB) is not
    // `colour`; null for a null bitmap or when its pixels cannot be read.
    static plat::HRGN CreateRegionFromBitmap(plat::HBITMAP bitmap, plat::COLORREF colour);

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
    // A read stream over the resource's bytes; an empty, closed stream when
    // there is no such resource.
    static VQ::IO::MemoryStream OpenResourceStream(plat::HMODULE module, const char* name,
                                                   const char* type);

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
    // The desktop's folder dialog (zenity, else kdialog): the chosen
    // folder with a backslash at its end, "" when cancelled, when the
    // answer is no folder, or (with a log line) when there is no desktop
    // or no dialog program.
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
