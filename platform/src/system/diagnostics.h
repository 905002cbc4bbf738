#pragma once

// The layer's own complaints ("platform: ..." on stderr). It never calls the
// foundation's log, which sits above it.

namespace plat::detail {

// Writes "platform: <text>\n" the first time `cause` is seen, nothing after.
void DiagnoseOnce(const char* cause, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Writes "platform: <text>\n" every time.
void Diagnose(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace plat::detail
