#include "support/ProcessProbes.h"

#include <filesystem>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quarnel::test {

int OpenDescriptorCount() {
    int count = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it("/proc/self/fd", error), end; !error && it != end;
         it.increment(error)) {
        ++count;
    }
    return count;
}

int RunWithDataLimit(size_t bytes, const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child < 0) {
        return -1;
    }
    if (child == 0) {
        const rlimit limit{bytes, bytes};
        const int status = ::setrlimit(RLIMIT_DATA, &limit) == 0 ? body() : -1;
        ::_exit(status & 0xFF);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    const int code = WEXITSTATUS(status);
    return code == 0xFF ? -1 : code;
}

} // namespace quarnel::test
