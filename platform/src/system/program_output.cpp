/*
 * Finds a program the way a shell does and runs it to its end, capturing its standard output and
 * exit code. RunProgram creates a pipe, starts the child with the writing end as its output, reads
 * until that end is closed, and then waits for the exit. It blocks the caller throughout. Failure
 * to find or start the program is reported through the error code, while a program that ran and
 * failed counts as success with its own exit code.
 */
#include "platform/process.h"

#include "child_process.h"
#include "outcome.h"
#include "platform/error.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace plat {
namespace {

bool IsProgram(const std::string& path) {
    struct stat info {};
    // The file type is checked as well because folders usually pass the X_OK test too.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// What PATH lists, or the system's default when it is not set.
std::string SearchPath() {
    if (const char* path = std::getenv("PATH")) {
        return path;
    }
    return "/usr/local/bin:/usr/bin:/bin";
}

// Reads until the end, keeping at most kMaxProgramOutput bytes; the rest is
// drained so the program never blocks on a full pipe.
std::string ReadAll(int fd) {
    std::string output;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Both the end of the output and a read error finish here, with whatever was gathered so
        // far.
        if (got <= 0) {
            return output;
        }
        const size_t room = kMaxProgramOutput - output.size();
        // Once the limit is reached room is 0 and the append adds nothing, while the loop goes on
        // reading.
        output.append(buffer, std::min(room, static_cast<size_t>(got)));
    }
}

DWORD WaitForExit(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            // The status cannot be had, for example because the child was already reaped
            // elsewhere; 255 stands in for the exit code.
            return 255;
        }
    }
    return detail::ExitCodeOf(status);
}

// The child's standard output is the pipe's writing end; its input is
// /dev/null.
int Start(const std::string& path, const std::vector<std::string>& argv, int pipeWrite,
          int pipeRead, pid_t& pid) {
    std::vector<char*> args = detail::ArgumentPointers(argv);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The copy on descriptor 1 does not inherit close-on-exec, so it survives into the program
    // while the original pipe ends do not.
    posix_spawn_file_actions_adddup2(&actions, pipeWrite, 1);
    posix_spawn_file_actions_addclose(&actions, pipeRead);
    const int err = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return err;
}

} // namespace

std::string FindProgram(const std::string& name) {
    if (name.empty()) {
        return "";
    }
    // A name with a slash is taken as a path and PATH is not searched.
    if (name.find('/') != std::string::npos) {
        return IsProgram(name) ? name : "";
    }
    const std::string path = SearchPath();
    for (size_t start = 0;;) {
        const size_t end = path.find(':', start);
        const std::string folder = path.substr(start, end == std::string::npos ? end : end - start);
        // An empty entry in PATH means the current folder: for ":/bin" the candidates are ./name
        // and then /bin/name.
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (IsProgram(candidate)) {
            return candidate;
        }
        if (end == std::string::npos) {
            return "";
        }
        start = end + 1;
    }
}

bool RunProgram(const std::string& name, const std::vector<std::string>& args, ProgramOutput& out) {
    const std::string path = FindProgram(name);
    if (path.empty()) {
        return detail::FailWith(ERROR_FILE_NOT_FOUND, false);
    }
    // The program sees the name as the caller gave it in argv[0], not the path that was found.
    std::vector<std::string> argv{name};
    argv.insert(argv.end(), args.begin(), args.end());
    int ends[2];
    // Close-on-exec keeps the ends out of programs started by other threads meanwhile; a stray
    // copy of the writing end would hold back the end of the output.
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return detail::FailWith(ErrorFromErrno(errno), false);
    }
    pid_t pid = 0;
    const int err = Start(path, argv, ends[1], ends[0], pid);
    ::close(ends[1]);
    if (err != 0) {
        ::close(ends[0]);
        return detail::FailWith(ErrorFromErrno(err), false);
    }
    // The end arrives only when no writing end is open, which is why this process has closed its
    // own copy first. Reading must also come before waiting: a child stuck on a full pipe would
    // never exit.
    out.output = ReadAll(ends[0]);
    ::close(ends[0]);
    out.exitCode = WaitForExit(pid);
    return detail::Succeed(true);
}

} // namespace plat
