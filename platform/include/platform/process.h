#pragma once

// Child processes, started without a shell, and the administrator test.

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

// Whether the process runs as the administrator: effective root.
BOOL IsUserAnAdmin();

} // namespace plat
