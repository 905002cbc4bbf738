/*
 * Starts child processes, polls for their exit codes, and clears up after children nobody asks
 * about any more. A started child must later be collected through GetExitCodeProcess or given to
 * ForgetProcess, or it remains as a zombie after it ends. Forgotten children are kept in a locked
 * list that Spawn, GetExitCodeProcess and ForgetProcess sweep without blocking, so no thread or
 * signal handler is needed.
 */
#include "platform/process.h"

#include "child_process.h"
#include "file_names.h"
#include "outcome.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace plat {
namespace {

struct Forgotten {
    std::mutex mutex;
    std::vector<pid_t> pids;
};

Forgotten& TheForgotten() {
    static auto* forgotten = new Forgotten;
    return *forgotten;
}

void ReapForgotten() {
    Forgotten& forgotten = TheForgotten();
    const std::lock_guard lock(forgotten.mutex);
    std::erase_if(forgotten.pids, [](pid_t pid) {
        int status = 0;
        // 0 means still running, so the pid stays for the next sweep. The pid itself means it has
        // just been reaped, and -1 that there is no such child to wait for; both drop it.
        return ::waitpid(pid, &status, WNOHANG) != 0;
    });
}

std::string Absolute(const std::string& program) {
    if (!program.empty() && program[0] == '/') {
        return program;
    }
    std::vector<char> folder(4096);
    // Without a current folder the name stays relative and is left for the access check in Spawn
    // to judge.
    if (::getcwd(folder.data(), folder.size()) == nullptr) {
        return program;
    }
    return std::string(folder.data()) + "/" + program;
}

void SleepReal(DWORD ms) {
    timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // A signal cuts nanosleep short and leaves the remaining time in left, so the loop sleeps only
    // the rest. 1500 ms starts as 1 s and 500000000 ns.
    while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

} // namespace

namespace detail {

std::vector<char*> ArgumentPointers(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        // These point into argv's own strings, so argv must outlive the result and stay unchanged.
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    return args;
}

DWORD ExitCodeOf(int status) {
    // Follows the shell's convention for a child ended by a signal: SIGKILL, 9, gives 137.
    return WIFSIGNALED(status) ? 128 + static_cast<DWORD>(WTERMSIG(status))
                               : static_cast<DWORD>(WEXITSTATUS(status));
}

} // namespace detail

int Spawn(const std::string& program, const std::vector<std::string>& argv,
          const std::string& folder, bool newGroup) {
    ReapForgotten();
    if (program.empty()) {
        return detail::FailWith(ERROR_FILE_NOT_FOUND, 0);
    }
    // Made absolute against this process's folder, because the child changes to its work folder
    // before the program is executed and a relative path would then be looked up there.
    const std::string path = Absolute(detail::WithSlashes(program.c_str()));
    if (::access(path.c_str(), X_OK) != 0) {
        return detail::FailWith(detail::ErrorForName(errno, path), 0);
    }
    std::vector<char*> args = detail::ArgumentPointers(argv);
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    const std::string workFolder = detail::WithSlashes(folder.c_str());
    if (!workFolder.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, workFolder.c_str());
    }
    if (newGroup) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        // Group 0 makes the child the leader of a new group named by its own pid, so signals sent
        // to this process's group do not reach it.
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    pid_t pid = 0;
    // The error is the return value; posix_spawn does not report it through errno.
    const int err = ::posix_spawn(&pid, path.c_str(), &actions, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
        return detail::FailWith(ErrorFromErrno(err), 0);
    }
    return detail::Succeed(static_cast<int>(pid));
}

bool GetExitCodeProcess(int pid, DWORD waitMs, DWORD* exitCode) {
    ReapForgotten();
    // Sleeps the whole time, even if the child ends sooner, and then looks once.
    if (waitMs != 0) {
        SleepReal(waitMs);
    }
    int status = 0;
    // Success here also reaps the child, so its exit code can be fetched once; a later call for
    // the same pid ends in ERROR_INVALID_HANDLE. While the child runs the result is 0 and the code
    // stays STILL_ACTIVE.
    const pid_t got = ::waitpid(pid, &status, WNOHANG);
    if (got < 0 || pid <= 0) {
        return detail::FailWith(ERROR_INVALID_HANDLE, false);
    }
    DWORD code = STILL_ACTIVE;
    if (got == pid) {
        code = detail::ExitCodeOf(status);
    }
    if (exitCode != nullptr) {
        *exitCode = code;
    }
    return detail::Succeed(true);
}

void ForgetProcess(int pid) {
    if (pid > 0) {
        Forgotten& forgotten = TheForgotten();
        const std::lock_guard lock(forgotten.mutex);
        forgotten.pids.push_back(pid);
    }
    ReapForgotten();
}

BOOL IsUserAnAdmin() { return ::geteuid() == 0 ? TRUE : FALSE; }

} // namespace plat
