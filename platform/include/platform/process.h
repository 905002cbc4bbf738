#pragma once

// Child processes, started without a shell, programs run for their output,
// and the administrator test.

#include "platform/types.h"

#include <string>
#include <vector>

namespace plat {

inline constexpr DWORD STILL_ACTIVE = 259;

// Starts `program` by the path as written (never through the search path;
// a relative path is taken against the current folder) with `argv` as its
// argument vector, in `folder` (empty: the current one), in a process group
// of its own when `newGroup` is set. The process id, or 0 with the cause
// in GetLastError().
int Spawn(const std::string& program, const std::vector<std::string>& argv,
          const std::string& folder, bool newGroup);

// Waits up to `waitMs` of real time (children ignore the fake clock) for
// the child to end. Its exit code, or 128 + the signal that ended it, once
// it has ended (the child is then gone); STILL_ACTIVE while it runs; false
// for a process that is not a child of this one.
bool GetExitCodeProcess(int pid, DWORD waitMs, DWORD* exitCode);

// The child will not be asked about; it is reaped at the next call of this
// header once it ends.
void ForgetProcess(int pid);

// The program `name` as the shell's search would find it: a name with a '/'
// as written, else the first executable regular file of that name in the
// folders of PATH (an empty entry is the current folder). Empty when there
// is none.
std::string FindProgram(const std::string& name);

struct ProgramOutput {
    DWORD exitCode = 0; // or 128 + the signal that ended it
    std::string output; // its standard output, at most kMaxProgramOutput bytes
};
inline constexpr size_t kMaxProgramOutput = size_t{1} << 20;

// Runs the program FindProgram finds for `name` with `args` after argv[0]
// (no shell, no splitting: each argument arrives as given), reading from
// /dev/null and sharing standard error, and waits for it to end. False
// with ERROR_FILE_NOT_FOUND when there is no such program, or with the
// cause when it could not be started.
bool RunProgram(const std::string& name, const std::vector<std::string>& args, ProgramOutput& out);

// Whether the process runs as the administrator: effective root.
BOOL IsUserAnAdmin();

} // namespace plat
