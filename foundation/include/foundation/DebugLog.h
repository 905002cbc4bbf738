#pragma once

// Diagnostic lines of every module, sent to the viewer window "LogHaven V2".
// Without a viewer a line is dropped; nothing is buffered for later.

#include "platform/types.h"

#include <cstdint>
#include <string>
#include <vector>

// The process-wide switches of the three kinds of line.
struct LogSettings {
    // 1 lets "[Warning]" lines through, 2 "[Error]" lines, 8 plain lines.
    uint32_t flags = 11;
    // Put in front of every line sent to the viewer.
    std::string prefix;
};

// Built on first use and never destroyed: exit-time destructors still log.
LogSettings& GetLogSettings();

// Each formats at most 4999 characters and sends them with "\n" appended;
// true when a viewer answered.
bool LogToViewer(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool LogErrorToViewer(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool LogWarningToViewer(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Sends prefix + text (with its terminating zero) to the top-level window
// titled `title` (and of class `className` when given) as WM_COPYDATA.
bool SendToViewer(const char* text, plat::WPARAM wParam, const char* title, const char* className);

// While one lives, the "[Error]" lines sent are also kept for it (the
// message, without marker or line end), the latest 32, whether or not a
// viewer took them: the one that decides whether they ended something can
// still say so where the user is.
class ErrorLineRecord {
public:
    ErrorLineRecord();
    ~ErrorLineRecord();
    ErrorLineRecord(const ErrorLineRecord&) = delete;
    ErrorLineRecord& operator=(const ErrorLineRecord&) = delete;

    std::vector<std::string> Lines() const;
};
