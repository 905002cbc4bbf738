#pragma once

// Seams for tests of the layer and of the code above it: counters, limits,
// injected failures and fakes. Each RAII helper undoes its change, so tests
// pass alone and when a whole binary runs at once.

#include "platform/localtime.h"
#include "platform/types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plat::test {

// Forgets which causes were reported, so the next occurrence of each writes
// its "platform: ..." line again.
void ForgetDiagnostics();

// --- Files ---

struct FileCounts {
    uint64_t readFileCalls;
    uint64_t bytesRead;
    uint64_t readSyscalls;
    uint64_t writeFileCalls;
    uint64_t bytesWritten;
    uint64_t writeSyscalls;
};

FileCounts GetFileCounts();
void ResetFileCounts();

// At most this many bytes per read or write system call; 0 lifts the limit.
void SetTransferLimit(DWORD bytesPerCall);

// The next WriteFile on a writable handle moves nothing and fails with
// `code`; 0 cancels.
void FailNextWrite(DWORD code);

// Resets the counts, the limit and a pending failure; lifts the limit and
// the failure again when it goes.
class FileSeams {
public:
    FileSeams();
    ~FileSeams();
    FileSeams(const FileSeams&) = delete;
    FileSeams& operator=(const FileSeams&) = delete;
};

// --- Program folder ---

// GetModuleFileNameA/W give `name` instead of the executable's name, which
// may be Windows-style such as "C:\Games\Puzzle\Release\x.exe"; null
// restores the real name. ProgramFolder() and LoadLibraryA keep the real
// folder.
void SetModuleFileName(const char* name);

class ModuleFileName {
public:
    explicit ModuleFileName(const std::string& name) { SetModuleFileName(name.c_str()); }
    ~ModuleFileName() { SetModuleFileName(nullptr); }
    ModuleFileName(const ModuleFileName&) = delete;
    ModuleFileName& operator=(const ModuleFileName&) = delete;
};

// --- Command line ---

// GetCommandLineA gives exactly this text from now on.
void SetCommandLine(const char* text);

// --- Clock ---

// While the fake is on, the performance counter, timeGetTime, GetTickCount,
// Sleep and the affinity calls use it instead of the machine. It moves only
// when told (and by Sleep, unless switched off). Turning it on resets every
// option below to its default and empties the record; the options act only
// while it is on.
void UseFakeClock(uint64_t startNs);
void AdvanceFakeClock(uint64_t ns);
void UseRealClock();

// The counter is the fake time in ticks of this frequency (default 10^9).
void SetFakeFrequency(LONGLONG ticksPerSecond);
// Without a counter both performance calls fail (default: present).
void SetFakeCounterAvailable(bool available);
// What GetProcessAffinityMask reports (default 1).
void SetFakeProcessAffinityMask(DWORD_PTR mask);
// Whether Sleep moves the fake forward (default: yes).
void SetSleepAdvancesFakeClock(bool advances);

enum class ClockCallKind { SetThreadAffinityMask, Sleep };

struct ClockCall {
    ClockCallKind kind;
    uint64_t value; // the mask or the milliseconds
    bool operator==(const ClockCall&) const = default;
};

// SetThreadAffinityMask and Sleep calls made while the fake is on, in order.
std::vector<ClockCall> RecordedClockCalls();

class FakeClock {
public:
    explicit FakeClock(uint64_t startNs) { UseFakeClock(startNs); }
    ~FakeClock() { UseRealClock(); }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;
};

// --- Local time ---

// GetLocalTime gives `time` and GetTimeZoneInformation `biasMinutes`
// (UTC = local + bias) until the real local time is used again.
void UseFakeLocalTime(const SYSTEMTIME& time, LONG biasMinutes);
void UseRealLocalTime();

class FakeLocalTime {
public:
    explicit FakeLocalTime(const SYSTEMTIME& time, LONG biasMinutes = 0) {
        UseFakeLocalTime(time, biasMinutes);
    }
    ~FakeLocalTime() { UseRealLocalTime(); }
    FakeLocalTime(const FakeLocalTime&) = delete;
    FakeLocalTime& operator=(const FakeLocalTime&) = delete;
};

// --- Global memory ---

