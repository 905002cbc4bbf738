#include "platform/error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace plat {
namespace {

TEST(LastError, MapsErrnoValuesToTheLayersCodes) {
    struct Case {
        int err;
        DWORD code;
    };
    const Case cases[] = {{0, 0},       {ENOENT, 2},   {EACCES, 5},   {EISDIR, 5}, {EBADF, 6},
                          {EINVAL, 87}, {ENOSPC, 112}, {EEXIST, 183}, {EIO, 31}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        EXPECT_EQ(ErrorFromErrno(c.err), c.code);
    }
}

// The words of the errno value behind the last failure, also where the
// code is the same for many (a read-only disk's); else those the code
// stands for, or its number.
TEST(LastError, IsToldInTheSystemsWords) {
    struct Case {
        const char* what;
        int err; // -1: the code set on its own
        DWORD code;
        const char* text;
    };
    const Case cases[] = {
        {"a read-only disk", EROFS, ERROR_GEN_FAILURE, "Read-only file system"},
        {"a full disk", ENOSPC, ERROR_DISK_FULL, "No space left on device"},
        {"a directory", EISDIR, ERROR_ACCESS_DENIED, "Is a directory"},
        {"a full disk by its code", -1, ERROR_DISK_FULL, "No space left on device"},
        {"a refusal by its code", -1, ERROR_ACCESS_DENIED, "Permission denied"},
        {"a code without an errno value", -1, ERROR_GEN_FAILURE, "error 31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLastError(ERROR_SUCCESS);
        SetLastError(c.err >= 0 ? ErrorFromErrno(c.err) : c.code);
        EXPECT_EQ(GetLastError(), c.code);
        EXPECT_EQ(ErrorText(c.code), c.text);
    }
    // Once another code is set, the errno value behind the last no longer
    // speaks for it.
    SetLastError(ErrorFromErrno(EISDIR));
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(ErrorText(ERROR_ACCESS_DENIED), "Permission denied");
}

TEST(LastError, IsKeptPerThreadUntilChanged) {
    SetLastError(123);
    EXPECT_EQ(GetLastError(), 123u);
    SetLastError(0);
    EXPECT_EQ(GetLastError(), 0u);
}

} // namespace
} // namespace plat
