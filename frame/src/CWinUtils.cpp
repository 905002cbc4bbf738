/*
 * Gathers Windows helpers for version checks, string resources, child processes, folders and
 * waiting. Versions are packed into one 64-bit number with the major part on top, so that plain
 * comparison orders them; GetDirectXVersion rests on this, running the files of the system folder
 * against a table. Both process starters share one spawn step and differ in whether they wait for
 * the child. The two waiting functions keep dispatching window messages, so the program's windows
 * go on responding, and handlers can run in the middle of such a call.
 */
#include "frame/CWinUtils.h"

#include "foundation/DebugLog.h"
#include "frame/Framework.h"
#include "frame/RegistryUtils.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "platform/queue.h"
#include "platform/resources.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/window.h"
#include "platform/windowtree.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace Brakko {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Takes the program from a command line: "C:\My App\a.exe" in quotes, followed by -x, gives C:\My
// App\a.exe. Without quotes the name ends at the first space, and with no closing quote it runs to
// the end.
std::string ProgramOf(const std::string& line) {
    if (!line.empty() && line[0] == '"') {
        const size_t close = line.find('"', 1);
        return line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    }
    return line.substr(0, line.find(' '));
}

// The program's folder: up to its last separator; a program in the root
// starts there, a drive ("C:") gets its root, none keeps the current one.
std::string FolderOf(const std::string& program) {
    const size_t last = program.find_last_of("\\/");
    if (last == std::string::npos) {
        return "";
    }
    if (last == 0) {
        return program.substr(0, 1);
    }
    std::string folder = program.substr(0, last);
    // "C:\a.exe" is cut to "C:", which would mean the current folder of that drive and not its
    // root.
    if (folder.size() == 2 && folder[1] == ':') {
        folder += '\\';
    }
    return folder;
}

// Returns the process id, or 0 when there is no command line; callers take 0 as failure.
int Spawn(const char* commandLine, bool newGroup) {
    if (commandLine == nullptr) {
        return 0;
    }
    const std::string line(commandLine);
    const std::string program = ProgramOf(line);
    return plat::Spawn(program, VQ::Gamebase::Framework::SplitCommandLine(line), FolderOf(program),
                       newGroup);
}

struct Version {
    uint16_t a, b, c, d;
    // The first part weighs most, so versions compare as numbers.
    uint64_t Value() const { return CWinUtils::MakeVersion(a, b, c, d); }
};

struct DirectXRow {
    // Starts with a backslash because it is appended directly to the system folder.
    const char* file;
    Version any;    // {0} when the row names versions per major version
    Version major4; // {0}: no entry
    Version major5;
    int result;
};

// The general limit applies to any major version, the other two just to files of major version 4
// or 5. A file of version 5.1.2600.881 passes {5, 1, 2600, 881} but is not measured against the
// entry for 4. An entry whose first part is 0 never passes.
bool Passes(const DirectXRow& row, uint64_t version) {
    const auto major = static_cast<uint16_t>(version >> 48);
    const auto pass = [version](const Version& v) { return v.a != 0 && version >= v.Value(); };
    return pass(row.any) || (major == 4 && pass(row.major4)) || (major == 5 && pass(row.major5));
}

// Ordered by rising result, and the order matters: GetDirectXVersion keeps the result of the last
// row that passes.
constexpr DirectXRow kDirectXRows[] = {
    {"\\ddraw.dll", {4, 2, 0, 95}, {}, {}, 0x100},
    {"\\ddraw.dll", {4, 3, 0, 1096}, {}, {}, 0x200},
    {"\\ddraw.dll", {4, 4, 0, 68}, {}, {}, 0x300},
    {"\\d3drg8x.dll", {4, 4, 0, 70}, {}, {}, 0x301},
    {"\\ddraw.dll", {4, 5, 0, 155}, {}, {}, 0x500},
    {"\\ddraw.dll", {4, 6, 0, 318}, {}, {}, 0x600},
    {"\\ddraw.dll", {4, 6, 0, 436}, {}, {}, 0x601},
    {"\\dplayx.dll", {4, 6, 3, 518}, {}, {}, 0x602},
    {"\\ddraw.dll", {4, 7, 0, 700}, {}, {5, 0, 2180, 1}, 0x700},
    {"\\dinput.dll", {4, 7, 0, 716}, {}, {}, 0x701},
    {"\\ddraw.dll", {}, {4, 8, 0, 400}, {5, 1, 2258, 400}, 0x800},
    {"\\d3d8.dll", {}, {4, 8, 1, 881}, {5, 1, 2600, 881}, 0x801},
    {"\\d3d8.dll", {}, {4, 8, 1, 901}, {5, 1, 2600, 901}, 0x802},
    {"\\mpg2splt.ax", {6, 3, 1, 885}, {}, {}, 0x803},
    {"\\dpnet.dll", {}, {4, 9, 0, 134}, {5, 2, 3677, 134}, 0x804},
};

