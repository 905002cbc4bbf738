#include "platform/error.h"

#include <gtest/gtest.h>

#include <cerrno>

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

TEST(LastError, IsKeptPerThreadUntilChanged) {
    SetLastError(123);
    EXPECT_EQ(GetLastError(), 123u);
    SetLastError(0);
    EXPECT_EQ(GetLastError(), 0u);
}

} // namespace
} // namespace plat
