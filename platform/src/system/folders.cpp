/*
 * Windows-style calls for folders, file attributes, the current directory and environment
 * variables, built on their POSIX counterparts. Names are converted to forward slashes before use.
 * The calls that return text build it in full first and share one routine that copies it out or
 * reports the size needed.
 */
#include "platform/folders.h"

#include "file_names.h"
#include "outcome.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plat {
namespace {

// Copies `text` with its terminator when it fits; returns what a caller
// must be told: the length written, or the size needed.
DWORD CopyOut(const std::string& text, char* buffer, DWORD size, bool countTerminator) {
    // "abc" needs 4 bytes: with a size of 4 it is copied and the result is 3, or 4 when the
    // terminator counts. With a size of 3, or a null buffer, the result is 4 and nothing is
    // written.
    const DWORD needed = static_cast<DWORD>(text.size() + 1);
    if (buffer == nullptr || size < needed) {
        return detail::FailWith(ERROR_INSUFFICIENT_BUFFER, needed);
    }
    std::memcpy(buffer, text.c_str(), needed);
    return detail::Succeed(countTerminator ? needed : needed - 1);
}

} // namespace

BOOL CreateDirectoryA(const char* name, SECURITY_ATTRIBUTES* /*security*/) {
    // Without this test an empty name would have "." as its parent and give ERROR_FILE_NOT_FOUND.
    if (name == nullptr || *name == '\0') {
        return detail::FailWith(ERROR_PATH_NOT_FOUND, FALSE);
    }
    const std::string path = detail::WithSlashes(name);
    // Makes the last part only; a missing parent folder fails with ERROR_PATH_NOT_FOUND.
    if (::mkdir(path.c_str(), 0777) != 0) {
        const int err = errno;
        return detail::FailWith(
            err == EEXIST ? ERROR_ALREADY_EXISTS : detail::ErrorForName(err, path), FALSE);
    }
    return detail::Succeed(TRUE);
}

DWORD GetFileAttributesA(const char* name) {
    if (name == nullptr || *name == '\0') {
        return detail::FailWith(ERROR_PATH_NOT_FOUND, INVALID_FILE_ATTRIBUTES);
    }
    const std::string path = detail::WithSlashes(name);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return detail::FailWith(detail::ErrorForName(errno, path), INVALID_FILE_ATTRIBUTES);
    }
    DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    // Asks whether this process may write, judged by its real user and group, rather than reading
    // the mode bits.
    if (::access(path.c_str(), W_OK) != 0) {
        attributes |= FILE_ATTRIBUTE_READONLY;
    }
    return detail::Succeed(attributes);
}

BOOL SetCurrentDirectoryA(const char* name) {
    if (name == nullptr || *name == '\0') {
        return detail::FailWith(ERROR_PATH_NOT_FOUND, FALSE);
    }
    const std::string path = detail::WithSlashes(name);
    // Changes the directory of the whole process, so relative names on all its threads resolve
    // differently from here on.
    if (::chdir(path.c_str()) != 0) {
        return detail::FailWith(detail::ErrorForName(errno, path), FALSE);
    }
    return detail::Succeed(TRUE);
}

DWORD GetCurrentDirectoryA(DWORD size, char* buffer) {
    std::vector<char> folder(4096);
    // A path longer than the 4096 bytes fails with ERANGE, which has no mapping and gives
    // ERROR_GEN_FAILURE.
    if (::getcwd(folder.data(), folder.size()) == nullptr) {
        return detail::FailWith(ErrorFromErrno(errno), DWORD{0});
    }
    return CopyOut(folder.data(), buffer, size, false);
}

DWORD ExpandEnvironmentStringsA(const char* source, char* destination, DWORD size) {
    if (source == nullptr) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, DWORD{0});
    }
    const std::string text(source);
    std::string result;
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find('%', at);
        // The test for npos matters: npos + 1 wraps to 0, and the search would find a "%" that is
        // already dealt with.
        const size_t close = open == std::string::npos ? open : text.find('%', open + 1);
        if (close == std::string::npos) {
            result += text.substr(at);
            break;
        }
        result += text.substr(at, open - at);
        const std::string name = text.substr(open + 1, close - open - 1);
        const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
        // An unset name stays as written, and a value is inserted without being expanded again.
        // With A unset and B set to "x", "%A%B%" first keeps "%A", then reads "%B%" from the
        // middle sign, giving "%Ax".
        if (value != nullptr) {
            result += value;
            at = close + 1;
        } else {
            // The closing "%" may open the next reference.
            result += text.substr(open, close - open);
            at = close;
        }
    }
    return CopyOut(result, destination, size, true);
}

DWORD GetEnvironmentVariableA(const char* name, char* buffer, DWORD size) {
    const char* value = name != nullptr ? std::getenv(name) : nullptr;
    // An unset variable returns 0 with ERROR_ENVVAR_NOT_FOUND, while one set to empty text also
    // returns 0 when the buffer has room for the terminator.
    if (value == nullptr) {
        return detail::FailWith(ERROR_ENVVAR_NOT_FOUND, DWORD{0});
    }
    return CopyOut(value, buffer, size, false);
}

BOOL SetEnvironmentVariableA(const char* name, const char* value) {
    if (name == nullptr || *name == '\0' || std::strchr(name, '=') != nullptr) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    }
    // A null value removes the variable, and removing one that is not set succeeds; an empty
    // string keeps it, set to nothing.
    const int result = value != nullptr ? ::setenv(name, value, 1) : ::unsetenv(name);
    return result == 0 ? detail::Succeed(TRUE) : detail::FailWith(ErrorFromErrno(errno), FALSE);
}

} // namespace plat