// Reads the next part up to `separator`; false (the output untouched) when
// the separator is missing.
bool TakePart(std::string& rest, char separator, int* out) {
    const size_t at = rest.find(separator);
    if (at == std::string::npos) {
        return false;
    }
    if (out != nullptr) {
        *out = static_cast<int>(std::strtol(rest.substr(0, at).c_str(), nullptr, 10));
    }
    // The part is used up even when the caller has no place for it, so the next call starts at the
    // next part.
    rest.erase(0, at + 1);
    return true;
}

// Takes "5, 1, 2600, 0" as well as "5.1.2600.0". The first missing separator ends the reading:
// "1.2.3" sets major and minor and leaves build and revision untouched.
void ReadVersionText(std::string text, int* major, int* minor, int* build, int* revision) {
    text = CWinUtils::RemoveChar(CWinUtils::RemoveChar(text, ' '), '\0');
    const char separator = text.find('.') != std::string::npos ? '.' : ',';
    if (TakePart(text, separator, major) && TakePart(text, separator, minor) &&
        TakePart(text, separator, build) && !text.empty() && revision != nullptr) {
        *revision = static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
    }
}

struct FoundWindows {
    std::vector<plat::HWND> windows;
};

plat::BOOL CollectWindow(plat::HWND hwnd, plat::LPARAM lParam) {
    reinterpret_cast<FoundWindows*>(lParam)->windows.push_back(hwnd);
    // TRUE keeps the enumeration going.
    return plat::TRUE;
}

} // namespace

// Case counts in the comparison, and the first match in enumeration order is returned. A null or
// empty text matches the first window there is. Titles are compared up to 259 characters.
plat::HWND CWinUtils::FindWindowByTitlePart(const char* text) {
    FoundWindows found;
    plat::EnumWindows(CollectWindow, reinterpret_cast<plat::LPARAM>(&found));
    const std::string part = text != nullptr ? text : "";
    for (const plat::HWND hwnd : found.windows) {
        char title[260] = {};
        plat::GetWindowTextA(hwnd, title, sizeof title);
        if (std::string(title).find(part) != std::string::npos) {
            return hwnd;
        }
    }
    return nullptr;
}

// Walks a string table block, which holds 16 strings, each a 16-bit count followed by that many
// UTF-16 units without a terminator. An entry of 3 units takes 2 + 6 = 8 bytes. An index above 15,
// a null block and a block that ends too early give an empty string.
std::string CWinUtils::StringTableEntry(const void* block, size_t size, unsigned index) {
    const auto* bytes = static_cast<const unsigned char*>(block);
    size_t at = 0;
    for (unsigned entry = 0; entry < 16 && bytes != nullptr; ++entry) {
        if (size - at < 2) {
            return "";
        }
        const size_t units = bytes[at] | size_t{bytes[at + 1]} << 8;
        at += 2;
        // Halving the remaining bytes avoids multiplying the count. The check also keeps `at`
        // within the block, so size - at can't wrap round.
        if ((size - at) / 2 < units) {
            return "";
        }
        if (entry == index) {
            std::u16string wide(units, u'\0');
            for (size_t i = 0; i < units; ++i) {
                wide[i] = static_cast<char16_t>(bytes[at + 2 * i] | bytes[at + 2 * i + 1] << 8);
            }
            // Sized by asking first, for code pages of more than a byte.
            const int needed =
                plat::WideCharToMultiByte(plat::CP_ACP, 0, wide.data(), static_cast<int>(units),
                                          nullptr, 0, nullptr, nullptr);
            std::string text(static_cast<size_t>(std::max(needed, 0)), '\0');
            plat::WideCharToMultiByte(plat::CP_ACP, 0, wide.data(), static_cast<int>(units),
                                      text.data(), needed, nullptr, nullptr);
            return text;
        }
        at += units * 2;
    }
    return "";
}

