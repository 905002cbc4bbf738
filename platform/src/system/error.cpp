#include "platform/error.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

namespace plat {
namespace {

struct Mapping {
    int err;
    DWORD code;
};
// Every other errno value gives ERROR_GEN_FAILURE; the first value of a
// code is the one the code stands for, and the first code of a value the
// one it gives.
constexpr Mapping kMappings[] = {
    {0, ERROR_SUCCESS},
    {ENOENT, ERROR_FILE_NOT_FOUND},
    {ENOENT, ERROR_PATH_NOT_FOUND},
    {EACCES, ERROR_ACCESS_DENIED},
    {EPERM, ERROR_ACCESS_DENIED},
    {EISDIR, ERROR_ACCESS_DENIED},
    {EBADF, ERROR_INVALID_HANDLE},
    {EINVAL, ERROR_INVALID_PARAMETER},
    {ENOSPC, ERROR_DISK_FULL},
    {EEXIST, ERROR_ALREADY_EXISTS},
};

// The errno value behind the thread's code, while the code is the one it
// gave.
struct Cause {
    int err = 0;
    DWORD code = ERROR_SUCCESS;
};

thread_local DWORD t_LastError = ERROR_SUCCESS;
thread_local Cause t_Cause;

std::string ErrnoText(int err) {
    char buffer[256];
    return strerror_r(err, buffer, sizeof buffer);
}

} // namespace

DWORD GetLastError() { return t_LastError; }

void SetLastError(DWORD code) {
    t_LastError = code;
    if (code != t_Cause.code) {
        t_Cause = {};
    }
}

DWORD ErrorFromErrno(int err) {
    const auto found = std::find_if(std::begin(kMappings), std::end(kMappings),
                                    [err](const Mapping& m) { return m.err == err; });
    const DWORD code = found != std::end(kMappings) ? found->code : ERROR_GEN_FAILURE;
    t_Cause = {err, code};
    return code;
}

std::string ErrorText(DWORD code) {
    if (code == t_Cause.code && t_Cause.err != 0) {
        return ErrnoText(t_Cause.err);
    }
    const auto found = std::find_if(std::begin(kMappings), std::end(kMappings),
                                    [code](const Mapping& m) { return m.code == code; });
    return found != std::end(kMappings) ? ErrnoText(found->err) : "error " + std::to_string(code);
}

} // namespace plat
