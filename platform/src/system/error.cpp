#include "platform/error.h"

#include <cerrno>

namespace plat {
namespace {
thread_local DWORD t_LastError = ERROR_SUCCESS;
} // namespace

DWORD GetLastError() { return t_LastError; }

void SetLastError(DWORD code) { t_LastError = code; }

DWORD ErrorFromErrno(int err) {
    switch (err) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ENOSPC:
        return ERROR_DISK_FULL;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    default:
        return ERROR_GEN_FAILURE;
    }
}

} // namespace plat