std::string CWinUtils::LoadStringForLanguage(plat::UINT id, plat::WORD language) {
    // Strings are stored in blocks of 16, numbered from 1: id 100 is entry 4 of block 7.
    const plat::UINT blockId = id / 16 + 1;
    // Resource ids have 16 bits; a larger number would be cut down by the cast and name another
    // block.
    if (blockId > 0xFFFF) {
        return "";
    }
    const plat::HMODULE self = plat::GetModuleHandleA(nullptr);
    const plat::HRSRC found = plat::FindResourceExA(
        self, plat::RT_STRING, plat::MAKEINTRESOURCEA(static_cast<plat::WORD>(blockId)), language);
    if (found == nullptr) {
        return "";
    }
    const void* bytes = plat::LockResource(plat::LoadResource(self, found));
    return StringTableEntry(bytes, plat::SizeofResource(self, found), id % 16);
}

std::string CWinUtils::LoadString(plat::UINT id) {
    const std::string text = LoadStringForLanguage(id, plat::GetUserDefaultLangID());
    // Falls back to the neutral language. An entry that is present but empty takes this way too.
    return !text.empty() ? text : LoadStringForLanguage(id, 0);
}

// Writes two values, the low half of the version to [0] and the high half to [1], so the caller
// needs room for both. They are written on success only.
HRESULT CWinUtils::GetFileVersion(const char* fileName, plat::DWORD* version) {
    if (fileName == nullptr || version == nullptr) {
        return E_INVALIDARG;
    }
    plat::DWORD handle = 0;
    const plat::DWORD size = plat::GetFileVersionInfoSizeA(fileName, &handle);
    if (size == 0) {
        return E_FAIL;
    }
    // With nothrow, a failed allocation comes back as an error code and not as an exception.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[size]);
    if (buffer == nullptr) {
        return E_OUTOFMEMORY;
    }
    void* value = nullptr;
    plat::UINT length = 0;
    if (!plat::GetFileVersionInfoA(fileName, handle, size, buffer.get()) ||
        !plat::VerQueryValueA(buffer.get(), "\\", &value, &length) ||
        length < sizeof(plat::VS_FIXEDFILEINFO)) {
        return E_FAIL;
    }
    plat::VS_FIXEDFILEINFO info{};
    std::memcpy(&info, value, sizeof info);
    version[0] = info.dwFileVersionLS;
    version[1] = info.dwFileVersionMS;
    return S_OK;
}

uint64_t CWinUtils::MakeVersion(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    return uint64_t{a} << 48 | uint64_t{b} << 32 | uint64_t{c} << 16 | d;
}

// Each version is given low half first, in the order GetFileVersion stores them. The result is 1,
// 0 or -1.
int CWinUtils::CompareVersion(plat::DWORD low1, plat::DWORD high1, plat::DWORD low2,
                              plat::DWORD high2) {
    const uint64_t first = uint64_t{high1} << 32 | low1;
    const uint64_t second = uint64_t{high2} << 32 | low2;
    return first > second ? 1 : first < second ? -1 : 0;
}

