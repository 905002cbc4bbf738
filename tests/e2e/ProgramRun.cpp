/*
 * Runs the program in a private copy of its folder and gathers its exit code, standard error,
 * recorded renderer calls and logged lines. Constructing a run makes the copy; further calls swap
 * plug-ins, remove files or write the key script, and Run starts the program through the shell.
 * Logged lines arrive in a message callback and go into a list guarded by a lock, while the other
 * results come back through files in the copy. The script has to be set after KeepOnly, which
 * deletes every file it is not told to keep.
 */
#include "ProgramRun.h"

#include "doubles/TestPluginControl.h"
#include "platform/messages.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace quarnel::test {
namespace {

namespace fs = std::filesystem;

const fs::path kProgramFolder = QUARNEL_PROGRAM_DIR;

bool BelongsToProgram(const fs::directory_entry& entry) {
    const std::string name = entry.path().filename().string();
    if (entry.is_directory()) {
        return name == "data" || name == "images";
    }
    // The length check comes first because for a name shorter than the tail the unsigned
    // subtraction would wrap and compare would throw. For a.so and .so it gives 4 - 3 = 1, where
    // the ending starts.
    const auto endsWith = [&](const std::string& tail) {
        return name.size() >= tail.size() &&
               name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
    };
    return name == "quarnel" || endsWith(".so") || endsWith(".dll");
}

// A file that does not exist gives no lines, so a run that ends before a renderer log is written
// has empty rendererCalls.
std::vector<std::string> FileLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

} // namespace

ProgramRun::ProgramRun() { CopyProgram(); }

void ProgramRun::CopyProgram() {
    for (const fs::directory_entry& entry : fs::directory_iterator(kProgramFolder)) {
        if (BelongsToProgram(entry)) {
            fs::copy(entry.path(), fs::path(Folder()) / entry.path().filename(),
                     fs::copy_options::recursive);
        }
    }
}

// The double is itself a file of the copy, so this has to come before a KeepOnly that drops it.
// The old target goes first because copy_file refuses to overwrite; one already removed is no
// error.
void ProgramRun::CopyDouble(const char* file, const char* asName) {
    const fs::path target = fs::path(Folder()) / asName;
    fs::remove(target);
    fs::copy_file(fs::path(Folder()) / file, target);
}

std::string ProgramRun::LevelFile(int number) const {
    return (fs::path(Folder()) / "data" / ("level" + std::to_string(number) + ".dat")).string();
}

void ProgramRun::UseRecordingRenderer() { UseAsRenderer(kRecordingRendererFile); }

void ProgramRun::UseAsRenderer(const char* file) { CopyDouble(file, "dx8renderer.dll"); }

void ProgramRun::UseScriptedInput() { CopyDouble(kScriptedInputFile, "dxinput.dll"); }

void ProgramRun::RemoveRenderer() { Remove("dx8renderer.dll"); }

void ProgramRun::RemoveInput() { Remove("dxinput.dll"); }

void ProgramRun::Remove(const std::string& file) { fs::remove(fs::path(Folder()) / file); }

void ProgramRun::KeepOnly(const std::set<std::string>& files) {
    // Gathered first and removed afterwards, since it is unspecified whether a directory iterator
    // notices changes made during its walk.
    std::vector<fs::path> others;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Folder())) {
        const std::string name = entry.path().lexically_relative(Folder()).generic_string();
        if (!entry.is_directory() && files.count(name) == 0) {
            others.push_back(entry.path());
        }
    }
    for (const fs::path& other : others) {
        fs::remove(other);
    }
}

void ProgramRun::SetScript(const std::vector<std::string>& lines) {
    std::ostringstream text;
    for (const std::string& line : lines) {
        text << line << "\n";
    }
    ASSERT_TRUE(WriteFileBytes(m_Folder.File("script.txt"), text.str()));
}

// The program runs on a thread of its own while this one serves the
// viewer window, since every line the program logs waits for an answer.
ProgramResult ProgramRun::Run() {
    ProgramResult result;
    {
        const std::lock_guard<std::mutex> lock(m_LinesLock);
        m_Lines.clear();
    }
    // Set before the viewer opens and kept until Run returns, so the started program inherits the
    // same private runtime folder.
    const ScopedEnv runtime("XDG_RUNTIME_DIR", m_Runtime.Path().c_str());
    const auto viewer = plat::MessageEndpoint::Open(
        "LogHaven V2", nullptr,
        [&](plat::UINT, plat::WPARAM, const plat::COPYDATASTRUCT& data) -> plat::LRESULT {
            const auto* text = static_cast<const char*>(data.lpData);
            // Ends at the first NUL or after cbData bytes, whichever comes first, so text without
            // a terminator is not read past its end.
            std::string line(text, std::find(text, text + data.cbData, '\0'));
            if (!line.empty() && line.back() == '\n') {
                line.pop_back();
            }
            const std::lock_guard<std::mutex> lock(m_LinesLock);
            m_Lines.push_back(line);
            return 1;
        });
    if (!viewer) {
        // The ASSERT macros need a function returning void, so the failure is added by hand and
        // the exit code stays -1.
        ADD_FAILURE() << "no viewer window";
        return result;
    }
    const std::string script = m_Folder.File("script.txt");
    const std::string calls = m_Folder.File("renderer.log");
    const std::string exitFile = m_Folder.File("exitcode");
    const std::string errors = m_Folder.File("stderr");
    std::string command = "cd " + Quoted(Folder()) + " && ";
    if (FileExists(script)) {
        command += std::string(kInputScriptVariable) + "=" + Quoted(script) + " ";
    }
    // The semicolon lets echo run after a failure too, so a nonzero status also reaches the file.
    command += std::string(kRendererLogVariable) + "=" + Quoted(calls) + " timeout " +
               std::to_string(m_HangGuardSeconds) + " ./quarnel 2> " + Quoted(errors) +
               "; echo $? > " + Quoted(exitFile);
    std::atomic<bool> done = false;
    std::thread program([&] {
        (void)std::system(command.c_str());
        done = true;
    });
    while (!done) {
        viewer->Pump(50);
    }
    program.join();
    {
        const std::lock_guard<std::mutex> lock(m_LinesLock);
        result.logLines = m_Lines;
    }
    result.exitCode = std::atoi(ReadFileBytes(exitFile).c_str());
    result.rendererCalls = FileLines(calls);
    result.standardError = ReadFileBytes(errors);
    // Still in the test's output, where a sanitizer's report is looked for.
    std::fputs(result.standardError.c_str(), stderr);
    return result;
}

// Needs the lock because the callback may be appending meanwhile. The lines of a finished run stay
// until the next Run clears them.
bool ProgramRun::HasLogged(const std::string& part) const {
    const std::lock_guard<std::mutex> lock(m_LinesLock);
    return std::any_of(m_Lines.begin(), m_Lines.end(), [&](const std::string& line) {
        return line.find(part) != std::string::npos;
    });
}

} // namespace quarnel::test
