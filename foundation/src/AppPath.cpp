/*
 * Builds file paths below the program's folder and offers small helpers for formatted text, memory
 * fills and time stamps. A path call formats its arguments into a relative part, works out the
 * program folder from the module file name on the first call, and joins the two; later calls reuse
 * the cached folder. The narrow, wide and std::string variants each have buffers and a cache flag
 * of their own. Results handed out as pointers lie in static arrays, which the next call of the
 * same function overwrites.
 */
#include "foundation/AppPath.h"

#include "foundation/test/Seams.h"
#include "platform/format.h"
#include "platform/localtime.h"
#include "platform/module.h"

#include <cstdarg>
#include <cstring>

namespace VQ {

namespace {

constexpr size_t kPathUnits = 4096; // PATH_MAX
constexpr size_t kRelativeBytes = 3000;
constexpr size_t kRelativeUnitsW = 258;
constexpr size_t kTimeStampBytes = 1000;

// Plain arrays, zero before any constructor runs: AppPath works in static
// constructors and destructors.
template <class Char, size_t RelativeUnits> struct PathBuffers {
    // Holds the module name while the folder is worked out, and the joined path afterwards.
    Char result[kPathUnits];
    Char folder[kPathUnits];
    bool cached;
    Char relative[RelativeUnits];
};

PathBuffers<char, kRelativeBytes> g_Narrow;
PathBuffers<wchar_t, kRelativeUnitsW> g_Wide;

// Separate from g_Narrow, so a pointer got from AppPath stays good across a call of AppPathString.
struct StringCache {
    char moduleName[kPathUnits];
    bool cached;
    char relative[kRelativeBytes];
};

StringCache g_String;

char g_Formatted[kRelativeBytes];
char g_TimeStamp[kTimeStampBytes];

template <class Char> bool IsSeparator(Char c) { return c == '\\' || c == '/'; }

template <class Char> Char Upper(Char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<Char>(c - 'a' + 'A') : c;
}

// True when name[0, length) ends with `folder` and a separator, any case.
template <class Char> bool EndsWithFolder(const Char* name, size_t length, const char* folder) {
    const size_t folderLength = std::strlen(folder);
    if (length < folderLength + 1) {
        return false;
    }
    // `folder` has to be given in upper case, since the name's units alone are raised. The last
    // unit is not tested here: ProgramFolderLength has already cut the name behind a separator.
    const Char* start = name + length - folderLength - 1;
    for (size_t i = 0; i < folderLength; ++i) {
        if (Upper(start[i]) != static_cast<Char>(folder[i])) {
            return false;
        }
    }
    return true;
}

// Removes the last folder of a folder text, keeping the separator before it.
template <class Char> size_t DropLastFolder(const Char* name, size_t length) {
    // Starts in front of the closing separator, so `length` must not be 0. "C:\Game\Release\" has
    // 16 units: the cut moves from 15 down to 8, which leaves "C:\Game\".
    size_t cut = length - 1;
    while (cut > 0 && !IsSeparator(name[cut - 1])) {
        --cut;
    }
    return cut;
}

// The length of the program folder within a module file name.
template <class Char> size_t ProgramFolderLength(const Char* name, size_t length) {
    // The file name goes first, so that the folder tests see a text ending in a separator. A name
    // without any separator ends up with length 0.
    while (length > 0 && !IsSeparator(name[length - 1])) {
        --length;
    }
    // RELEASE is tested before DEBUG, each once: "Debug\Release\" loses both folders,
    // "Release\Debug\" just the last one.
    if (EndsWithFolder(name, length, "RELEASE")) {
        length = DropLastFolder(name, length);
    }
    if (EndsWithFolder(name, length, "DEBUG")) {
        length = DropLastFolder(name, length);
    }
    return length;
}

// Copies `text` after `length` units already in `out`, cut at the end of
// the buffer, and terminates.
template <class Char> size_t AppendCut(Char* out, size_t length, const Char* text) {
    // One unit stays free for the terminator, so `out` must have room for kPathUnits units.
    while (*text != 0 && length + 1 < kPathUnits) {
        out[length++] = *text++;
    }
    out[length] = 0;
    return length;
}

// The module name (terminated, at most kPathUnits - 1 units) and its length.
size_t ModuleName(char* out) {
    const plat::DWORD got = plat::GetModuleFileNameA(nullptr, out, kPathUnits);
    out[kPathUnits - 1] = 0;
    // A count that reaches the buffer size means the name was cut; its length is then taken up to
    // the terminator set above.
    return got < kPathUnits ? got : std::strlen(out);
}

size_t ModuleName(wchar_t* out) {
    // Zeroed first, so that a call that writes nothing gives an empty name.
    char16_t units[kPathUnits] = {};
    plat::GetModuleFileNameW(nullptr, units, kPathUnits);
    units[kPathUnits - 1] = 0;
    size_t length = 0;
    for (; units[length] != 0; ++length) {
        // Copied unit by unit because wchar_t may be wider than the 16-bit units; a surrogate pair
        // stays two units.
        out[length] = static_cast<wchar_t>(units[length]);
    }
    out[length] = 0;
    return length;
}

template <class Char, size_t N> const Char* BuildAppPath(PathBuffers<Char, N>& buffers) {
    if (!buffers.cached) {
        const size_t length = ProgramFolderLength(buffers.result, ModuleName(buffers.result));
        // The folder has to be saved before the join below overwrites `result`, where the module
        // name was read.
        std::memcpy(buffers.folder, buffers.result, length * sizeof(Char));
        buffers.folder[length] = 0;
        buffers.cached = true;
    }
    // The inner call writes the folder and returns its length, which is where the outer call goes
    // on with the relative part.
    AppendCut(buffers.result, AppendCut(buffers.result, 0, buffers.folder), buffers.relative);
    return buffers.result;
}

} // namespace

const char* AppPath(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Formatted before `result` is rebuilt, so an argument may be the path an earlier call
    // returned.
    plat::wvsprintfA(g_Narrow.relative, kRelativeBytes, format, args);
    va_end(args);
    return BuildAppPath(g_Narrow);
}

const wchar_t* AppPathW(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    plat::wvsprintfW(g_Wide.relative, kRelativeUnitsW, format, args);
    va_end(args);
    return BuildAppPath(g_Wide);
}

std::string AppPathString(const char* format, ...) {
    // Local to the function, so it is constructed by the first call, even one from a static
    // constructor.
    static std::string folder;
    va_list args;
    va_start(args, format);
    plat::wvsprintfA(g_String.relative, kRelativeBytes, format, args);
    va_end(args);
    if (!g_String.cached) {
        const size_t length =
            ProgramFolderLength(g_String.moduleName, ModuleName(g_String.moduleName));
        folder.assign(g_String.moduleName, length);
        g_String.cached = true;
    }
    return folder + g_String.relative;
}

// The buffer is the target of the formatting, so an earlier result must not be passed as an
// argument.
const char* FormatStatic(const char* format, ...) {
    va_list args;
    va_start(args, format);
    plat::wvsprintfA(g_Formatted, sizeof g_Formatted, format, args);
    va_end(args);
    return g_Formatted;
}

void Fill8(void* destination, uint32_t count, uint32_t value) {
    if (count != 0) {
        std::memset(destination, static_cast<int>(value & 0xFF), count);
    }
}

void Fill16(void* destination, uint32_t count, uint16_t value) {
    // `count` is in bytes. With 5 the value is written at 0 and 2, and byte 4 is left alone.
    // memcpy lets the destination be unaligned.
    auto* out = static_cast<unsigned char*>(destination);
    for (uint32_t i = 0; i + 2 <= count; i += 2) {
        std::memcpy(out + i, &value, 2);
    }
}

// Four colours at a time as one 12-byte pattern, then the rest one colour at
// a time: exactly count / 3 colours, so a count that is not a multiple of 3
// leaves its last bytes alone.
void Fill24(void* destination, uint32_t count, uint32_t colour) {
    // Lowest byte first: 0x112233 is stored as 33 22 11, and the top byte of `colour` is ignored.
    const unsigned char bytes[3] = {static_cast<unsigned char>(colour),
                                    static_cast<unsigned char>(colour >> 8),
                                    static_cast<unsigned char>(colour >> 16)};
    unsigned char pattern[12];
    for (size_t i = 0; i < sizeof pattern; ++i) {
        pattern[i] = bytes[i % 3];
    }
    auto* out = static_cast<unsigned char*>(destination);
    uint32_t done = 0;
    // `done` does not pass `count`, so the subtraction cannot wrap. A count of 17 takes one
    // pattern, then one colour at 12, and leaves 2 bytes.
    for (; count - done >= sizeof pattern; done += sizeof pattern) {
        std::memcpy(out + done, pattern, sizeof pattern);
    }
    for (; count - done >= 3; done += 3) {
        std::memcpy(out + done, bytes, 3);
    }
}

void Fill32(void* destination, uint32_t count, uint32_t value) {
    // `count` is in bytes here too: 10 gives two values and leaves the last 2 bytes.
    auto* out = static_cast<unsigned char*>(destination);
    for (uint32_t i = 0; i + 4 <= count; i += 4) {
        std::memcpy(out + i, &value, 4);
    }
}

const char* TimeStamp() {
    plat::SYSTEMTIME now{};
    plat::GetLocalTime(&now);
    plat::wsprintfA(g_TimeStamp, sizeof g_TimeStamp, "<%02d.%02d.%04d-%02d:%02d:%02d:%03d>",
                    now.wDay, now.wMonth, now.wYear, now.wHour, now.wMinute, now.wSecond,
                    now.wMilliseconds);
    return g_TimeStamp;
}

namespace test {

void ResetAppPathCaches() {
    // Clearing the flags is enough, as the next call writes the folder texts anew.
    g_Narrow.cached = false;
    g_Wide.cached = false;
    g_String.cached = false;
}

} // namespace test

} // namespace VQ