// Returns true as soon as the version resource is found, even if it holds no readable version
// text; the outputs then keep their old values, so the caller should set them beforehand.
bool CWinUtils::GetResourceFileVersion(plat::HMODULE module, plat::UINT id, int* major, int* minor,
                                       int* build, int* revision) {
    const plat::HRSRC found = plat::FindResourceA(
        module, plat::MAKEINTRESOURCEA(static_cast<plat::WORD>(id)), plat::RT_VERSION);
    if (found == nullptr) {
        return false;
    }
    const plat::DWORD size = plat::SizeofResource(module, found);
    // Twice the size: the texts are converted into the second half.
    std::vector<char> block(size_t{size} * 2 + 4, '\0');
    std::memcpy(block.data(), plat::LockResource(plat::LoadResource(module, found)), size);
    void* value = nullptr;
    plat::UINT length = 0;
    if (!plat::VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &value, &length)) {
        return true;
    }
    // Copied out because value and length are used again for each lookup below.
    std::vector<uint16_t> pairs(length / 2);
    std::memcpy(pairs.data(), value, pairs.size() * 2);
    // Each translation is a language and a code page, written together as eight hex digits: 0x0409
    // and 0x04B0 give "040904b0". When several have a version text, later ones overwrite the
    // earlier numbers.
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
        char path[64];
        std::snprintf(path, sizeof path, "\\StringFileInfo\\%04x%04x\\FileVersion", pairs[i],
                      pairs[i + 1]);
        if (plat::VerQueryValueA(block.data(), path, &value, &length)) {
            ReadVersionText(std::string(static_cast<const char*>(value), length), major, minor,
                            build, revision);
        }
    }
    return true;
}

std::string CWinUtils::RemoveChar(const std::string& text, char c) {
    std::string result = text;
    std::erase(result, c);
    return result;
}

// Maps the system version to this program's own codes, where 0 means unknown. Version 6.2 and
// later share code 12; a pair not in the list, such as 5.3, gives 0.
int CWinUtils::GetWindowsVersion() {
    plat::OSVERSIONINFOA info{};
    // Has to be set before the call, which uses it to tell which structure it was given.
    info.dwOSVersionInfoSize = sizeof info;
    if (!plat::GetVersionExA(&info)) {
        return 0;
    }
    const plat::DWORD major = info.dwMajorVersion;
    const plat::DWORD minor = info.dwMinorVersion;
    switch (info.dwPlatformId) {
    case 0:
        return 1;
    case 1:
        return major == 4 && minor == 10 ? 3 : major == 4 && minor == 90 ? 4 : 0;
    case 2:
        if (major > 6 || (major == 6 && minor >= 2)) {
            return 12;
        }
        for (const auto& [ma, mi, code] :
             {std::array{3, 51, 5}, std::array{4, 0, 6}, std::array{5, 0, 7}, std::array{5, 1, 8},
              std::array{5, 2, 9}, std::array{6, 0, 10}, std::array{6, 1, 11}}) {
            if (major == static_cast<plat::DWORD>(ma) && minor == static_cast<plat::DWORD>(mi)) {
                return code;
            }
        }
        return 0;
    default:
        return 0;
    }
}

int CWinUtils::GetInternetExplorerVersion() {
    constexpr const char* kKey = "SOFTWARE\\Microsoft\\Internet Explorer";
    char text[260];
    if (ReadRegistryString(plat::HKEY_LOCAL_MACHINE, kKey, "Version", text)) {
        // Conversion stops at the first dot, so "6.0.2800" gives 6.
        return static_cast<int>(std::strtol(text, nullptr, 10));
    }
    // Used when the "Version" value can't be read; the older value holds a code that is translated
    // below.
    if (!ReadRegistryString(plat::HKEY_LOCAL_MACHINE, kKey, "IVer", text) || text[0] == '\0') {
        return 0;
    }
    switch (std::strtol(text, nullptr, 10)) {
    case 100:
        return 1;
    case 101:
    case 102:
        return 2;
    case 103:
        return 3;
    default:
        return 0;
    }
}

