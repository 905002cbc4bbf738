#pragma once

// One run of the program from a private copy of the program folder. The
// plug-ins can be replaced by the test doubles or removed; the scripted
// input plays the script given here, the recording renderer writes its
// calls to a file, and the harness opens the window "LogHaven V2" to catch
// every line the program logs.

#include "support/TempDir.h"

#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace quarnel::test {

struct ProgramResult {
    // 124 when the hang guard stopped the program.
    int exitCode = -1;
    std::vector<std::string> logLines;
    std::vector<std::string> rendererCalls;
    // What the program wrote to its standard error.
    std::string standardError;
};

class ProgramRun {
public:
    // Copies the program, its libraries, plug-ins and data.
    ProgramRun();

    const std::string& Folder() const { return m_Folder.Path(); }
    // data/levelN.dat of the program's copy.
    std::string LevelFile(int number) const;
    void UseRecordingRenderer();
    // That file of the program folder becomes the renderer plug-in.
    void UseAsRenderer(const char* file);
    void UseScriptedInput();
    void RemoveRenderer();
    void RemoveInput();
    // A file of the program folder, such as "images/tiles.igf".
    void Remove(const std::string& file);
    // Removes every file of the copy but these, named as Remove names them.
    void KeepOnly(const std::set<std::string>& files);
    // Lines "<update> key <code> down|up" and the like.
    void SetScript(const std::vector<std::string>& lines);
    // For a run long by design; a program that runs longer is stuck.
    void SetHangGuard(int seconds) { m_HangGuardSeconds = seconds; }

    // Runs the program to its end, or until the hang guard stops it.
    ProgramResult Run();
    // Whether a line holding `part` has been logged yet; for another thread
    // while Run runs.
    bool HasLogged(const std::string& part) const;

private:
    void CopyProgram();
    void CopyDouble(const char* file, const char* asName);

    TempDir m_Folder;
    TempDir m_Runtime;
    // A program that still runs after this long is stuck, not slow.
    int m_HangGuardSeconds = 120;
    mutable std::mutex m_LinesLock;
    std::vector<std::string> m_Lines;
};

} // namespace quarnel::test
