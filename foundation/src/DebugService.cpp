/*
 * Routes debug text by named channel to the log viewer, to log.txt, or to both. The setters create
 * a channel's entry on first use, while the queries only look. Formatted text is expanded into one
 * shared static buffer and then takes the same path through Log as plain text.
 */
#include "foundation/DebugService.h"

#include "foundation/AppPath.h"
#include "foundation/DebugLog.h"
#include "foundation/FileStream.h"
#include "platform/format.h"

#include <cstdarg>

namespace VQ {

namespace {

constexpr uint32_t kAppendMode = 4;
constexpr size_t kFormatBytes = 5000;

char g_Formatted[kFormatBytes];

// The file is opened in append mode and closed again for each text; if it cannot be opened, the
// text is dropped.
void AppendToLogFile(const std::string& text) {
    IO::FileStream file(AppPath("log.txt"), kAppendMode);
    if (file.IsOpen()) {
        file.WriteLine(text);
        file.Close();
    }
}

} // namespace

DebugService::Switches& DebugService::Channel(const std::string& channel) {
    const auto it = m_Channels.find(channel);
    if (it != m_Channels.end()) {
        return it->second;
    }
    return m_Channels.try_emplace(Name(channel.data(), channel.size())).first->second;
}

// Returns null for a channel without an entry, which both queries report as off.
const DebugService::Switches* DebugService::FindChannel(const std::string& channel) const {
    const auto it = m_Channels.find(channel);
    return it == m_Channels.end() ? nullptr : &it->second;
}

void DebugService::SetViewerOutput(const std::string& channel, bool on) {
    Channel(channel).viewer = on;
}

void DebugService::SetFileOutput(const std::string& channel, bool on) {
    Channel(channel).file = on;
}

bool DebugService::IsViewerOutput(const std::string& channel) const {
    const Switches* switches = FindChannel(channel);
    return switches != nullptr && switches->viewer;
}

bool DebugService::IsFileOutput(const std::string& channel) const {
    const Switches* switches = FindChannel(channel);
    return switches != nullptr && switches->file;
}

void DebugService::Log(const std::string& channel, const std::string& text) {
    if (IsViewerOutput(channel)) {
        // Passed as an argument, so a percent sign in the text is not read as a format.
        LogToViewer("%s", text.c_str());
    }
    if (IsFileOutput(channel)) {
        AppendToLogFile(text);
    }
}

void DebugService::LogFormat(const std::string& channel, const char* format, ...) {
    // Tested before formatting, so a channel with both outputs off costs only the lookups.
    if (!IsViewerOutput(channel) && !IsFileOutput(channel)) {
        return;
    }
    va_list args;
    va_start(args, format);
    plat::wvsprintfA(g_Formatted, sizeof g_Formatted, format, args);
    va_end(args);
    Log(channel, g_Formatted);
}

} // namespace VQ