int CWinUtils::GetDirectXVersion() {
    char folder[260] = {};
    const plat::UINT length = plat::GetSystemDirectoryA(folder, sizeof folder);
    // A length as large as the buffer or larger means the path did not fit, and the number is the
    // size needed.
    if (length == 0 || length >= sizeof folder) {
        return 0;
    }
    int result = 0;
    for (const DirectXRow& row : kDirectXRows) {
        plat::DWORD version[2] = {};
        // A missing file makes its row fail but doesn't end the search, so a later row can still
        // raise the result.
        if (GetFileVersion((std::string(folder) + row.file).c_str(), version) == S_OK &&
            Passes(row, uint64_t{version[1]} << 32 | version[0])) {
            result = row.result;
        }
    }
    plat::DWORD version[2] = {};
    // For this file it is enough that its version can be read; the number itself isn't compared.
    // It overrides whatever the table gave.
    if (GetFileVersion((std::string(folder) + "\\d3d9.dll").c_str(), version) == S_OK) {
        result = 0x900;
    }
    return result;
}

bool CWinUtils::IsUserAdmin() { return plat::IsUserAnAdmin() != 0; }

bool CWinUtils::StartProcess(const char* commandLine, int /*show*/) {
    const int pid = Spawn(commandLine, false);
    if (pid == 0) {
        return false;
    }
    // The child is not waited for, so its id is given up at once.
    plat::ForgetProcess(pid);
    return true;
}

bool CWinUtils::RunProcessAndWait(const char* commandLine, plat::DWORD* exitCode, int /*show*/) {
    const int pid = Spawn(commandLine, true);
    if (pid == 0) {
        return false;
    }
    plat::DWORD code = plat::STILL_ACTIVE;
    bool endSession = false;
    while (code == plat::STILL_ACTIVE && !endSession) {
        plat::MSG msg{};
        if (plat::PeekMessageA(&msg, nullptr, 0, 0, plat::PM_REMOVE)) {
            // A message handled as dialog input must not be dispatched a second time. The jump
            // also skips the exit check, so dialog input is worked off before the child is looked
            // at again.
            if (plat::IsDialogMessageA(plat::GetParent(msg.hwnd), &msg)) {
                continue;
            }
            if (msg.message == plat::WM_ENDSESSION && msg.wParam != 0) {
                // The session is ending, so waiting stops though the child still runs. The
                // function then returns true with STILL_ACTIVE as the exit code.
                endSession = true;
                continue;
            }
            plat::TranslateMessage(&msg);
            plat::DispatchMessageA(&msg);
        }
        // A real child ignores the fake clock: real time passes here.
        if (!plat::GetExitCodeProcess(pid, 20, &code)) {
            return false;
        }
    }
    if (endSession) {
        plat::ForgetProcess(pid);
    }
    if (exitCode != nullptr) {
        *exitCode = code;
    }
    return true;
}

// Creates each missing folder along the path. For "C:\a\b" the prefixes are "C:", which is skipped
// as a root, then "C:\a" and "C:\a\b". Surrounding quotes or one closing separator are taken off
// first. An empty path succeeds without doing anything, and folders made before a failure stay.
bool CWinUtils::CreateSubDir(const char* path) {
    if (path == nullptr) {
        return false;
    }
    std::string text(path);
    if (!text.empty() && text.front() == '"') {
        text.erase(0, 1);
    }
    if (!text.empty() && (text.back() == '"' || IsSeparator(text.back()))) {
        text.pop_back();
    }
    for (size_t i = 0; i < text.size(); ++i) {
        // Goes on at a separator or at the last character, so the full path gets its turn without
        // a closing separator.
        if (!IsSeparator(text[i]) && i + 1 != text.size()) {
            continue;
        }
        const std::string prefix = IsSeparator(text[i]) ? text.substr(0, i) : text;
        const bool root = prefix.empty() || (prefix.size() == 2 && prefix[1] == ':');
        const plat::DWORD attributes = plat::GetFileAttributesA(prefix.c_str());
        if (root || (attributes != plat::INVALID_FILE_ATTRIBUTES &&
                     (attributes & plat::FILE_ATTRIBUTE_DIRECTORY) != 0)) {
            continue;
        }
        if (!plat::CreateDirectoryA(prefix.c_str(), nullptr)) {
            LogToViewer("CWinUtils::CreateSubDir  Failed to create directory %s (%x)",
                        prefix.c_str(), plat::GetLastError());
            return false;
        }
    }
    return true;
}

