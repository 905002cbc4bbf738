#pragma once

// How tests steer the two test plug-ins and read what they were asked. Each
// plug-in keeps one control block and exports a function that returns it;
// the test and the plug-in share this process, so the block is plain C++.

#include "math3d/Point.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace quarnel::test {

inline constexpr const char* kRecordingRendererFile = "frametest_renderer.dll";
inline constexpr const char* kScriptedInputFile = "frametest_input.dll";
// Fixtures: a library without "GetInterface", one whose "GetInterface"
// returns null, and a file that is no shared object.
inline constexpr const char* kNoExportFile = "frametest_noexport.dll";
inline constexpr const char* kNullInterfaceFile = "frametest_nullinterface.dll";
inline constexpr const char* kNotALibraryFile = "frametest_notalibrary.dll";

inline constexpr const char* kRendererControlExport = "RecordingRendererControl";
inline constexpr const char* kInputControlExport = "ScriptedInputControl";

// The recording renderer writes every call as one line, "Name(arg, ...)",
// colours in hexadecimal; handles are fixed, so lines are comparable.
struct RendererControl {
    std::vector<std::string> calls;
    // When set, the lines go there instead, so that a test can read them in
    // one order with its own.
    std::vector<std::string>* sharedLog = nullptr;
    bool failInit = false;
    bool beginScene = true;
    bool windowed = true;

    std::vector<std::string>& Log() { return sharedLog != nullptr ? *sharedLog : calls; }
    void Reset() { *this = RendererControl(); }
};

// What the scripted input reports after its n-th Update (from 1); a press
// is latched until KeyPressed asks for it.
struct InputFrame {
    std::vector<int> pressed;
    std::set<int> held;
    Point mouse;
    uint32_t buttons = 0;
};

// Its lines start with "Input.".
struct InputControl {
    std::vector<std::string> calls;
    std::vector<std::string>* sharedLog = nullptr;
    bool failInit = false;
    std::map<int, InputFrame> script;
    int updates = 0;
    // Called at the end of every Update with its number.
    std::function<void(int update)> onUpdate;

    std::vector<std::string>& Log() { return sharedLog != nullptr ? *sharedLog : calls; }
    void Reset() { *this = InputControl(); }
};

using RendererControlFunction = RendererControl* (*)();
using InputControlFunction = InputControl* (*)();

} // namespace quarnel::test
