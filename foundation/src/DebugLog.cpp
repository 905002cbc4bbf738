#include "foundation/DebugLog.h"

#include "platform/error.h"
#include "platform/messages.h"

#include <cstdarg>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>

namespace {

constexpr const char* kViewerTitle = "LogHaven V2";
constexpr uint32_t kWarningLines = 1;
constexpr uint32_t kErrorLines = 2;
constexpr uint32_t kPlainLines = 8;
// At most 4999 characters of a message survive, before marker and "\n".
constexpr size_t kMessageBufferSize = 5000;

// What a record keeps: enough for a failed start, bounded where errors
// come in a stream.
constexpr size_t kRecordedLines = 32;

// The lines of every living record, under the lock: any thread may log.
// Never destroyed, as exit-time destructors still log.
struct Records {
    std::mutex lock;
    std::map<const ErrorLineRecord*, std::deque<std::string>> lines;
};

Records& TheRecords() {
    static auto* records = new Records;
    return *records;
}

void KeepErrorLine(const char* message) {
    Records& records = TheRecords();
    const std::lock_guard<std::mutex> guard(records.lock);
    for (auto& entry : records.lines) {
        std::deque<std::string>& lines = entry.second;
        lines.emplace_back(message);
        if (lines.size() > kRecordedLines) {
            lines.pop_front();
        }
    }
}

// Sends one line of the given kind: marker, message, "\n". The kind is
// tested before anything is formatted, so a switched-off line is cheap; a
// message that cannot be formatted is dropped rather than sent half-written.
__attribute__((format(printf, 3, 0))) bool SendLine(uint32_t kind, const char* marker,
                                                    const char* format, va_list args) {
    if ((GetLogSettings().flags & kind) == 0) {
        return false;
    }
    char message[kMessageBufferSize];
    if (std::vsnprintf(message, sizeof message, format, args) < 0) {
        return false;
    }
    if (kind == kErrorLines) {
        KeepErrorLine(message);
    }
    std::string line(marker);
    line += message;
    line += '\n';
    return SendToViewer(line.c_str(), 0, kViewerTitle, nullptr);
}

} // namespace

LogSettings& GetLogSettings() {
    static LogSettings* const settings = new LogSettings;
    return *settings;
}

bool LogToViewer(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const bool sent = SendLine(kPlainLines, "", format, args);
    va_end(args);
    return sent;
}

bool LogErrorToViewer(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const bool sent = SendLine(kErrorLines, "[Error]", format, args);
    va_end(args);
    return sent;
}

bool LogWarningToViewer(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const bool sent = SendLine(kWarningLines, "[Warning]", format, args);
    va_end(args);
    return sent;
}

bool SendToViewer(const char* text, plat::WPARAM wParam, const char* title, const char* className) {
    if (title == nullptr || text == nullptr) {
        return false;
    }
    const plat::HWND viewer = plat::FindWindowA(className, title);
    if (viewer == nullptr) {
        return false;
    }
    std::string message = GetLogSettings().prefix + text;
    plat::COPYDATASTRUCT data{0, static_cast<plat::DWORD>(message.size() + 1), message.data()};
    plat::SendMessageA(viewer, plat::WM_COPYDATA, wParam, reinterpret_cast<plat::LPARAM>(&data));
    // A viewer that vanished or never answered did not get the line.
    return plat::GetLastError() == plat::ERROR_SUCCESS;
}

ErrorLineRecord::ErrorLineRecord() {
    Records& records = TheRecords();
    const std::lock_guard<std::mutex> guard(records.lock);
    records.lines[this];
}

ErrorLineRecord::~ErrorLineRecord() {
    Records& records = TheRecords();
    const std::lock_guard<std::mutex> guard(records.lock);
    records.lines.erase(this);
}

std::vector<std::string> ErrorLineRecord::Lines() const {
    Records& records = TheRecords();
    const std::lock_guard<std::mutex> guard(records.lock);
    const std::deque<std::string>& lines = records.lines.at(this);
    return {lines.begin(), lines.end()};
}
