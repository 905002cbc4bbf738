/*
 * Formats the layer's messages and writes them to stderr, keeping a set of causes so that
 * DiagnoseOnce reports a repeated one just the first time.
 */
#include "diagnostics.h"

#include "platform/test.h"

#include <cstdarg>
#include <cstdio>
#include <set>
#include <string>

namespace plat::detail {
namespace {

// Never destroyed: exit-time destructors above the layer still report.
std::set<std::string>& SeenCauses() {
    static auto* seen = new std::set<std::string>;
    return *seen;
}

__attribute__((format(printf, 1, 0))) void Write(const char* format, va_list args) {
    // Longer messages are cut to 1023 characters plus the terminator.
    char text[1024];
    std::vsnprintf(text, sizeof text, format, args);
    std::fprintf(stderr, "platform: %s\n", text);
}

} // namespace

void DiagnoseOnce(const char* cause, const char* format, ...) {
    // insert reports false for a cause already in the set; the format text plays no part in the
    // comparison.
    if (!SeenCauses().insert(cause).second) {
        return;
    }
    va_list args;
    va_start(args, format);
    Write(format, args);
    va_end(args);
}

void Diagnose(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Write(format, args);
    va_end(args);
}

} // namespace plat::detail

namespace plat::test {

void ForgetDiagnostics() { detail::SeenCauses().clear(); }

} // namespace plat::test