namespace {

// A desktop to show another program's window on: an empty variable counts
// as none.
bool HasDesktop() {
    // Two bytes are enough: for a longer value the call returns the size it needs, which is not 0
    // either.
    char value[2];
    return plat::GetEnvironmentVariableA("DISPLAY", value, sizeof value) != 0 ||
           plat::GetEnvironmentVariableA("WAYLAND_DISPLAY", value, sizeof value) != 0;
}

struct FolderDialog {
    const char* program;
    std::vector<std::string> args;
};

// The desktop's folder dialogs, in the order they are tried; the title is
// one argument, whatever it holds.
std::vector<FolderDialog> FolderDialogs(const std::string& title) {
    return {{"zenity", {"--file-selection", "--directory", "--title=" + title}},
            {"kdialog", {"--getexistingdirectory", ".", "--title", title}}};
}

std::string WithoutLineEnd(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

bool IsFolder(const std::string& path) {
    const plat::DWORD attributes = plat::GetFileAttributesA(path.c_str());
    return attributes != plat::INVALID_FILE_ATTRIBUTES &&
           (attributes & plat::FILE_ATTRIBUTE_DIRECTORY) != 0;
}

} // namespace

// Returns the chosen folder with a closing backslash, or an empty string when there is no choice
// to report. The first dialog program that is installed decides: cancelling it does not bring up
// the next one.
std::string CWinUtils::BrowseForFolder(plat::HWND /*owner*/, const char* title) {
    if (!HasDesktop()) {
        LogToViewer("CWinUtils::BrowseForFolder  No folder dialog: there is no desktop display");
        return "";
    }
    // Desktop programs take UTF-8.
    const std::string utf8Title = plat::Utf8FromLatin1(title != nullptr ? title : "");
    for (const FolderDialog& dialog : FolderDialogs(utf8Title)) {
        if (plat::FindProgram(dialog.program).empty()) {
            continue;
        }
        plat::ProgramOutput answer;
        if (!plat::RunProgram(dialog.program, dialog.args, answer) || answer.exitCode != 0) {
            return ""; // cancelled, or the dialog could not be shown
        }
        const std::string folder = WithoutLineEnd(answer.output);
        // The output is free text from another program, so it has to name an existing folder
        // before it is used.
        if (folder.empty() || !IsFolder(folder)) {
            return "";
        }
        // The file layer reads a backslash as a folder separator.
        return folder.back() == '\\' ? folder : folder + '\\';
    }
    LogToViewer("CWinUtils::BrowseForFolder  No folder dialog: neither zenity nor kdialog is "
                "installed");
    return "";
}

// Returns true once the time is up and false if the program is told to quit. A time of 0 returns
// at once without handling messages.
bool CWinUtils::WaitWithMessages(plat::DWORD ms) {
    const plat::DWORD start = plat::GetTickCount();
    for (;;) {
        // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ms.
        const plat::DWORD elapsed = plat::GetTickCount() - start;
        if (elapsed >= ms) {
            return true;
        }
        // With no handles to wait for, WAIT_OBJECT_0 means that input has arrived. Other results
        // go back to the time check, which also keeps ms - elapsed above zero.
        if (plat::MsgWaitForMultipleObjects(0, nullptr, plat::FALSE, ms - elapsed,
                                            plat::QS_ALLINPUT) != plat::WAIT_OBJECT_0) {
            continue;
        }
        plat::MSG msg{};
        // Empties the queue, because messages that were already there at the last look don't wake
        // the next wait.
        while (plat::PeekMessageA(&msg, nullptr, 0, 0, plat::PM_REMOVE)) {
            if (msg.message == plat::WM_QUIT) {
                // The quit message has been taken from the queue here, so it is posted again for
                // the main loop to see.
                plat::PostQuitMessage(static_cast<int>(msg.wParam));
                return false;
            }
            // A nonzero result means a message hook has dealt with the message, so it isn't
            // dispatched.
            if (!plat::CallMsgFilterA(&msg, -1)) {
                plat::TranslateMessage(&msg);
                plat::DispatchMessageA(&msg);
            }
        }
    }
}

} // namespace Brakko
