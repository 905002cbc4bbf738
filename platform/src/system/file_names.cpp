/*
 * Turns Windows-style names into POSIX paths and renames or deletes what they name. The helpers
 * also pick the error code for a failed call on a path, which depends on whether its parent folder
 * exists. The rename and delete calls convert their names first, make the system call and then
 * feed errno and the path to that choice.
 */
#include "file_names.h"

#include "diagnostics.h"
#include "outcome.h"
#include "platform/file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {
namespace detail {
namespace {

// Follows links, so a link to a folder counts as one.
bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes a finished rename durable. The rename itself already happened, so a
// failure here is only reported, not returned.
void FlushFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        Diagnose("cannot flush the folder %s after a rename (errno %d)", folder.c_str(), errno);
    }
    if (fd >= 0) {
        ::close(fd);
    }
}

} // namespace

// The name must not be null; the callers here check that first.
std::string WithSlashes(const char* name) {
    std::string path(name);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// "a/b" gives "a" and "/x" gives "/", where a plain cut would leave an empty string.
std::string ParentFolder(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

DWORD ErrorForName(int err, const std::string& path) {
    // ENOTDIR arises when a middle part is a file: for "f/x" with a file "f", the parent is no
    // folder and the code is ERROR_PATH_NOT_FOUND.
    if (err == ENOENT || err == ENOTDIR) {
        return IsFolder(ParentFolder(path)) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    }
    return ErrorFromErrno(err);
}

} // namespace detail

BOOL MoveFileExA(const char* from, const char* to, DWORD flags) {
    if (from == nullptr || to == nullptr || (flags & ~MOVEFILE_REPLACE_EXISTING) != 0) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    }
    const std::string source = detail::WithSlashes(from);
    const std::string target = detail::WithSlashes(to);
    // RENAME_NOREPLACE makes the kernel refuse an existing target with EEXIST in the same step,
    // leaving no gap between a check and the rename.
    const unsigned int mode = (flags & MOVEFILE_REPLACE_EXISTING) != 0 ? 0 : RENAME_NOREPLACE;
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), mode) != 0) {
        // Saved because lstat may overwrite errno. A source that exists puts the blame on the
        // target: moving an existing "a" to "gone/b" gives ERROR_PATH_NOT_FOUND.
        const int err = errno;
        struct stat st {};
        const bool sourceExists = ::lstat(source.c_str(), &st) == 0;
        return detail::FailWith(detail::ErrorForName(err, sourceExists ? target : source), FALSE);
    }
    detail::FlushFolder(detail::ParentFolder(target));
    return detail::Succeed(TRUE);
}

BOOL DeleteFileA(const char* name) {
    if (name == nullptr) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    }
    const std::string path = detail::WithSlashes(name);
    // Removes the name only: a link goes and not what it points to, and a file still open stays
    // usable through its descriptor.
    if (::unlink(path.c_str()) != 0) {
        return detail::FailWith(detail::ErrorForName(errno, path), FALSE);
    }
    return detail::Succeed(TRUE);
}

} // namespace plat
