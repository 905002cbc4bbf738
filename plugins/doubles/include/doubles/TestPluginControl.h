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

inline constexpr const char* kRecordingRendererFile = "recording_renderer.dll";
inline constexpr const char* kScriptedInputFile = "scripted_input.dll";
// Fixtures: a library without "GetInterface", one whose "GetInterface"
// returns null, and a file that is no shared object.
inline constexpr const char* kNoExportFile = "frametest_noexport.dll";
inline constexpr const char* kNullInterfaceFile = "frametest_nullinterface.dll";
inline constexpr const char* kNotALibraryFile = "frametest_notalibrary.dll";

inline constexpr const char* kRendererControlExport = "RecordingRendererControl";
inline constexpr const char* kInputControlExport = "ScriptedInputControl";

// A sound and a music plug-in that write down the frame's calls.
inline constexpr const char* kFakeSoundFile = "fake_sound.dll";
inline constexpr const char* kFakeMusicFile = "fake_music.dll";
inline constexpr const char* kSoundControlExport = "FakeSoundControl";
inline constexpr const char* kMusicControlExport = "FakeMusicControl";

// For whole-program runs, where the test cannot reach the control blocks:
// the recording renderer also writes its lines to the file this variable
// names, and the scripted input plays the script file it names instead of
// the control block's frames. A script has one command per line:
//   <update> key <code> down|up      <update> mouse <x> <y>
//   <update> button left|right down|up
//   <update> wheel +1|-1             <update> text <Latin-1 code>
//   <update> clock <seconds, 0 to 3600>
// Updates count from 1. With a script the input switches the fake clock on
// at Init and advances it by 1/60 s per Update, or by the seconds of that
// update's clock line. A malformed line is skipped with a log line.
inline constexpr const char* kRendererLogVariable = "QUARNEL_RENDERER_LOG";
inline constexpr const char* kInputScriptVariable = "QUARNEL_INPUT_SCRIPT";

// The recording renderer writes every call that asks it to do something as
// one line, "Name(arg, ...)", with all its arguments; the queries (IsWindowed,
// GetViewport, Width, Height) answer without a line. Colours, keys and
// state values are hexadecimal; records print as their fields in brackets,
// "[x y z]"; pointers as "null" or a fixed name: textures "tex<n>" in the
// order made since the control block's Reset, the loaded font "font", the
// built-in one "builtin", the vertex buffer "buffer", a pointer it did not
// make "foreign". Textures have the asked size and format (none for a size
// below 1), loaded ones the image's size and format 7; every font is 8
// pixels per character with a line height of 10 and no gap. Each loaded font
// and each vertex buffer is an object of its own under the same name.
struct RendererControl {
    std::vector<std::string> calls;
    // When set, the lines go there instead, so that a test can read them in
    // one order with its own.
    std::vector<std::string>* sharedLog = nullptr;
    bool failInit = false;
    bool beginScene = true;
    bool windowed = true;
    // Textures made so far.
    int textures = 0;
    // Made textures get the next powers of two as their allocated size, as
    // a renderer that accepts no other sizes would.
    bool powerOfTwoTextures = false;
    // CreateTexture call number n (from 1, since the Reset) gives null; 0
    // refuses none.
    int refuseTexture = 0;
    int createTextureCalls = 0;

    std::vector<std::string>& Log() { return sharedLog != nullptr ? *sharedLog : calls; }
    void Reset() { *this = RendererControl(); }
};

// The keys and mouse of the scripted input after its n-th Update (from 1).
// The input plays the changes against the frame before as raw records
// through the real plug-in's state code, so presses latch as they do
// there; a pressed key that is not held is a tap. Codes no key produces
// are skipped with a log line. The typed characters (Latin-1 bytes) come
// after the keys as the script's text lines do; the state code drops codes
// below 32 as it does for real text input.
struct InputFrame {
    std::vector<int> pressed;
    std::set<int> held;
    std::string text;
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

// The fake sound's and fake music's lines: "Sound.Init(env, window, 16)",
// "Sound.Release", "Sound.SetVolume(50, 1)", "Music.Init(env, window)",
// "Music.Release", "Music.SetVolume(80)"; a null pointer argument prints
// as "null". Their other operations answer as the silent ones do.
struct AudioControl {
    std::vector<std::string> calls;
    std::vector<std::string>* sharedLog = nullptr;
    bool failInit = false;

    std::vector<std::string>& Log() { return sharedLog != nullptr ? *sharedLog : calls; }
    void Reset() { *this = AudioControl(); }
};

using RendererControlFunction = RendererControl* (*)();
using AudioControlFunction = AudioControl* (*)();
using InputControlFunction = InputControl* (*)();

} // namespace quarnel::test