struct AllocationCall {
    UINT flags;
    SIZE_T bytes;
    void* block; // null when the call failed
};

// While it lives, GlobalAlloc and GlobalFree calls are recorded; a count of
// failures to come is cleared when it starts and when it goes.
class MemorySeams {
public:
    MemorySeams();
    ~MemorySeams();
    MemorySeams(const MemorySeams&) = delete;
    MemorySeams& operator=(const MemorySeams&) = delete;

    std::vector<AllocationCall> Allocations() const;
    std::vector<void*> Frees() const;
    // The next `count` GlobalAlloc calls give null with ERROR_NOT_ENOUGH_MEMORY.
    void FailNextAllocations(unsigned count);
};

// The n-th GlobalAlloc (or GlobalReAlloc) from now gives null with
// ERROR_NOT_ENOUGH_MEMORY, once; the calls before it and after it succeed.
// 0 cancels. Independent of MemorySeams, so a fuzz target can walk its
// failure paths one allocation at a time.
void FailNthAllocation(unsigned n);

// --- Debug output ---

// Collects what OutputDebugStringA writes, instead of stderr, while it lives.
class DebugOutputCapture {
public:
    DebugOutputCapture();
    ~DebugOutputCapture();
    DebugOutputCapture(const DebugOutputCapture&) = delete;
    DebugOutputCapture& operator=(const DebugOutputCapture&) = delete;

    std::string Text() const;
};

// --- Message boxes ---

enum class MessageBoxIcon { None, Error, Warning, Information };

struct MessageBoxButton {
    int id = 0;
    std::string label;
    bool returnKey = false; // Return presses it
    bool escapeKey = false; // Escape presses it
    bool operator==(const MessageBoxButton&) const = default;
};

// What the last MessageBoxA was asked to show, the buttons and icon it had,
// whether the display was asked to show it, and its answer.
struct MessageBoxCall {
    bool shown = false;
    std::string caption;
    std::string text;
    UINT type = 0;
    std::vector<MessageBoxButton> buttons;
    MessageBoxIcon icon = MessageBoxIcon::None;
    bool onDisplay = false;
    int answer = 0;
};
MessageBoxCall LastMessageBox();
// The next box shows nothing and is answered as if the button with this
// id was pressed; an id the box has no button for closes it.
void AnswerNextMessageBox(int id);
// Forgets the last box and an answer not yet used.
void ForgetMessageBox();

// --- DirectDraw ---

// The calls of the emulated DirectDraw a test can make fail.
enum class DirectDrawCall {
    Create,
    SetCooperativeLevel,
    SetDisplayMode,
    GetDisplayMode,
    CreateSurface,
    GetAttachedSurface,
    GetCaps,
    CreatePalette,
    SetPalette,
    SetEntries,
    Lock,
    Flip,
    Restore,
};

// The green mask a 16-bit display mode reports (default 0x7E0, 5-6-5).
void SetDisplayGreenMask(DWORD mask);
// Every surface made so far is lost until it is restored.
void LoseSurfaces();
// The next `count` Lock and Flip calls give DDERR_WASSTILLDRAWING.
void StillDrawing(unsigned count);
// The next call of that kind fails with `result` and does nothing.
void FailNextDirectDraw(DirectDrawCall call, int32_t result);

// The last frame a flip showed, at the display mode's size, 0x00RRGGBB:
// what the front buffer holds (drawn into afterwards, it shows that).
struct DisplayPixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
DisplayPixels DisplayFrame();
// How a window covers the screen: not at all, as desktop full screen, or
// in full screen on a display mode it switched to.
enum class FullScreen { Windowed, Desktop, DisplayMode };
FullScreen FullScreenOf(HWND hwnd);
// Undoes the settings above, forgets the frame and the last flip's time;
// live objects stay.
void ResetDirectDraw();

// Resets DirectDraw and the message box record when it starts and goes.
class DisplaySeams {
public:
    DisplaySeams() { Clear(); }
    ~DisplaySeams() { Clear(); }
    DisplaySeams(const DisplaySeams&) = delete;
    DisplaySeams& operator=(const DisplaySeams&) = delete;

private:
    static void Clear() {
        ResetDirectDraw();
        ForgetMessageBox();
    }
};

} // namespace plat::test
